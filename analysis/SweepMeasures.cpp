/*
 * Feeds each iteration of a run to four observers and condenses what they gathered into one row of
 * doubles indexed by TMeasure. RunStarted resets the state, IterationDone passes the model on,
 * then averages the structural counts and watches the supplied energy, and Values reads the
 * outcome without ending the measurement. The name table, the row and the arithmetic between a
 * measure and its error all rest on the enumerators' order, so they must change together. Entries
 * begin as NaN, and one that is skipped stays so.
 */
#include "SweepMeasures.hpp"

#include "FloatFault.hpp"

#include <limits>

namespace MolvexAnalysis {

namespace {

// As the observables' own file samples them at its default, every tenth iteration.
constexpr int WallWindow = ObservedWallWindow;
constexpr int SampleEvery = 10;
constexpr int BlockLength = ObservedBlockLength;
constexpr int DiffusionLags = ObservedDiffusionLags;

struct TMeasureName {
    const char* Key;
    const char* Caption;
};

// Indexed by the enumerator's value: Z is 4 and finds the fifth row. A row left out would still
// compile, shifting the later names and leaving a null key at the end.
constexpr TMeasureName MeasureNames[MeasureCount] = {
    {"P_wall", "Давление по ударам о стенки"},
    {"P_wall_se", "Погрешность давления по ударам"},
    {"P_virial", "Давление по вириалу"},
    {"P_virial_se", "Погрешность давления по вириалу"},
    {"Z", "Фактор сжимаемости Z"},
    {"Z_se", "Погрешность Z"},
    {"D_msd", "Коэффициент диффузии по СКС"},
    {"D_vacf", "Коэффициент диффузии по автокорреляции скоростей"},
    {"Cv", "Теплоемкость на молекулу, k"},
    {"solid", "Твердые по структуре"},
    {"liquid", "Жидкие по структуре"},
    {"gas", "Газ по структуре"},
};

} // namespace

std::string_view MeasureKey(TMeasure measure) { return MeasureNames[static_cast<int>(measure)].Key; }

std::string_view MeasureCaption(TMeasure measure) { return MeasureNames[static_cast<int>(measure)].Caption; }

bool IsMeasureError(TMeasure measure)
{
    return measure == TMeasure::WallPressureError || measure == TMeasure::VirialPressureError ||
           measure == TMeasure::ZError;
}

TMeasure MeasuredBy(TMeasure measure)
{
    // Each error stands right after its measure: ZError is 5, so 5 - 1 gives 4, which is Z.
    return IsMeasureError(measure) ? static_cast<TMeasure>(static_cast<int>(measure) - 1) : measure;
}

TMeasuredValues::TMeasuredValues() { Value.fill(std::numeric_limits<double>::quiet_NaN()); }

TMeasuringObserver::TMeasuringObserver(std::int32_t firstIteration)
    : firstIteration_(firstIteration), pressure_(WallWindow, SampleEvery, BlockLength), structure_(SampleEvery),
      diffusion_(0, DiffusionLags),
      heat_(SampleEvery), states_{TBlockAverage(BlockLength), TBlockAverage(BlockLength), TBlockAverage(BlockLength)}
{
    // The structure observer gets no start here; IterationDone tests the iteration itself before
    // it takes the counts.
    pressure_.SetStartIteration(firstIteration);
    diffusion_.SetStartIteration(firstIteration);
    heat_.SetStartIteration(firstIteration);
}

void TMeasuringObserver::RunStarted(const MolvexCore::TModel& model)
{
    for (MolvexMain::TRunObserver* observer :
         std::initializer_list<MolvexMain::TRunObserver*>{&pressure_, &structure_, &diffusion_, &heat_})
        observer->RunStarted(model);
    for (TBlockAverage& state : states_) state.Clear();
    firstSupplied_ = 0;
    supplied_ = false;
}

void TMeasuringObserver::IterationDone(const MolvexCore::TModel& model, const MolvexMain::TReadoutValues& readouts)
{
    // The observers go first, because the structural counts read below come from structure_.
    for (MolvexMain::TRunObserver* observer :
         std::initializer_list<MolvexMain::TRunObserver*>{&pressure_, &structure_, &diffusion_, &heat_})
        observer->IterationDone(model, readouts);
    if (model.Iteration >= firstIteration_) {
        const double supplied = static_cast<double>(readouts[MolvexMain::TReadout::SuppliedEnergy]);
        // Energy supplied before this iteration is part of the baseline and does not count. The
        // comparison is exact, and one differing value keeps the heat capacity out of the row
        // until the next RunStarted.
        if (model.Iteration == firstIteration_)
            firstSupplied_ = supplied;
        else if (supplied != firstSupplied_)
            supplied_ = true;
    }
    // The structure observer labels at the iterations it samples; the counts are taken there.
    if (model.Iteration >= firstIteration_ && model.Iteration % SampleEvery == 0)
        for (int s = 0; s < StructuralStateCount; ++s)
            states_[static_cast<std::size_t>(s)].Add(structure_.Count(static_cast<TStructuralState>(s)));
    // A measurement's NaN or overflow must not reach the model's next test of the flags.
    MolvexCore::ClearFloatFaults();
}

TMeasuredValues TMeasuringObserver::Values() const
{
    TMeasuredValues values;
    // Fills a measure and the column after it, so it may be given only a measure whose error
    // follows directly. With no samples both stay NaN.
    const auto mean = [&](const TBlockAverage& average, TMeasure measure) {
        if (average.Samples() == 0) return;
        values[measure] = average.Mean();
        values[static_cast<TMeasure>(static_cast<int>(measure) + 1)] = average.StandardError();
    };
    // Without a hit both wall columns stay NaN, whatever the average holds.
    if (pressure_.HitsSeen() > 0) mean(pressure_.WallPressure(), TMeasure::WallPressure);
    mean(pressure_.VirialPressure(), TMeasure::VirialPressure);
    mean(pressure_.VirialZ(), TMeasure::Z);
    values[TMeasure::DiffusionMsd] = diffusion_.DiffusionMsd();
    values[TMeasure::DiffusionVacf] = diffusion_.DiffusionGreenKubo();
    if (!supplied_) values[TMeasure::HeatCapacity] = heat_.PerMoleculeInK();
    // Indexed by the structural state's number, which runs opposite to the columns: 0 goes to Gas,
    // the last column.
    const TMeasure states[] = {TMeasure::Gas, TMeasure::Liquid, TMeasure::Solid};
    for (int s = 0; s < StructuralStateCount; ++s)
        if (states_[static_cast<std::size_t>(s)].Samples() > 0)
            values[states[s]] = states_[static_cast<std::size_t>(s)].Mean();
    MolvexCore::ClearFloatFaults();
    return values;
}

} // namespace MolvexAnalysis
