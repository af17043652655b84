#pragma once

#include "Language.hpp"
#include "TMainForm.hpp"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

// For the steps of a run: a failed check is recorded and ends the step.
#define CHECK(condition)                                                                                               \
    do {                                                                                                               \
        if (!QTest::qVerify(static_cast<bool>(condition), #condition, "", __FILE__, __LINE__)) return true;            \
    } while (false)

namespace MolvexTest {

using MolvexMain::TMainForm;

// The main window as the tests see it: beside the window's own interface, its controls under
// their layout names, as MainForm.ui gives them.
class TTestedForm : public TMainForm, public Ui_TMainForm {
public:
    explicit TTestedForm(char separator) : TMainForm(separator), Ui_TMainForm(ui_) {}
};

// A shown and active main window with the given locale separator, whose error reports are
// collected instead of blocking on a message box.
struct TShownForm {
    explicit TShownForm(char separator = ',') : form(std::make_unique<TTestedForm>(separator))
    {
        form->ErrorReportHook = [this](const QString& text) { errors.push_back(text); };
        form->CloseQuestionHook = [this](const QString& text) {
            questions.push_back(text);
            return closeAnswer;
        };
        form->show();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }
    TTestedForm& operator*() { return *form; }
    TTestedForm* operator->() { return form.get(); }

    std::unique_ptr<TTestedForm> form;
    std::vector<QString> errors;
    std::vector<QString> questions; // asked before closing with work not saved
    bool closeAnswer = true;
};

// The window in `language` for the windows built while it lives; the source texts after it.
struct TLanguageScope {
    explicit TLanguageScope(MolvexMain::TLanguage language) { MolvexMain::InstallLanguage(*qApp, language); }
    ~TLanguageScope() { MolvexMain::RemoveLanguage(); }
    TLanguageScope(const TLanguageScope&) = delete;
    TLanguageScope& operator=(const TLanguageScope&) = delete;
};

// Replaces a field's text as a user does: select all, type.
inline void TypeInto(QWidget* field, const QString& text)
{
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    // Cyrillic letters have no key codes of their own here: they arrive as text.
    for (const QChar letter : text) {
        QTest::sendKeyEvent(QTest::Press, field, Qt::Key_unknown, QString(letter), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, field, Qt::Key_unknown, QString(letter), Qt::NoModifier);
    }
}

inline void Click(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton); }

// Runs `steps` one by one, `everyMs` apart, from inside the message pumping of whatever `start`
// begins (a run loop does not return until it is stopped, so the steps are how a test looks at a
// run and stops it). A step returns false to be tried again at the next tick. If the steps are
// spent while the run still goes on, the run is stopped, so that a failed step cannot hang.
inline void DuringRun(TTestedForm& form, const std::function<void()>& start, std::vector<std::function<bool()>> steps,
                      int everyMs = 20)
{
    std::size_t next = 0;
    QTimer ticker;
    ticker.setInterval(everyMs);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (next < steps.size()) {
            if (steps[next]()) ++next;
        } else if (form.Run().Running) {
            Click(form.ViewStartButton);
        }
    });
    ticker.start();
    start();
    ticker.stop();
}

} // namespace MolvexTest
