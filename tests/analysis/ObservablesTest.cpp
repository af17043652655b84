// The measured physics against known results: exact sums on hand-made configurations, and
// fixed-seed runs short enough for the sanitizer builds, with margins the measured values keep.
#include "Observables.hpp"
#include "FloatFault.hpp"
#include "ModelParameters.hpp"
#include "Preset.hpp"
#include "RunEngine.hpp"
#include "TestRows.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace MolvexAnalysis;
using MolvexCore::MoleculeCount;
using MolvexCore::TModel;
using TestRows::PrintTo;

MolvexMain::TModelParameters PresetParameters(const std::string& stem)
{
    return ReadPreset(std::string(MOLVEX_PRESETS) + "/" + stem + ".preset").Parameters;
}

// The observers fed by one engine, and a callback after each iteration for the test's own looks.
class TObservedRun final : public MolvexMain::TRunObserver {
public:
    TObservedRun(const MolvexMain::TModelParameters& parameters, std::initializer_list<TRunObserver*> observers)
        : observers_(observers)
    {
        engine_.SetParameters(parameters);
        engine_.AddObserver(*this);
    }
    void Run(std::uint32_t seed, int iterations)
    {
        engine_.Begin(seed);
        for (int k = 0; k < iterations; ++k) engine_.RunIteration();
    }
    void RunStarted(const TModel& model) override
    {
        for (TRunObserver* observer : observers_) observer->RunStarted(model);
    }
    void IterationDone(const TModel& model, const MolvexMain::TReadoutValues& readouts) override
    {
        for (TRunObserver* observer : observers_) observer->IterationDone(model, readouts);
        if (each) each(model);
        MolvexCore::ClearFloatFaults();
    }
    const TModel& Model() const { return engine_.Model(); }
    std::function<void(const TModel&)> each;

private:
    std::vector<TRunObserver*> observers_;
    MolvexMain::TRunEngine engine_;
};

// A model at rest in a unit vessel, every molecule in the middle unless a test moves it.
std::unique_ptr<TModel> QuietModel()
{
    auto model = std::make_unique<TModel>();
    model->VesselSize = 1;
    model->Mass = 2;
    model->R0 = 0.01L;
    model->U0 = 1;
    model->Boltzmann = 1;
    for (int i = 1; i <= MoleculeCount; ++i) {
        auto& m = model->Molecules[i];
        m.Cur.X = m.Next.X = 0.5L;
        m.Cur.Y = m.Next.Y = 0.5L;
    }
    return model;
}

struct TBlockRow {
    const char* name;
    std::vector<double> values;
    int blockLength;
    double mean;
    double error; // NaN: none yet
};

class BlockAverage : public testing::TestWithParam<TBlockRow> {};

TEST_P(BlockAverage, MeanAndErrorOfBlockMeans)
{
    const TBlockRow& row = GetParam();
    TBlockAverage average(row.blockLength);
    for (const double value : row.values) average.Add(value);
    EXPECT_DOUBLE_EQ(average.Mean(), row.mean);
    if (std::isnan(row.error))
        EXPECT_TRUE(std::isnan(average.StandardError()));
    else
        EXPECT_NEAR(average.StandardError(), row.error, 1e-12);
}

const double None = std::nan("");
const TBlockRow BlockRows[] = {
    // Block means 1 and 3: standard deviation sqrt(2), over sqrt(2) blocks.
    {"TwoBlocks", {0, 2, 2, 4}, 2, 2, 1},
    {"Constant", {5, 5, 5, 5, 5, 5}, 2, 5, 0},
    {"UnfinishedBlockInTheMeanOnly", {1, 3, 2}, 1, 2, 0.5773502691896258},
    {"OneBlockHasNoError", {1, 2, 3}, 3, 2, None},
    {"NotFiniteIsLeftOut", {1, std::nan(""), INFINITY, 3}, 1, 2, 1},
    {"Nothing", {}, 4, 0, None},
};
INSTANTIATE_TEST_SUITE_P(Rows, BlockAverage, testing::ValuesIn(BlockRows), TestRows::RowName);

