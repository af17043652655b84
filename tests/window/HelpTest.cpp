// The help names every field, choice, button and readout of the window in the window's own words,
// each tab's in that tab's section, and every entry of its contents leads somewhere.

#include "WindowFixture.hpp"

#include "HelpTab.hpp"
#include "RadioGroup.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTextBrowser>
#include <QTextDocumentFragment>

using namespace MolvexMain;
using namespace MolvexTest;

namespace {

QString HelpSource()
{
    QFile file(":/help/help.html");
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

// The plain text of the section that begins at the anchor `name`, up to the next section of its
// level or above.
QString SectionText(const QString& html, const QString& name)
{
    const qsizetype anchor = html.indexOf("name=\"" + name + "\"");
    if (anchor < 0) return {};
    const qsizetype heading = html.lastIndexOf(QRegularExpression("<h[1-6]"), anchor);
    const QString level = html.mid(heading + 2, 1);
    const QRegularExpression next("<h[1-" + level + "][ >]");
    qsizetype end = html.indexOf(next, anchor);
    if (end < 0) end = html.size();
    return QTextDocumentFragment::fromHtml(html.mid(heading, end - heading)).toPlainText();
}

// What a user reads on the controls under `root`: captions, titles, choices, column heads. Texts
// a run writes (status lines, progress, results) and wrapped notes are not captions; neither are
// texts without letters.
QStringList Captions(const QWidget& root)
{
    QStringList captions;
    const auto add = [&](const QString& text) {
        const QString caption = text.trimmed();
        if (caption.contains(QRegularExpression("\\p{L}"))) captions << caption;
    };
    for (const QLabel* label : root.findChildren<QLabel*>())
        if (!label->wordWrap() && label->pixmap().isNull() && !label->objectName().endsWith("StatusLabel"))
            add(label->text());
    for (const QAbstractButton* button : root.findChildren<QAbstractButton*>()) add(button->text());
    for (const QGroupBox* group : root.findChildren<QGroupBox*>()) add(group->title());
    for (const QComboBox* box : root.findChildren<QComboBox*>())
        for (int k = 0; k < box->count(); ++k) add(box->itemText(k));
    for (const QTableWidget* table : root.findChildren<QTableWidget*>())
        for (int k = 0; k < table->columnCount(); ++k)
            if (const QTableWidgetItem* head = table->horizontalHeaderItem(k)) add(head->text());
    captions.removeDuplicates();
    return captions;
}

} // namespace

class HelpTest : public QObject {
    Q_OBJECT

    // A choice that names a field or a readout of the demonstration (the parameter a sweep
    // varies, the column a plot shows) is explained where that field or readout is.
    static bool explainedOnTheDemonstration(TTestedForm& form, const QString& caption)
    {
        QStringList known = Captions(*form.ViewStartPanel);
        known << Captions(*form.findChild<QWidget*>("ViewMainPanel"));
        return known.contains(caption) && SectionText(HelpSource(), "demonstration").contains(caption);
    }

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

    // Every tab's controls in the section on that tab, so that a student looking up a control
    // finds what it does where the tab is explained.
    void eachTabsControlsInItsSection_data()
    {
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("section");
        QTest::newRow("demonstration") << "ViewMainPanel"
                                       << "start";
        QTest::newRow("sweeps") << "CountStartPanel"
                                << "sweep";
        QTest::newRow("plots") << "PlotStartPanel"
                               << "plots";
        QTest::newRow("integrator test") << "TestStartPanel"
                                         << "test";
        QTest::newRow("options") << "OptionsStartPanel"
                                 << "options";
    }
    void eachTabsControlsInItsSection()
    {
        QFETCH(QString, panel);
        QFETCH(QString, section);
        TShownForm form;
        const QWidget* root = form->findChild<QWidget*>(panel);
        QVERIFY(root != nullptr);
        const QStringList captions = Captions(*root);
        QVERIFY(!captions.isEmpty());
        const QString text = SectionText(HelpSource(), section);
        QVERIFY2(!text.isEmpty(), qPrintable(section));
        QStringList missing;
        for (const QString& caption : captions)
            if (!text.contains(caption) && !explainedOnTheDemonstration(*form, caption)) missing << caption;
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));
    }

    // The two CSV dialects every save dialog offers.
    void namesTheCsvDialects()
    {
        const QString text = SectionText(HelpSource(), "csv");
        QVERIFY(text.contains("Excel (русский)"));
        QVERIFY(text.contains("RFC 4180"));
    }

    void contentsLeadToTheirSections()
    {
        const QString html = HelpSource();
        QVERIFY(!html.isEmpty());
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
