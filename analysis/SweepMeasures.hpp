#pragma once

// The measured physics of a sweep's run: the observers of Observables run over the run's
// averaged part, their means (and, where a time series gives one, the standard error from
// block means) as a row's further columns.

#include "Observables.hpp"
#include "RunObserver.hpp"

#include <array>
#include <cstdint>
#include <string_view>

namespace MolvexAnalysis {

// In column order. Pressures in dyn/cm, D in cm^2/s, Cv per molecule in units of k, the states
// by structure in molecules; Z from the virial.
enum class TMeasure {
    WallPressure,
    WallPressureError,
    VirialPressure,
    VirialPressureError,
    Z,
    ZError,
    DiffusionMsd,
    DiffusionVacf,
    HeatCapacity,
    Solid,
    Liquid,
    Gas,
};
inline constexpr int MeasureCount = 12;

std::string_view MeasureKey(TMeasure measure);     // stable ASCII: P_wall, P_wall_se, ...
std::string_view MeasureCaption(TMeasure measure); // Russian
// The standard error of another column: repeats are not averaged over it.
bool IsMeasureError(TMeasure measure);
// Of an error column, the column it is the error of; a column itself otherwise.
TMeasure MeasuredBy(TMeasure measure);

// NaN where nothing could be measured: too few blocks for an error, no wall hit, a diffusion
// range the walls leave empty, a heat capacity of a run the walls supplied energy to while it
// was measured (the fluctuations then belong to no isolated gas), a run that faulted.
struct TMeasuredValues {
    std::array<double, MeasureCount> Value;
    TMeasuredValues();
    double operator[](TMeasure measure) const { return Value[static_cast<std::size_t>(measure)]; }
    double& operator[](TMeasure measure) { return Value[static_cast<std::size_t>(measure)]; }
};

// Every observer a sweep's row reports, from `firstIteration` on (the first averaged one);
// the ones that cost a pass over the pairs sample every tenth iteration.
class TMeasuringObserver final : public MolvexMain::TRunObserver {
public:
    explicit TMeasuringObserver(std::int32_t firstIteration);

    void RunStarted(const MolvexCore::TModel& model) override;
    void IterationDone(const MolvexCore::TModel& model, const MolvexMain::TReadoutValues& readouts) override;

    TMeasuredValues Values() const;

private:
    std::int32_t firstIteration_;
    TPressureObserver pressure_;
    TStructureObserver structure_;
    TDiffusionObserver diffusion_;
    THeatCapacityObserver heat_;
    std::array<TBlockAverage, StructuralStateCount> states_;
    double firstSupplied_ = 0; // the supplied energy as the measured part began
    bool supplied_ = false;    // and whether it changed since
};

} // namespace MolvexAnalysis
