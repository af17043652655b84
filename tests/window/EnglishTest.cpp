// The window in English: no control of any tab shows a Russian letter, before, during and after
// a run and its experiments, nor does any message a bad field gives; the texts of the rooms
// without Qt reach it translated; the CSV captions follow it. In either language every caption
// fits the place the layout gives it.

#include "WindowFixture.hpp"

#include "Controls.hpp"
#include "Defaults.hpp"
#include "IntegratorTest.hpp"
#include "IntegratorTestTab.hpp"
#include "OptionsTab.hpp"
#include "Parameters.hpp"
#include "PlotTab.hpp"
#include "SpeedHistogram.hpp"
#include "Sweep.hpp"
#include "SweepTab.hpp"
#include "TabTools.hpp"
#include "Words.hpp"

#include <qcustomplot.h>

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStyleOption>
#include <QTabBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextBrowser>

#include <set>

using namespace MolvexMain;
using namespace MolvexTest;

// The data-driven tests below hold a TLanguage in a table column, and addColumn and QFETCH move it
// by its meta type. The macro belongs outside the namespaces, so the type is written with its full
// name.
Q_DECLARE_METATYPE(MolvexMain::TLanguage)

namespace {

bool HasCyrillic(const QString& text)
{
    // Compiled once and kept, since the test runs it on each text of each widget. One Cyrillic
    // letter anywhere is enough for a match, and an empty text gives false, so callers need not
    // filter out blanks.
    static const QRegularExpression cyrillic(QStringLiteral("\\p{Cyrillic}"));
    return text.contains(cyrillic);
}

// Everything a user reads on `widget` or hears of it from a screen reader.
QStringList TextsOf(const QWidget& widget)
{
    // Texts are collected whether set or not; blank ones do no harm, as HasCyrillic finds nothing
    // in them. The casts that follow are independent tests, not an else chain, so a widget can
    // match more than one.
    QStringList texts{widget.toolTip(), widget.accessibleName(), widget.statusTip(), widget.whatsThis()};
    if (widget.isWindow()) texts << widget.windowTitle();
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) texts << label->text();
    // QAbstractButton covers push buttons, check boxes and radio buttons at once.
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) texts << button->text();
    if (const auto* group = qobject_cast<const QGroupBox*>(&widget)) texts << group->title();
    if (const auto* box = qobject_cast<const QComboBox*>(&widget)) {
        // Read apart from the items, because an editable box can hold a text that is none of them.
        texts << box->currentText();
        for (int k = 0; k < box->count(); ++k) texts << box->itemText(k);
    }
    if (const auto* edit = qobject_cast<const QLineEdit*>(&widget)) texts << edit->text() << edit->placeholderText();
    // A spin box's text includes its prefix and suffix, where a unit may need translating.
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(&widget)) texts << spin->text();
    if (const auto* memo = qobject_cast<const QPlainTextEdit*>(&widget)) texts << memo->toPlainText();
    // QTextBrowser derives from QTextEdit and is caught here; QPlainTextEdit does not, hence its
    // own line above.
    if (const auto* browser = qobject_cast<const QTextEdit*>(&widget)) texts << browser->toPlainText();
    if (const auto* bar = qobject_cast<const QProgressBar*>(&widget)) texts << bar->text();
    if (const auto* tabs = qobject_cast<const QTabWidget*>(&widget))
        for (int k = 0; k < tabs->count(); ++k) texts << tabs->tabText(k);
    // List items, like table cells, are not widgets, so the walk over child widgets would miss
    // them.
    if (const auto* list = qobject_cast<const QListWidget*>(&widget))
        for (int k = 0; k < list->count(); ++k) texts << list->item(k)->text();
    if (const auto* table = qobject_cast<const QTableWidget*>(&widget)) {
        for (int column = 0; column < table->columnCount(); ++column) {
            // Header and cell items are null until something sets them. The header is read outside
            // the row loop, so a table without rows still has its captions checked.
            if (const QTableWidgetItem* head = table->horizontalHeaderItem(column)) texts << head->text();
            for (int row = 0; row < table->rowCount(); ++row)
                if (const QTableWidgetItem* item = table->item(row, column)) texts << item->text() << item->toolTip();
        }
    }
    // The chart library reads its items through non-const access only.
    if (auto* plot = const_cast<QCustomPlot*>(qobject_cast<const QCustomPlot*>(&widget))) {
        for (const QCPAxisRect* rect : plot->axisRects())
            for (const QCPAxis* axis : rect->axes()) texts << axis->label();
        // A plottable's name is what the legend shows for it.
        for (int k = 0; k < plot->plottableCount(); ++k) texts << plot->plottable(k)->name();
        // Titles are layout elements, not widgets, and may sit in nested layouts, hence the
        // recursive search. An empty grid cell can give a null entry, which qobject_cast passes
        // through as null.
        for (const QCPLayoutElement* element : plot->plotLayout()->elements(true))
            if (const auto* title = qobject_cast<const QCPTextElement*>(element)) texts << title->text();
    }
    return texts;
}

