/*
 * Turns a run into CSV rows while it goes on and into a text summary at its end. RunStarted resets
 * the averages, hands the model to the observers and writes the header. IterationDone passes each
 * iteration to five observers, then adds a row, a heating point and, from settle_ on, samples for
 * the means when the iteration number is a multiple of every_. Summary only reads what has been
 * gathered, so it needs the run's iterations to have gone before it.
 */
#include "ObservablesCsv.hpp"

#include <cmath>
#include <cstdio>

namespace MolvexAnalysis {

namespace {

constexpr int WallWindow = ObservedWallWindow;
constexpr int BlockLength = ObservedBlockLength;
constexpr int DiffusionLags = ObservedDiffusionLags;
constexpr int ProfileSlabs = 5;

double D(MolvexCore::Real x) { return static_cast<double>(x); }

// The name is padded to ten characters so that the equals signs line up, and an empty unit drops
// its leading blank too. A temperature line reads like "T          = 300 +- 0.5 K (20 samples)".
// snprintf bounds the text to the buffer.
std::string Line(const char* name, const TBlockAverage& average, const char* unit)
{
    char text[160];
    std::snprintf(text, sizeof text, "%-10s = %.6g +- %.2g%s%s (%lld samples)\n", name, average.Mean(),
                  average.StandardError(), *unit ? " " : "", unit, static_cast<long long>(average.Samples()));
    return text;
}

std::string Line(const char* name, double value, const char* unit)
{
    char text[160];
    std::snprintf(text, sizeof text, "%-10s = %.6g%s%s\n", name, value, *unit ? " " : "", unit);
    return text;
}

} // namespace

// An interval below 1 becomes 1, which keeps the modulo in IterationDone from dividing by zero.
// The observers take an int, so the 64-bit interval is capped at 1 << 30 before the cast. every_
// is declared before the observers, so it is already set when their initialisers read it.
TObservablesWriter::TObservablesWriter(std::ostream& out, std::int64_t every, std::int32_t settle)
    : out_(out), format_(TCsvDialect::Standard, '.'), every_(every > 0 ? every : 1), settle_(settle),
      pressure_(WallWindow, static_cast<int>(std::min<std::int64_t>(every_, 1 << 30)), BlockLength),
      structure_(static_cast<int>(std::min<std::int64_t>(every_, 1 << 30))), diffusion_(0, DiffusionLags),
      heat_(static_cast<int>(std::min<std::int64_t>(every_, 1 << 30))),
      barometric_(ProfileSlabs, static_cast<int>(std::min<std::int64_t>(every_, 1 << 30))),
      states_{TBlockAverage(BlockLength), TBlockAverage(BlockLength), TBlockAverage(BlockLength)},
      temperature_(BlockLength), fields_(Keys().size())
{
    // structure_ is given no start iteration: IterationDone itself holds its counts back from
    // states_ until settle_, while the rows show them from the beginning.
    pressure_.SetStartIteration(settle);
    diffusion_.SetStartIteration(settle);
    heat_.SetStartIteration(settle);
    barometric_.SetStartIteration(settle);
}

std::vector<std::string> TObservablesWriter::Keys()
{
    return {"iteration", "time", "T", "P_wall", "P_virial", "Z", "msd", "solid", "liquid", "gas"};
}

void TObservablesWriter::RunStarted(const MolvexCore::TModel& model)
{
    for (TRunObserver* observer :
         std::initializer_list<TRunObserver*>{&pressure_, &structure_, &diffusion_, &heat_, &barometric_})
        observer->RunStarted(model);
    for (TBlockAverage& state : states_) state.Clear();
    temperature_.Clear();
    // Zero stands for "no averaged sample yet"; IterationDone replaces it with the first iteration
    // that counts.
    firstIteration_ = lastIteration_ = 0;
    field_ = model.Gravity != 0;
    supplied_ = false;
    heating_.RunStarted(model);
    // Temperature equivalent of the energy unit U0, kept because Summary has no model to take it
    // from.
    kelvinPerU0_ = D(model.U0) / D(model.Boltzmann);
    out_ << format_.Preamble() << format_.HeaderLine(Keys());
}

void TObservablesWriter::IterationDone(const MolvexCore::TModel& model, const MolvexMain::TReadoutValues& readouts)
{
    // The observers go first and see iterations between rows as well, since the row below reads
    // their latest values.
    for (TRunObserver* observer :
         std::initializer_list<TRunObserver*>{&pressure_, &structure_, &diffusion_, &heat_, &barometric_})
        observer->IterationDone(model, readouts);
    if (model.Iteration % every_ != 0) return;
    const double kinetic = KineticEnergy(model);
    // Kinetic energy per molecule over Boltzmann's constant, that is E = N k T, the equipartition
    // result for two translational degrees of freedom.
    const double temperature = kinetic / (MolvexCore::MoleculeCount * D(model.Boltzmann));
    // With every_ = 100 and settle_ = 250, iterations 100 and 200 give rows only, and the means
    // begin at 300.
    if (model.Iteration >= settle_) {
        if (firstIteration_ == 0) firstIteration_ = model.Iteration;
        lastIteration_ = model.Iteration;
        temperature_.Add(temperature);
        for (int s = 0; s < StructuralStateCount; ++s)
            states_[s].Add(structure_.Count(static_cast<TStructuralState>(s)));
    }
    // Latched for the rest of the run: one row with a supply is enough, even if the reading
    // returns to zero later.
    if (readouts[MolvexMain::TReadout::SuppliedEnergy] != 0) supplied_ = true;
    // Added before settle_ too, as the curve covers the whole run. The counts go in the order gas,
    // liquid, solid, unlike the row's columns.
    heating_.Add(static_cast<double>(readouts[MolvexMain::TReadout::SuppliedEnergy]), temperature,
                 {structure_.Count(TStructuralState::Gas), structure_.Count(TStructuralState::Liquid),
                  structure_.Count(TStructuralState::Solid)});
    // The positions here must match the order of Keys(), which also sets the size of fields_; a
    // new column needs a change in both.
    fields_[0] = std::to_string(model.Iteration);
    fields_[1] = format_.Number(model.ModelTime);
    fields_[2] = format_.Number(temperature);
    fields_[3] = format_.Number(pressure_.LastWallPressure());
    fields_[4] = format_.Number(pressure_.LastVirialPressure());
    fields_[5] = format_.Number(pressure_.LastVirialZ());
    fields_[6] = format_.Number(diffusion_.MsdFromStart());
    fields_[7] = std::to_string(structure_.Count(TStructuralState::Solid));
    fields_[8] = std::to_string(structure_.Count(TStructuralState::Liquid));
    fields_[9] = std::to_string(structure_.Count(TStructuralState::Gas));
    out_ << format_.DataLine(fields_);
}

std::string TObservablesWriter::Summary() const
{
    std::string text = "observables: means over iterations " + std::to_string(firstIteration_) + " to " +
                       std::to_string(lastIteration_) + ", errors from block means (nan: too few blocks)\n";
    text += Line("T", temperature_, "K");
    // Without a hit, the two wall lines say so in words instead of showing a figure that rests on
    // no data.
    const bool hits = pressure_.HitsSeen() > 0;
    text += hits ? Line("P_wall", pressure_.WallPressure(), "dyn/cm") : "P_wall     = none: no molecule hit a wall\n";
    text += Line("P_virial", pressure_.VirialPressure(), "dyn/cm");
    text += hits ? Line("Z_wall", pressure_.WallZ(), "") : "Z_wall     = none: no molecule hit a wall\n";
    text += Line("Z_virial", pressure_.VirialZ(), "");
    text += Line("wall_hits", static_cast<double>(pressure_.HitsSeen()), "");
    text += Line("D_msd", diffusion_.DiffusionMsd(), "cm^2/s");
    text += Line("D_vacf", diffusion_.DiffusionGreenKubo(), "cm^2/s");
    text += Line("Cv", heat_.PerMoleculeInK(), "N k");
    if (supplied_) {
        // Takes off the newline that Line put at the end, so that the remark lands on the Cv line
        // itself.
        text.pop_back();
        text += " (not an isolated run: the walls exchanged energy, so this is no heat capacity)\n";
    }
    text += Line("solid", states_[static_cast<int>(TStructuralState::Solid)], "molecules");
    text += Line("liquid", states_[static_cast<int>(TStructuralState::Liquid)], "molecules");
    text += Line("gas", states_[static_cast<int>(TStructuralState::Gas)], "molecules");
    if (field_) {
        text += "slabs, top to bottom: measured / barometric\n";
        for (int s = 0; s < barometric_.Slabs(); ++s) {
            char line[80];
            std::snprintf(line, sizeof line, "slab_%d    = %.1f / %.1f molecules\n", s + 1, barometric_.Measured(s),
                          barometric_.Predicted(s));
            text += line;
        }
    }
    // The transition is looked for only when there are enough points for MinimumSideBins on both
    // sides and two more between them; shorter curves add nothing to the text.
    if (const std::vector<THeatingPoint> points = heating_.Points(); points.size() >= 2 * MinimumSideBins + 2)
        text += HeatingSummary(FindTransition(points), kelvinPerU0_);
    return text;
}

} // namespace MolvexAnalysis
