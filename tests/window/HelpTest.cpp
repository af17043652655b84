// The help names every field, choice and readout of the window in the window's own words, and
// every entry of its contents leads somewhere.

#include "WindowFixture.hpp"

#include "HelpTab.hpp"
#include "RadioGroup.hpp"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTextBrowser>

using namespace MolvexMain;
using namespace MolvexTest;

class HelpTest : public QObject {
    Q_OBJECT

private slots:
    void namesEveryLabelAndCaption()
    {
        TShownForm form;
        QStringList words;
        for (const QLabel* label : form->ViewStartPanel->findChildren<QLabel*>())
            if (!label->text().isEmpty()) words << label->text();
        for (const QCheckBox* box : form->ViewStartPanel->findChildren<QCheckBox*>()) words << box->text();
        for (const QGroupBox* group : form->ViewStartPanel->findChildren<QGroupBox*>())
            words << group->title().trimmed();
        for (const QRadioButton* item : form->ViewStartPanel->findChildren<QRadioButton*>()) words << item->text();
        for (int k = 0; k < ReadoutCount; ++k) words << QString::fromUtf8(CaptionOf(static_cast<TReadout>(k)));
        for (int k = 0; k < form->PageControl->count(); ++k) words << form->PageControl->tabText(k).trimmed();
        QVERIFY(words.size() > 60);

        const QString help = form->HelpTab->Browser->toPlainText();
        QStringList missing;
        for (const QString& word : words)
            if (!help.contains(word)) missing << word;
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));
        QVERIFY(help.contains("F8"));
        QVERIFY(form->HelpTab->Browser->isReadOnly());
    }

    void contentsLeadToTheirSections()
    {
        QFile file(":/help/help.html");
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(file.readAll());
        const QRegularExpression link(QStringLiteral("href=\"#(\\w+)\""));
        int links = 0;
        for (const QRegularExpressionMatch& match : link.globalMatch(html)) {
            ++links;
            QVERIFY2(html.contains("name=\"" + match.captured(1) + "\""), qPrintable(match.captured(1)));
        }
        QVERIFY(links >= 6);
    }
};

QTEST_MAIN(HelpTest)
#include "HelpTest.moc"