// "ClassName 'objectName': text" for every Russian text under `root`.
QStringList RussianTexts(const QWidget& root)
{
    QStringList found;
    // findChildren leaves out the root itself, so the list starts with it. Hidden widgets are
    // included: the search goes by parentage, not by visibility.
    QList<const QWidget*> widgets{&root};
    for (const QWidget* child : root.findChildren<QWidget*>()) widgets << child;
    for (const QWidget* widget : widgets)
        for (const QString& text : TextsOf(*widget))
            if (HasCyrillic(text))
                found
                    << QStringLiteral("%1 '%2': %3").arg(widget->metaObject()->className(), widget->objectName(), text);
    found.removeDuplicates();
    return found;
}

// Every page shown once, as a user looking through the tabs sees it.
QStringList RussianTextsOnEveryPage(TTestedForm& form)
{
    QStringList found;
    for (int page = 0; page < form.PageControl->count(); ++page) {
        // RussianTexts reads the whole form each time, hidden pages too. Changing the page and
        // pumping the events lets texts that are set only when a page is shown arrive before the
        // reading.
        form.PageControl->setCurrentIndex(page);
        QCoreApplication::processEvents();
        found << RussianTexts(form);
    }
    // The first page is current afterwards, whichever the caller had chosen. The run test relies
    // on a settled page, as it clicks the pause button right after such a walk.
    form.PageControl->setCurrentIndex(0);
    // A text found on one page is found again on each later round of the loop, so repeats are
    // dropped.
    found.removeDuplicates();
    return found;
}

// Where a caption does not fit: "objectName: text" with the width it needs and has.
QString Cut(const QWidget& widget, const QString& text, int needs, int has)
{
    // For a widget "L" with the text "Start" that needs 50 and has 40, this gives "L 'Start' needs
    // 50 px, has 40". Callers may append which direction or which neighbour is meant.
    return QStringLiteral("%1 '%2' needs %3 px, has %4").arg(widget.objectName(), text).arg(needs).arg(has);
}