TEST(BlockAverageWeights, DurationWeighsTheMean)
{
    TBlockAverage average(1);
    average.Add(1, 3);
    average.Add(5, 1);
    EXPECT_DOUBLE_EQ(average.Mean(), 2);
}

// One molecule's state as the walls found it (Next) and as they left it (Cur).
struct THitRow {
    const char* name;
    double x, y, vx, vy; // before the walls
    double deltaEk;
    int hits;
    double impulse; // expected, mass 2
};

class WallHits : public testing::TestWithParam<THitRow> {};

TEST_P(WallHits, MomentumOfTheReflection)
{
    const THitRow& row = GetParam();
    auto model = QuietModel();
    model->DeltaEk = row.deltaEk;
    auto& s = model->Molecules[7].Next;
    s.X = row.x;
    s.Y = row.y;
    s.Vx = row.vx;
    s.Vy = row.vy;
    TPressureObserver pressure(1, 1);
    pressure.RunStarted(*model);
    // The walls reached the cap during the iteration: the hit still had the supply.
    model->DeltaEk = 0;
    model->ModelTime = 0.5L;
    model->Iteration = 1;
    pressure.IterationDone(*model, {});
    EXPECT_EQ(pressure.HitsSeen(), row.hits);
    // Over a window of 0.5 and the perimeter 4.
    EXPECT_NEAR(pressure.LastWallPressure(), row.impulse / 2, 1e-12);
}

const double K = std::sqrt(1.5); // the reversal factor at DeltaEk = 0.5
const THitRow HitRows[] = {
    {"RightWall", 1.01, 0.5, 3, 1, 0, 1, 2 * 2 * 3},
    {"LeftWall", -0.01, 0.5, -3, 1, 0, 1, 2 * 2 * 3},
    {"Floor", 0.5, 1.0, 1, 4, 0, 1, 2 * 2 * 4},
    {"Ceiling", 0.5, -0.2, 1, -4, 0, 1, 2 * 2 * 4},
    {"Inside", 0.99, 0.01, 3, -4, 0, 0, 0},
    {"Corner", 1.01, 1.01, 3, 1, 0, 2, 2 * 2 * 3 + 2 * 2 * 1},
    {"WallSupply", 1.01, 0.5, 3, 1, 0.5, 1, (1 + K) * 2 * 3},
    {"CornerWithSupply", 1.01, 1.01, 3, 1, 0.5, 2, (1 + K) * 2 * 3 + (1 + K) * 2 * K * 1},
    {"Escaped", 2.5, 0.5, 3, 1, 0, 0, 0},
};
INSTANTIATE_TEST_SUITE_P(Rows, WallHits, testing::ValuesIn(HitRows), TestRows::RowName);

// Molecules 1000 R0 apart but for one pair: the virial is that pair's r F(r) / 2.
TEST(PairVirial, OnePairAgainstTheLaw)
{
    for (const double r : {0.9, 1.0, std::pow(2.0, 1.0 / 6), 1.5}) {
        SCOPED_TRACE(r);
        auto model = QuietModel();
        model->R0 = 1e-3L;
        model->VesselSize = 100;
        for (int i = 1; i <= MoleculeCount; ++i) {
            model->Molecules[i].Cur.X = (i % 10) * 10 + 1;
            model->Molecules[i].Cur.Y = (i / 10) * 10 + 1;
        }
        model->Molecules[2].Cur.X = model->Molecules[1].Cur.X + model->R0 * r;
        model->Molecules[2].Cur.Y = model->Molecules[1].Cur.Y;
        const double expected = static_cast<double>(model->PairForce(model->R0 * r) * model->R0 * r) / 2;
        EXPECT_NEAR(PairVirial(*model), expected, 1e-9); // of U0
    }
}

