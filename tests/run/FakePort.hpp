#pragma once

// A window without a toolkit: fields hold texts, the pump runs scripted events, and every call
// that changes what the user sees is logged in order.

#include "Defaults.hpp"
#include "WindowPort.hpp"

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TFakePort : public MolvexMain::TWindowPort {
public:
    using TEditField = MolvexMain::TEditField;
    using TChoice = MolvexMain::TChoice;
    using TCheckBox = MolvexMain::TCheckBox;
    using TReadout = MolvexMain::TReadout;

    struct ButtonState {
        MolvexMain::TBitBtnKind kind;
        std::string caption;
    };

    // The window as it is created, with the defaults written with `separator`.
    explicit TFakePort(char separator)
    {
        using namespace MolvexMain;
        for (const auto& entry : ConstDefaultTexts) edits[entry.field] = Localized(entry.text, separator);
        for (const auto& entry : StartDefaultTexts) edits[entry.field] = Localized(entry.text, separator);
        for (const auto& entry : SystemDefaultTexts) edits[entry.field] = Localized(entry.text, separator);
        edits[TEditField::ViewStartStepKindEdit] = std::string(StepParamInitialText);
        for (const auto& entry : StartDefaultSelections) choices[entry.choice] = entry.index;
        for (const TChoice field : ColorFields) choices[field] = 0;
        checks[TCheckBox::ViewConstGravityCheckBox] = false;
        checks[TCheckBox::StartDeltaTimeCheckBox] = false;
        readouts.fill("0");
    }

    // Events delivered by the next pump, in order; an event may queue more for a later pump.
    void Post(std::function<void()> event) { pending.push_back(std::move(event)); }

    // The user's actions by what the run has reached rather than by pump number, so that another
    // pump in the loop does not shift them. The steps form one script: each waits until the one
    // before it has run, then for its moment, and runs at that pump before the posted events (so
    // what a step posts is delivered by the same pump).
    //
    // Once `count` more iterations have been drawn, counted from the step before (or from now).
    void AfterIterations(int count, std::function<void()> action) { AddStep(false, count, std::move(action)); }
    // At the next pump of the pause wait: a wait while the pause button offers to continue.
    void InPauseWait(std::function<void()> action) { AddStep(true, 0, std::move(action)); }

    void SetPanelVisible(MolvexMain::TPanel panel, bool visible) override
    {
        panels[panel] = visible;
        log.push_back(std::string(visible ? "show " : "hide ") + std::string(MolvexMain::NameOf(panel)));
    }
    void SetButton(MolvexMain::TButton button, MolvexMain::TBitBtnKind kind, const std::string& caption) override
    {
        buttons[button] = {kind, caption};
        log.push_back(std::string(MolvexMain::NameOf(button)) + " " + caption);
    }
    std::string EditText(TEditField field) const override
    {
        reads.push_back(std::string(MolvexMain::NameOf(field)));
        return edits.at(field);
    }
    bool IsChecked(TCheckBox box) const override { return checks.at(box); }
    int SelectedIndex(TChoice choice) const override { return choices.at(choice); }
    void SetEditText(TEditField field, const std::string& text) override
    {
        edits[field] = text;
        log.push_back("text " + std::string(MolvexMain::NameOf(field)));
    }
    void SetChecked(TCheckBox box, bool checked) override
    {
        checks[box] = checked;
        log.push_back("check " + std::string(MolvexMain::NameOf(box)));
    }
    void SetSelectedIndex(TChoice choice, int index) override
    {
        choices[choice] = index;
        log.push_back("select " + std::string(MolvexMain::NameOf(choice)));
    }
    void SetReadoutText(TReadout readout, std::string_view text) override
    {
        readouts.at(static_cast<std::size_t>(readout)).assign(text);
        readoutUpdates.push_back(readout);
    }
    void RepaintScene() override { log.push_back("repaint"); }
    void ClearScene(const MolvexMain::TDisplaySettings&) override { ++clears; }
    void DrawScene(const MolvexCore::TModel&, const MolvexMain::TDisplaySettings& display) override
    {
        ++draws;
        drawnWith = display;
    }
    void ProcessMessages() override
    {
        // A run nested in an event of the pause wait pumps outside the wait.
        const bool inPauseWait = std::exchange(pausePump_, false);
        ++pumps;
        if (onPump) onPump(pumps);
        if (!script_.empty() && Due(script_.front(), inPauseWait)) {
            const std::function<void()> action = std::move(script_.front().action);
            script_.pop_front();
            stepFrom_ = draws;
            stepPumps_ = 0;
            action();
        } else if (!script_.empty() && ++stepPumps_ > script_.front().count + StepPatience) {
            // A step that never comes due would leave the run going for ever: end it as an error.
            script_.clear();
            ADD_FAILURE() << "a scripted step did not come due";
            throw std::runtime_error("the script stalled");
        }
        // Only what was pending when the pump began: an event posted now waits for the next pump.
        std::deque<std::function<void()>> now;
        now.swap(pending);
        for (auto& event : now) event();
    }
    // What the screen showed at each flush: the frames drawn so far, the readout texts, and the
    // errors reported before it.
    struct Flush {
        int draws;
        std::array<std::string, MolvexMain::ReadoutCount> readouts;
        std::size_t errors;
    };
    void FlushScreen() override { flushes.push_back({draws, readouts, errors.size()}); }
    // Counted as a pump: the pause wait of a real window blocks here instead of spinning.
    void WaitForMessages() override
    {
        ++waits;
        const auto pause = buttons.find(MolvexMain::TButton::ViewPauseButton);
        pausePump_ = pause != buttons.end() && pause->second.kind == MolvexMain::TBitBtnKind::bkRetry;
        ProcessMessages();
    }
    MolvexCore::Real Now() override
    {
        clock += clockStep;
        return clock;
    }
    std::uint32_t ClockSeed() override { return seed; }
    void ReportError(const std::string& text) override { errors.push_back(text); }
    void EndProgram() override { ++endRequests; }

    std::string& Readout(TReadout readout) { return readouts.at(static_cast<std::size_t>(readout)); }

    std::map<TEditField, std::string> edits;
    std::map<TChoice, int> choices;
    std::map<TCheckBox, bool> checks;
    std::map<MolvexMain::TPanel, bool> panels{{MolvexMain::TPanel::ViewStartPanel, true},
                                              {MolvexMain::TPanel::ViewMainPanel, false}};
    std::map<MolvexMain::TButton, ButtonState> buttons;
    std::array<std::string, MolvexMain::ReadoutCount> readouts;
    std::vector<TReadout> readoutUpdates;
    std::vector<std::string> log;
    mutable std::vector<std::string> reads;
    std::vector<std::string> errors;
    std::vector<Flush> flushes;
    std::deque<std::function<void()>> pending;
    // Called at every pump with its number (1 for the first), before the posted events.
    std::function<void(int)> onPump;
    MolvexMain::TDisplaySettings drawnWith;
    int pumps = 0;
    int clears = 0;
    int draws = 0;
    int endRequests = 0;
    int waits = 0;
    std::uint32_t seed = 12345;
    // Days; one step is 1 ms.
    MolvexCore::Real clock = 46000;
    MolvexCore::Real clockStep = 1.0L / 86400000;

private:
    struct Step {
        bool inPauseWait;
        int count;
        std::function<void()> action;
    };

    void AddStep(bool inPauseWait, int count, std::function<void()> action)
    {
        if (script_.empty()) {
            stepFrom_ = draws;
            stepPumps_ = 0;
        }
        script_.push_back({inPauseWait, count, std::move(action)});
    }

    bool Due(const Step& step, bool inPauseWait) const
    {
        return step.inPauseWait ? inPauseWait : draws - stepFrom_ >= step.count;
    }

    std::deque<Step> script_;
    int stepFrom_ = 0;  // draws when the script's front step began to wait
    int stepPumps_ = 0; // pumps since then
    static constexpr int StepPatience = 20000;
    bool pausePump_ = false;
};