// Compares the size each caption needs in its widget's font with the size the layout gave it, so
// `root` must be laid out before the call. A widget takes the first branch that fits its class;
// other classes, and `root` itself, are not measured. An empty list means that nothing was found
// cut.
QStringList CutOffCaptions(const QWidget& root)
{
    QStringList cut;
    for (const QWidget* widget : root.findChildren<QWidget*>()) {
        const QFontMetrics metrics(widget->font());
        if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            // Rich text is skipped because its markup would be measured as if it were shown
            // letters.
            if (label->text().isEmpty() || !label->pixmap().isNull() || label->textFormat() == Qt::RichText) continue;
            if (label->wordWrap()) {
                // A wrapped label's width is fixed, so its height is what can run short. The 10000
                // px of the rectangle leave the height open: a text that wraps to 32 px in a label
                // 16 px high is reported as needing 32.
                const int needs = metrics
                                      .boundingRect(QRect(0, 0, label->width(), 10000),
                                                    Qt::TextWordWrap | int(label->alignment()), label->text())
                                      .height();
                if (needs > label->height()) cut << Cut(*label, label->text(), needs, label->height()) + " high";
                // The wrapped text keeps to the label's width, so the sideways checks below do not
                // apply.
                continue;
            }
            // The margin counts on both sides: 60 px of text with a margin of 2 need 64.
            const int needs = metrics.horizontalAdvance(label->text()) + 2 * label->margin();
            if (needs > label->width()) cut << Cut(*label, label->text(), needs, label->width());
            // A label sized to its text must stop short of the control beside it and of its frame.
            const QRect drawn(label->pos(), QSize(needs, label->height()));
            const QWidget* parent = label->parentWidget();
            // QRect::right() is the last column covered, one less than left plus width. A label at
            // x 10 needing 50 px ends at column 59: a parent 60 px wide holds it, one of 59 px is
            // reported as needing 60.
            if (drawn.right() >= parent->width()) cut << Cut(*label, label->text(), drawn.right() + 1, parent->width());
            // Direct children only, because their geometry is in the same parent coordinates as
            // `drawn`.
            for (const QWidget* sibling : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                // isVisibleTo asks whether the sibling would show if the parent did, so a control
                // hidden on purpose does not count as an obstacle, whatever the state of the page.
                // Overlaps between two labels are not looked for.
                if (sibling == label || !sibling->isVisibleTo(parent) || qobject_cast<const QLabel*>(sibling)) continue;
                // The room reported runs from the label's left edge to the sibling's: a label at x
                // 10 before a field at x 60 has 50 px.
                if (drawn.intersects(sibling->geometry()))
                    cut << Cut(*label, label->text(), needs, sibling->x() - label->x()) + " before " +
                               sibling->objectName();
            }
        } else if (const auto* box = qobject_cast<const QAbstractButton*>(widget);
                   box != nullptr && (qobject_cast<const QCheckBox*>(box) || qobject_cast<const QRadioButton*>(box))) {
            // The text's room is what the indicator leaves of the box.
            QStyleOptionButton option;
            // The style works out the rectangle from the option alone, so the widget's size, font
            // and state must be copied into it first.
            option.initFrom(box);
            option.text = box->text();
            const bool check = qobject_cast<const QCheckBox*>(box) != nullptr;
            // Check boxes and radio buttons have indicators of their own sizes, so the style is
            // asked for the matching element.
            const int has =
                box->style()
                    ->subElementRect(check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &option, box)
                    .width();
            const int needs = metrics.horizontalAdvance(box->text());
            if (needs > has) cut << Cut(*box, box->text(), needs, has);
        } else if (const auto* button = qobject_cast<const QPushButton*>(widget)) {
            if (button->text().isEmpty()) continue;
            // The text's room is what the button's frame and icon leave of it.
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            // An icon costs its own width and 4 px more: one of 16 px leaves the text 20 px less.
            const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
            const int has =
                button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width() - icon;
            const int needs = metrics.horizontalAdvance(button->text());
            if (needs > has) cut << Cut(*button, button->text(), needs, has);
        } else if (const auto* group = qobject_cast<const QGroupBox*>(widget)) {
            // A title is counted 16 px wider than its letters, so one of 90 px needs a box of at
            // least 106.
            const int needs = metrics.horizontalAdvance(group->title()) + 16;
            if (needs > group->width()) cut << Cut(*group, group->title(), needs, group->width());
        }
    }
    cut.removeDuplicates();
    return cut;
}

// Copies the table into std::string values, so that a lookup compares the characters and not the
// addresses of the literals.
std::set<std::string> KnownTexts()
{
    std::set<std::string> known;
    for (const char* text : QtFreeSourceTexts()) known.insert(text);
    return known;
}

} // namespace

// Tests that open the window create the TLanguageScope before the form, so the form is built and
// destroyed while the scope lives; keep that order. Most findings are gathered in a list and
// verified at the end, so that one failure names all the offenders and not just the first.
class EnglishTest : public QObject {
    Q_OBJECT

private slots:
    void everyPageIsEnglish()
    {
        TLanguageScope english(TLanguage::English);
        TShownForm form;
        const QStringList found = RussianTextsOnEveryPage(*form);
        QVERIFY2(found.isEmpty(), qPrintable(found.join('\n')));
        // A window with blank captions would pass the check above too; this shows that English
        // words are really there.
        QCOMPARE(form->ViewStartButton->text(), "Start");
    }