// The default gas at a fixed step of 2e-14 s, four times the adaptive one, so that a short run
// sees some 400 wall hits; its start state is the default one. Seed 1, 8,000 iterations, the
// first 2,000 left to settle.
MolvexMain::TModelParameters DefaultGasAtFixedStep()
{
    MolvexMain::TModelParameters parameters = MolvexCore::DefaultParameters();
    parameters.StepKind = 0;
    parameters.BaseTimeStep = 2e-14L;
    return parameters;
}
constexpr int DefaultGasIterations = 8000;
constexpr int Settle = 2000;

// Measured Z 1.18 by the virial (the second virial coefficient of the 12-6 law at this
// temperature predicts 1.143; the higher terms add to it at rho R0^2 = 0.16), and the wall's
// pressure equal to the virial's, 3.4 dyn/cm, within their errors.
TEST(DefaultGas, PressureFromWallsAndVirial)
{
    TPressureObserver pressure(200, 10, 5);
    pressure.SetStartIteration(Settle);
    TObservedRun run(DefaultGasAtFixedStep(), {&pressure});
    run.Run(1, DefaultGasIterations);
    EXPECT_EQ(pressure.HitsSeen(), run.Model().WallHits);

    const TBlockAverage& z = pressure.VirialZ();
    SCOPED_TRACE("Z " + std::to_string(z.Mean()) + " +- " + std::to_string(z.StandardError()));
    EXPECT_NEAR(z.Mean(), 1.19, 0.04);
    EXPECT_GT(z.Mean(), 1.143);
    EXPECT_LT(z.StandardError(), 0.02);

    const TBlockAverage& wall = pressure.WallPressure();
    const TBlockAverage& virial = pressure.VirialPressure();
    SCOPED_TRACE("wall " + std::to_string(wall.Mean()) + " +- " + std::to_string(wall.StandardError()) + ", virial " +
                 std::to_string(virial.Mean()) + " +- " + std::to_string(virial.StandardError()));
    ASSERT_GE(wall.Blocks(), 4);
    const double combined = std::hypot(wall.StandardError(), virial.StandardError());
    EXPECT_LT(std::fabs(wall.Mean() - virial.Mean()), 2 * combined);
    // An error so wide that anything agrees would say nothing.
    EXPECT_LT(wall.StandardError(), 0.15 * wall.Mean());
    EXPECT_NEAR(pressure.WallZ().Mean(), z.Mean(), 2 * pressure.WallZ().StandardError());
}

// Counted pairs over those of exp(-U/kT) times the vessel's ideal count, over [from, to) R0.
double BoltzmannRatio(const TPairDistribution& g, const TModel& model, double temperature, double from, double to)
{
    const double kt = static_cast<double>(model.Boltzmann) * temperature;
    double expected = 0, counted = 0;
    for (int b = 0; b < g.Bins(); ++b) {
        const double r = g.BinCentre(b);
        if (r < from || r >= to) continue;
        const double u = static_cast<double>(model.PairPotential(model.R0 * r));
        expected += std::exp(-u / kt) * g.Ideal(r - g.BinWidth() / 2, r + g.BinWidth() / 2);
        counted += g.Counted(r - g.BinWidth() / 2, r + g.BinWidth() / 2);
    }
    MolvexCore::ClearFloatFaults();
    return counted / expected;
}

