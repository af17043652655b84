/*
 * Maps the control and readout enumerators to fixed texts. An enumerator's numeric value is the
 * index into the table for its own type, and the overloads pick the table by argument type, so the
 * order of rows must follow the order of enumerators in the header. The views returned refer to
 * string literals and stay valid for the whole run.
 */
#include "Controls.hpp"

namespace MolvexMain {

namespace {

// A value outside the table, such as one cast from a bad integer, makes at() throw
// std::out_of_range instead of reading past the end.
template <typename Enum, std::size_t N>
std::string_view Lookup(const std::array<std::string_view, N>& names, Enum value)
{
    return names.at(static_cast<std::size_t>(value));
}

constexpr std::array<std::string_view, 2> PanelNames{"ViewMainPanel", "ViewStartPanel"};
constexpr std::array<std::string_view, 2> ButtonNames{"ViewStartButton", "ViewPauseButton"};
// ViewConstU0Edit has the value 3 and so takes the fourth name here; swapping two rows would still
// compile and silently name the wrong widget.
constexpr std::array<std::string_view, 13> EditNames{
    "ViewConstLEdit",       "ViewConstR0Edit",    "ViewConstMEdit",         "ViewConstU0Edit",
    "ViewConstKEdit",       "ViewConstNEdit",     "ViewConstGEdit",         "ViewStartFullEkEdit",
    "ViewStartDeltaEkEdit", "ViewStartMaxElEdit", "ViewStartDeltaTimeEdit", "ViewStartStepKindEdit",
    "ViewSystemRdEdit"};
constexpr std::array<std::string_view, 2> CheckBoxNames{"ViewConstGravityCheckBox", "StartDeltaTimeCheckBox"};
constexpr std::array<std::string_view, 6> ChoiceNames{"ViewStartStepKindGroup",    "ViewStartFormKindGroup",
                                                      "ViewStartMethodKindGroup",  "ViewSystemBackColorEdit",
                                                      "ViewSystemPhase1ColorEdit", "ViewSystemPhase2ColorEdit"};

struct TReadoutName {
    std::string_view key;
    std::string_view caption;
};
// Key and caption share a row, so an insertion cannot shift one against the other. Raising
// ReadoutCount without adding a row still compiles and leaves a last row of empty texts.
constexpr std::array<TReadoutName, ReadoutCount> Readouts{{
    {"ModelTime", "Время"},
    {"TimeStep", "Шаг по времени"},
    {"MeanSpeed", "Ср. скорость"},
    {"MeanSquareSpeed", "Кв. скорость"},
    {"SpeedVariance", "Дисперсия"},
    {"TotalEk", "Кинетическая энергия"},
    {"TotalEp", "Потенциальная энергия"},
    {"TotalE", "Полная энергия"},
    {"SuppliedEnergy", "Подведенная энергия"},
    {"Temperature", "Полная температура"},
    {"WallPressure", "Давление на стенки"},
    {"LiquidCount", "Количество жидкости"},
    {"GasCount", "Количество газа"},
    {"LiquidTemperature", "Температура жидкости"},
    {"GasTemperature", "Температура газа"},
    {"HitFrequency", "Частота столкновений"},
    {"WallHits", "Столкновения"},
    {"MinDistance", "Мин. расстояние"},
    {"Iteration", "Количество итераций"},
    {"WallClock", "Системное время"},
    {"IterationRate", "Производительность"},
    {"RunError", "Состояние работы"},
}};

} // namespace

std::string_view NameOf(TPanel panel) { return Lookup(PanelNames, panel); }
std::string_view NameOf(TButton button) { return Lookup(ButtonNames, button); }
std::string_view NameOf(TEditField field) { return Lookup(EditNames, field); }
std::string_view NameOf(TCheckBox box) { return Lookup(CheckBoxNames, box); }
std::string_view NameOf(TChoice choice) { return Lookup(ChoiceNames, choice); }
std::string_view NameOf(TReadout readout) { return Readouts.at(static_cast<std::size_t>(readout)).key; }
std::string_view CaptionOf(TReadout readout) { return Readouts.at(static_cast<std::size_t>(readout)).caption; }

} // namespace MolvexMain