    // The display panel, the buttons of a paused run, the plots of a run, a sweep's table and the
    // integrator test's results: texts that exist only once something has run.
    void runsAndExperimentsAreEnglish()
    {
        TLanguageScope english(TLanguage::English);
        TShownForm form;
        QStringList found;
        // The steps tell by their result whether they are done: the first gives false until the
        // label shows at least 5 cycles, so the pause comes once the run has produced something to
        // display. The later ones act and give true at once.
        DuringRun(*form, [&] { Click(form->ViewStartButton); },
                  {[&] { return form->ViewCurrentCyclesLabel->text().toInt() >= 5; },
                   [&] {
                       Click(form->ViewPauseButton);
                       return true;
                   },
                   [&] {
                       found << RussianTextsOnEveryPage(*form);
                       // QCOMPARE leaves its function with a plain return, which does not suit a
                       // lambda that returns bool. A wrong caption is therefore added to the
                       // findings and fails the test at the end.
                       if (form->ViewStartButton->text() != "Stop")
                           found << "Start button: " + form->ViewStartButton->text();
                       if (form->ViewPauseButton->text() != "Continue")
                           found << "Pause button: " + form->ViewPauseButton->text();
                       // The second step paused the run with this same button; the click lets it
                       // go on.
                       Click(form->ViewPauseButton);
                       return true;
                   }});
        found << RussianTextsOnEveryPage(*form);

        form->PageControl->setCurrentWidget(form->CountSheet);
        auto* sweep = form->findChild<TSweepTab*>("SweepTab");
        // Small counts keep the sweep short; the test needs its texts, not its physics.
        sweep->CountEdit->setValue(2);
        sweep->RepeatsEdit->setValue(1);
        sweep->IterationsEdit->setValue(20);
        sweep->ResultBox->setCurrentIndex(1);
        Click(sweep->StartButton);
        // The macro pumps the events while it waits and goes on as soon as the sweep has stopped,
        // with 60 seconds as the limit. The walk over the texts must not start earlier, or results
        // could be absent.
        QTRY_VERIFY_WITH_TIMEOUT(!sweep->Running(), 60000);
        sweep->Table->setCurrentCell(0, 0);
        form->PageControl->setCurrentWidget(form->TestSheet);
        auto* test = form->findChild<TIntegratorTestTab*>("IntegratorTestTab");
        test->IterationsEdit->setValue(20);
        Click(test->StartButton);
        QTRY_VERIFY_WITH_TIMEOUT(!test->Running(), 60000);
        // One walk after both experiments covers the sweep's table and the test's results
        // together.
        found << RussianTextsOnEveryPage(*form);
        found.removeDuplicates();
        QVERIFY2(found.isEmpty(), qPrintable(found.join('\n')));
        // The form gathers its messages in `errors`; with valid input there should be none.
        QVERIFY(form.errors.empty());
    }

    void badFieldMessagesAreEnglish()
    {
        TLanguageScope english(TLanguage::English);
        TShownForm form;
        for (QLineEdit* edit : form->ViewStartPanel->findChildren<QLineEdit*>()) {
            // A user cannot type into a disabled field, so it is left alone.
            if (!edit->isEnabled()) continue;
            const QString kept = edit->text();
            edit->setText("abc");
            // A field a run does not read lets it start; it is stopped at once.
            DuringRun(*form, [&] { Click(form->ViewStartButton); }, {});
            // A field that does not convert stalls the run until the next click on Stop.
            if (form->Run().Running) Click(form->ViewStartButton);
            // Put back before the next round, so that one field at a time is bad and its message
            // is not hidden by an earlier one.
            edit->setText(kept);
        }
        auto* sweep = form->findChild<TSweepTab*>("SweepTab");
        form->PageControl->setCurrentWidget(form->CountSheet);
        sweep->FromEdit->setText("abc");
        Click(sweep->StartButton);
        // The first mistake is mended before the second is made, otherwise the sweep could stop at
        // the old one again.
        sweep->FromEdit->setText("1");
        sweep->ResultBox->setCurrentIndex(1);
        sweep->FractionEdit->setText("2");
        Click(sweep->StartButton);
        // The folder does not exist, so the write fails, and the callback puts the message into
        // the same list as the form's own.
        SaveText([&](const QString& message) { form.errors.push_back(message); }, "/nonexistent/folder/table.csv", "");
        // Files that cannot be continued: none there, and one that is no saved run.
        QTemporaryDir folder;
        // The name has the ending of a saved run but the content does not. Being Russian, the
        // content would also fail the check below if a message quoted it.
        QFile notes(folder.filePath("notes.molvexrun"));
        QVERIFY(notes.open(QIODevice::WriteOnly) && notes.write("Заметки\n") > 0);
        // Closing writes out the buffered bytes, so the form reads the full file.
        notes.close();
        for (const QString& path : {folder.filePath("none.molvexrun"), notes.fileName()}) {
            // Replaces the choice of a file by a fixed answer, so no dialog waits for a user. The
            // path is captured by value because the function stays in the tab after this round of
            // the loop.
            form->OptionsTab->ChooseFile = [path](bool) { return path; };
            form->OptionsTab->OpenAndContinue();
        }
        // Without a lower limit the language check would pass on an empty list, that is, when the
        // bad input gave no messages at all.
        QVERIFY(form.errors.size() >= 12);
        for (const QString& message : form.errors) QVERIFY2(!HasCyrillic(message), qPrintable(message));
    }