// Far apart, the vessel's normalisation must give 1, and the core keeps pairs apart; hardly a
// molecule of the gas counts as condensed (measured 1.2 of 100).
TEST(DefaultGas, PairsAndStructure)
{
    TPairDistribution g(8, 0.02, 10);
    THeatCapacityObserver heat(10);
    TStructureObserver structure(10);
    g.SetStartIteration(Settle);
    heat.SetStartIteration(Settle);
    TObservedRun run(DefaultGasAtFixedStep(), {&g, &heat, &structure});
    double condensed = 0;
    int samples = 0;
    run.each = [&](const TModel& model) {
        if (model.Iteration < Settle || model.Iteration % 10 != 0) return;
        condensed += MoleculeCount - structure.Count(TStructuralState::Gas);
        ++samples;
    };
    run.Run(1, DefaultGasIterations);
    EXPECT_NEAR(g.Counted(4, 8) / g.Ideal(4, 8), 1, 0.03);
    EXPECT_LT(g.G(static_cast<int>(0.8 / g.BinWidth())), 0.01);
    // At rho R0^2 = 0.16 the neighbours' crowding raises the contact value above a lone pair's.
    EXPECT_GT(BoltzmannRatio(g, run.Model(), heat.MeanTemperature(), 0.9, 1.0), 1.05);
    ASSERT_GT(samples, 0);
    EXPECT_LE(condensed / samples, 2.0);
}

// A quarter of the default density: where the pair repels, its Boltzmann factor sets g. (In the
// well, g also counts bound pairs, which only three-body collisions make; a short run of a
// dilute gas is short of them.)
TEST(DiluteGas, PairDistributionIsTheBoltzmannFactor)
{
    MolvexMain::TModelParameters parameters = MolvexCore::DefaultParameters();
    parameters.VesselSize = 2e-6L;
    parameters.StepKind = 0;
    parameters.BaseTimeStep = 2e-14L;
    TPairDistribution g(8, 0.02, 5);
    THeatCapacityObserver heat(10);
    g.SetStartIteration(1000);
    heat.SetStartIteration(1000);
    TObservedRun run(parameters, {&g, &heat});
    run.Run(1, 8000);
    const double ratio = BoltzmannRatio(g, run.Model(), heat.MeanTemperature(), 0.9, 1.0);
    EXPECT_NEAR(ratio, 1, 0.1);
    EXPECT_NEAR(g.Counted(4, 8) / g.Ideal(4, 8), 1, 0.05);
}

// Measured D 5.6e-4 cm^2/s both ways, Cv 1.03 N k.
TEST(DefaultGas, DiffusionAndHeatCapacity)
{
    TDiffusionObserver diffusion(20 * 2e-14, 300);
    THeatCapacityObserver heat(10);
    diffusion.SetStartIteration(Settle);
    heat.SetStartIteration(Settle);
    TObservedRun run(DefaultGasAtFixedStep(), {&diffusion, &heat});
    run.Run(1, DefaultGasIterations);
    const double msd = diffusion.DiffusionMsd();
    const double greenKubo = diffusion.DiffusionGreenKubo();
    SCOPED_TRACE("D by MSD " + std::to_string(msd) + ", Green-Kubo " + std::to_string(greenKubo));
    EXPECT_NEAR(msd / greenKubo, 1, 0.15);
    EXPECT_NEAR(greenKubo, 5.6e-4, 1.5e-4);
    EXPECT_NEAR(heat.PerMoleculeInK(), 1.0, 0.1);
    // The line drawn for it lies on the MSD where it was fitted, below the origin: the ballistic
    // start lags behind the diffusive line.
    const TDiffusionObserver::TMsdLine line = diffusion.MsdLine();
    ASSERT_TRUE(line.Found);
    EXPECT_LT(line.Intercept, 0);
    EXPECT_LT(line.From, line.To);
    for (int lag = 1; lag < diffusion.Lags(); ++lag) {
        const double t = diffusion.LagTime(lag);
        if (t < line.From || t > line.To) continue;
        EXPECT_NEAR(line.Intercept + line.Slope * t, diffusion.Msd(lag), 0.1 * diffusion.Msd(lag)) << t;
    }
}

