// The help names every field, choice, button and readout of the window in the window's own words,
// each tab's in that tab's section, and every entry of its contents leads somewhere; in Russian
// and in English alike.

#include "WindowFixture.hpp"

#include "HelpTab.hpp"
#include "RadioGroup.hpp"
#include "Words.hpp"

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

Q_DECLARE_METATYPE(MolvexMain::TLanguage)

namespace {

QString HelpText(TLanguage language)
{
    QFile file(HelpSource(language).mid(3)); // "qrc:/help/..." as a resource path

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
        return known.contains(caption) && SectionText(HelpText(InterfaceLanguage()), "demonstration").contains(caption);
    }

    static void addLanguages()
    {
        QTest::addColumn<TLanguage>("language");
        QTest::newRow("Russian") << TLanguage::Russian;
        QTest::newRow("English") << TLanguage::English;
    }

private slots:
    void namesEveryLabelAndCaption_data() { addLanguages(); }
    void namesEveryLabelAndCaption()
    {
        QFETCH(TLanguage, language);
        TLanguageScope scope(language);
        TShownForm form;
        QStringList words;
        for (const QLabel* label : form->ViewStartPanel->findChildren<QLabel*>())
            if (!label->text().isEmpty()) words << label->text();
        for (const QCheckBox* box : form->ViewStartPanel->findChildren<QCheckBox*>()) words << box->text();
        for (const QGroupBox* group : form->ViewStartPanel->findChildren<QGroupBox*>())
            words << group->title().trimmed();
        for (const QRadioButton* item : form->ViewStartPanel->findChildren<QRadioButton*>()) words << item->text();
        for (int k = 0; k < ReadoutCount; ++k) words << Translated(CaptionOf(static_cast<TReadout>(k)));
        for (int k = 0; k < form->PageControl->count(); ++k) words << form->PageControl->tabText(k).trimmed();
        QVERIFY(words.size() > 60);

        const QString help = form->HelpTab->Browser->toPlainText();
        QCOMPARE(help.contains(QRegularExpression("\\p{Cyrillic}")), language == TLanguage::Russian);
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
        QTest::addColumn<TLanguage>("language");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("section");
        const std::pair<TLanguage, const char*> languages[] = {{TLanguage::Russian, "Russian"},
                                                               {TLanguage::English, "English"}};
        for (const auto& [language, name] : languages) {
            const auto row = [&](const char* tab) -> QTestData& {
                return QTest::addRow("%s, %s", tab, name) << language;
            };
            row("demonstration") << "ViewMainPanel"
                                 << "start";
            row("sweeps") << "CountStartPanel"
                          << "sweep";
            row("plots") << "PlotStartPanel"
                         << "plots";
            row("integrator test") << "TestStartPanel"
                                   << "test";
            row("options") << "OptionsStartPanel"
                           << "options";
        }
    }
    void eachTabsControlsInItsSection()
    {
        QFETCH(TLanguage, language);
        QFETCH(QString, panel);
        QFETCH(QString, section);
        TLanguageScope scope(language);
        TShownForm form;
        const QWidget* root = form->findChild<QWidget*>(panel);
        QVERIFY(root != nullptr);
        const QStringList captions = Captions(*root);
        QVERIFY(!captions.isEmpty());
        const QString text = SectionText(HelpText(language), section);
        QVERIFY2(!text.isEmpty(), qPrintable(section));
        QStringList missing;
        for (const QString& caption : captions)
            if (!text.contains(caption) && !explainedOnTheDemonstration(*form, caption)) missing << caption;
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));
    }

    // The two CSV dialects every save dialog offers.
    void namesTheCsvDialects_data()
    {
        QTest::addColumn<TLanguage>("language");
        QTest::addColumn<QString>("excel");
        QTest::newRow("Russian") << TLanguage::Russian << "Excel (русский)";
        QTest::newRow("English") << TLanguage::English << "Excel (Russian)";
    }
    void namesTheCsvDialects()
    {
        QFETCH(TLanguage, language);
        QFETCH(QString, excel);
        const QString text = SectionText(HelpText(language), "csv");
        QVERIFY(text.contains(excel));
        QVERIFY(text.contains("RFC 4180"));
    }

    void contentsLeadToTheirSections_data() { addLanguages(); }
    void contentsLeadToTheirSections()
    {
        QFETCH(TLanguage, language);
        const QString html = HelpText(language);
        QVERIFY(!html.isEmpty());
        const QRegularExpression link(QStringLiteral("href=\"#(\\w+)\""));
        int links = 0;
        for (const QRegularExpressionMatch& match : link.globalMatch(html)) {
            ++links;
            QVERIFY2(html.contains("name=\"" + match.captured(1) + "\""), qPrintable(match.captured(1)));
        }
        QVERIFY(links >= 6);
    }

    // The English help is the Russian one translated: the same sections under the same anchors.
    void bothLanguagesHaveTheSameSections()
    {
        const QRegularExpression section(QStringLiteral("<(h[1-6])>(?:<a name=\"(\\w+)\"></a>)?"));
        const auto sections = [&](TLanguage language) {
            QStringList found;
            for (const QRegularExpressionMatch& match : section.globalMatch(HelpText(language)))
                found << match.captured(1) + " " + match.captured(2);
            return found;
        };
        const QStringList russian = sections(TLanguage::Russian);
        QVERIFY(russian.size() > 20);
        QCOMPARE(sections(TLanguage::English), russian);
        QVERIFY(!HelpText(TLanguage::English).contains(QRegularExpression("\\p{Cyrillic}")));
    }
};

QTEST_MAIN(HelpTest)
#include "HelpTest.moc"