    // The readouts, colours, parameters, methods, CSV columns and composed captions of the Qt-free
    // rooms are all in the window's table, and English has words for each.
    void qtFreeTextsAreTranslated()
    {
        std::vector<std::string> texts;
        for (int k = 0; k < ReadoutCount; ++k) texts.emplace_back(CaptionOf(static_cast<TReadout>(k)));
        for (const std::string_view caption : ColorItemCaptions) texts.emplace_back(caption);
        for (const TParameterField& field : ParameterFields) texts.emplace_back(field.Caption);
        for (int method = 0; method < MolvexAnalysis::MethodCount; ++method)
            texts.emplace_back(MolvexAnalysis::MethodName(method));
        for (const std::string& name : MolvexAnalysis::ReadoutHeader()) texts.push_back(name);
        // The header contains the parameter's key, which is not a caption and has no entry in the
        // table.
        for (const std::string& name : MolvexAnalysis::SweepHeader("StartEk"))
            if (name != "StartEk") texts.push_back(name);
        const std::set<std::string> known = KnownTexts();
        TLanguageScope english(TLanguage::English);
        for (const std::string& text : texts) {
            // Both checks are needed. A text absent from the table comes back unchanged, so one
            // without Cyrillic letters would pass the second check unnoticed; a text in the table
            // but without English words passes this one and fails the next.
            QVERIFY2(known.count(text) == 1, text.c_str());
            QVERIFY2(!HasCyrillic(Translated(text)), text.c_str());
        }
        QCOMPARE(Translated("Стоп"), "Stop");

        // Texts composed around numbers and names, matched against the table's patterns.
        MolvexAnalysis::TSpeedDistribution distribution;
        // Set so that the captions contain real numbers for the patterns to match: the 42 must
        // come back in the translated caption below.
        distribution.Molecules = 42;
        distribution.Temperature = 210.5;
        distribution.SystemTemperature = 207;
        std::vector<std::string> composed{MolvexAnalysis::SystemLawCaption(distribution)};
        for (const auto selection : {MolvexAnalysis::TPhaseSelection::All, MolvexAnalysis::TPhaseSelection::Liquid,
                                     MolvexAnalysis::TPhaseSelection::Gas}) {
            // Three selections with two captions each give six texts; with the system's law and
            // the run's problem, eight are checked.
            composed.push_back(MolvexAnalysis::HistogramCaption(selection, distribution));
            composed.push_back(MolvexAnalysis::LawCaption(selection, distribution));
        }
        MolvexAnalysis::TRunResult escaped;
        escaped.Escaped = 3;
        escaped.EscapeIteration = 1200;
        composed.push_back(MolvexAnalysis::RunProblem(escaped));
        for (const std::string& text : composed) QVERIFY2(!HasCyrillic(Translated(text)), text.c_str());
        // The exact comparison shows more than the absence of Russian letters: the number is
        // carried over, and the selection's name inside the caption is translated as well.
        QCOMPARE(Translated(MolvexAnalysis::HistogramCaption(MolvexAnalysis::TPhaseSelection::Liquid, distribution)),
                 "Histogram: “liquid”, molecules: 42");
        QCOMPARE(Translated(MolvexAnalysis::ReversalName(MolvexAnalysis::AdaptiveReversal)), "Verlet, adaptive step");
        QCOMPARE(Translated(MolvexAnalysis::RunProblem(escaped)), "Molecules left the vessel: 3, from iteration 1200");
        // The patterns are translated directly, without matching, which covers those that none of
        // the composed texts uses.
        for (const char* pattern : QtFreeSourcePatterns())
            QVERIFY2(!HasCyrillic(QCoreApplication::translate("MolvexTexts", pattern)), pattern);
        // A text not in the table is shown as it is.
        QCOMPARE(Translated("Molvex 0.6"), "Molvex 0.6");
    }

