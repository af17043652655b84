#pragma once

// The controls that the demonstration's controller talks to, named as the window names them (the
// names are the widgets' object names too); the readouts, which the engine computes without a
// window, are named as quantities.

#include <array>
#include <cstdint>
#include <string_view>

namespace MolvexMain {

enum class TPanel { ViewMainPanel, ViewStartPanel };

enum class TButton { ViewStartButton, ViewPauseButton };

// Stock kinds of a bitmap button: each brings its glyph and its keyboard role.
enum class TBitBtnKind {
    bkYes,    // green tick; the default button (Enter)
    bkNo,     // red prohibition sign; a cancel button (Escape)
    bkCancel, // red cross; a cancel button (Escape)
    bkRetry,  // two green arrows in a circle; no role
};

enum class TEditField {
    ViewConstLEdit,
    ViewConstR0Edit,
    ViewConstMEdit,
    ViewConstU0Edit,
    ViewConstKEdit,
    ViewConstNEdit,
    ViewConstGEdit,
    ViewStartFullEkEdit,
    ViewStartDeltaEkEdit,
    ViewStartMaxElEdit,
    ViewStartDeltaTimeEdit,
    ViewStartStepKindEdit,
    ViewSystemRdEdit,
};

enum class TCheckBox { ViewConstGravityCheckBox, StartDeltaTimeCheckBox };

// Radio groups and colour fields: whatever has a selected index (-1 when none is selected).
enum class TChoice {
    ViewStartStepKindGroup,
    ViewStartFormKindGroup,
    ViewStartMethodKindGroup,
    ViewSystemBackColorEdit,
    ViewSystemPhase1ColorEdit,
    ViewSystemPhase2ColorEdit,
};

// The 22 readouts in their order on the screen, top to bottom, named as the quantities they show.
enum class TReadout {
    ModelTime,
    TimeStep,
    MeanSpeed,
    MeanSquareSpeed,
    SpeedVariance,
    TotalEk,
    TotalEp,
    TotalE,
    SuppliedEnergy,
    Temperature,
    WallPressure,
    LiquidCount,
    GasCount,
    LiquidTemperature,
    GasTemperature,
    HitFrequency,
    WallHits,
    MinDistance,
    Iteration,
    WallClock,
    IterationRate,
    RunError,
};

inline constexpr int ReadoutCount = 22;

std::string_view NameOf(TPanel panel);
std::string_view NameOf(TButton button);
std::string_view NameOf(TEditField field);
std::string_view NameOf(TCheckBox box);
std::string_view NameOf(TChoice choice);
// The quantity's name, in ASCII: a stable key for files and messages.
std::string_view NameOf(TReadout readout);

// The caption label beside each readout, in screen order.
std::string_view CaptionOf(TReadout readout);

} // namespace MolvexMain