// The rarefied preset: 100 R0 wide, 400 K. Its walls see few hits in a short run, so the wall's
// Z is held only to its own error; the virial's is far more precise.
TEST(RarefiedGas, IdealGasLimit)
{
    TPressureObserver pressure(200, 10, 5);
    THeatCapacityObserver heat(10);
    pressure.SetStartIteration(1000);
    heat.SetStartIteration(1000);
    TObservedRun run(PresetParameters("1-rarefied-gas"), {&pressure, &heat});
    run.Run(1, 6000);
    const TBlockAverage& virialZ = pressure.VirialZ();
    EXPECT_NEAR(virialZ.Mean(), 1, 0.03);
    EXPECT_GT(virialZ.Mean(), 1); // attraction is weak at 400 K: the core wins
    const TBlockAverage& wallZ = pressure.WallZ();
    EXPECT_NEAR(wallZ.Mean(), 1, 2.5 * wallZ.StandardError());
    EXPECT_NEAR(heat.PerMoleculeInK(), 1.0, 0.02);
}

// A 10 x 10 hexagonal patch at the pair minimum's spacing, in a vessel it leaves room in.
TEST(StructuralStates, IntactHexagonalPatchIsSolid)
{
    auto model = QuietModel();
    model->R0 = 4e-8L;
    model->VesselSize = 1e-6L;
    const double a = std::pow(2.0, 1.0 / 6) * 4e-8;
    for (int r = 0; r < 10; ++r)
        for (int c = 1; c <= 10; ++c) {
            auto& s = model->Molecules[10 * r + c].Cur;
            s.X = 1e-7 + c * a + (r % 2) * a / 2;
            s.Y = 1e-7 + r * a * std::sqrt(3.0) / 2;
        }
    std::array<TStructuralState, MoleculeCount> labels{};
    const auto counts = LabelStates(*model, labels);
    EXPECT_GE(counts[static_cast<int>(TStructuralState::Solid)], 95);
    EXPECT_EQ(counts[static_cast<int>(TStructuralState::Liquid)], 0);
    // The two corners with two neighbours each.
    EXPECT_EQ(labels[0], TStructuralState::Gas);
}

// The compressed hexagonal start stores 0.6 U0 a molecule; released, it heats to some 60 K and
// melts: measured 98 solid at 1,000 iterations, 20 solid and 51 liquid at 5,000.
TEST(StructuralStates, CompressedCrystalMelts)
{
    TStructureObserver structure(100);
    TObservedRun run(PresetParameters("4-hexagonal-crystal"), {&structure});
    int solidEarly = 0;
    run.each = [&](const TModel& model) {
        if (model.Iteration == 1000) solidEarly = structure.Count(TStructuralState::Solid);
    };
    run.Run(1, 5000);
    EXPECT_GE(solidEarly, 95);
    EXPECT_GT(structure.Count(TStructuralState::Liquid), 2 * structure.Count(TStructuralState::Solid));
}

// In a field of g along +Y at temperature T the slabs hold n(y) ~ exp(m g y / kT).
TEST(Barometric, PredictionIsTheIsothermalAtmosphere)
{
    auto model = QuietModel();
    model->Gravity = 3;
    model->Mass = 2;
    // All at rest but one: kinetic energy 100 = N kT, so the scale height kT / (m g) is 1/6 of
    // the vessel.
    model->Molecules[1].Cur.Vx = 10;
    TBarometricObserver barometric(4, 1);
    barometric.RunStarted(*model);
    model->Iteration = 1;
    barometric.IterationDone(*model, {});
    EXPECT_NEAR(barometric.MeanTemperature(), 1, 1e-12);
    double total = 0;
    for (int s = 0; s < 4; ++s) total += barometric.Predicted(s);
    EXPECT_NEAR(total, MoleculeCount, 1e-9);
    EXPECT_NEAR(barometric.Predicted(3) / barometric.Predicted(2), std::exp(6.0 / 4), 1e-9);
    EXPECT_EQ(barometric.Measured(2), MoleculeCount); // all at y = 0.5, the third slab from the top
}

} // namespace