    // Qt Test calls this function first and then runs the test of the same name once for each row.
    void csvCaptionsFollowTheWindow_data()
    {
        // The names given here must equal the variable names in QFETCH, which looks the columns up
        // by them.
        QTest::addColumn<TLanguage>("language");
        QTest::addColumn<QString>("iteration");
        QTest::addColumn<QString>("time");
        QTest::newRow("Russian") << TLanguage::Russian << "Итерация"
                                 << "Время";
        QTest::newRow("English") << TLanguage::English << "Iteration"
                                 << "Time";
    }
    void csvCaptionsFollowTheWindow()
    {
        QFETCH(TLanguage, language);
        QFETCH(QString, iteration);
        QFETCH(QString, time);
        TLanguageScope scope(language);
        // Made and used while the scope lives, so the captions are looked up in the row's
        // language.
        const MolvexAnalysis::TCsvFormat format(MolvexAnalysis::TCsvDialect::Standard, '.', WindowCaptionWords());
        const QString header = QString::fromStdString(format.HeaderLine(MolvexAnalysis::ReadoutHeader()));
        // The comma after the second caption makes sure that it ends there and is not just the
        // start of a longer one.
        QVERIFY2(header.startsWith("\"" + iteration + "\",\"" + time + "\","), qPrintable(header));
        // Works in both directions and over the whole line: in Russian some letter must be
        // Cyrillic, in English none may be, in the later columns too.
        QCOMPARE(HasCyrillic(header), language == TLanguage::Russian);
        QCOMPARE(QString::fromStdString(format.Caption(MolvexAnalysis::MethodName(0))),
                 language == TLanguage::Russian ? "Верле" : "Verlet");
        // The sweep's first column is the parameter's key, which no language changes.
        QVERIFY(QString::fromStdString(format.HeaderLine(MolvexAnalysis::SweepHeader("StartEk")))
                    .startsWith("\"StartEk\","));
    }

    void captionsFitTheirPlaces_data()
    {
        QTest::addColumn<TLanguage>("language");
        QTest::newRow("Russian") << TLanguage::Russian;
        QTest::newRow("English") << TLanguage::English;
    }
    void captionsFitTheirPlaces()
    {
        QFETCH(TLanguage, language);
        TLanguageScope scope(language);
        TShownForm form;
        QStringList cut;
        for (int page = 0; page < form->PageControl->count(); ++page) {
            // A page that has not been shown may not have its final sizes yet. It is made current
            // and the events are pumped before measuring, and only that page is measured in this
            // round.
            form->PageControl->setCurrentIndex(page);
            QCoreApplication::processEvents();
            cut << CutOffCaptions(*form->PageControl->currentWidget());
        }
        // The readouts' panel, shown during a run in the start panel's place.
        form->ViewMainPanel->show();
        cut << CutOffCaptions(*form->ViewMainPanel);
        const QTabBar* tabs = form->PageControl->tabBar();
        // The size hint is the width at which all the tabs show in full. Tabs that want 620 px in
        // a control of 600 would be shortened or need scroll arrows, so that is reported.
        if (tabs->sizeHint().width() > form->PageControl->width())
            cut << QStringLiteral("the tabs need %1 px").arg(tabs->sizeHint().width());
        cut.removeDuplicates();
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
    }
};

// Creates the application object that widgets need and runs the private slots. The moc file is
// included below because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(EnglishTest)
#include "EnglishTest.moc"
