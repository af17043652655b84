// What the help tells a student about a run, measured on fixed-seed runs without a window: the
// numbers the help quotes hold, within the spread a short run allows.
#include "HeadlessRun.hpp"
#include "TestRows.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using MolvexCore::MoleculeCount;
using MolvexCore::Real;
using MolvexCore::TModel;
using MolvexMain::TModelParameters;
using MolvexMain::TReadout;
using MolvexMain::TReadoutValues;

TModelParameters BaseStep(int method)
{
    TModelParameters parameters = MolvexMain::DefaultParameters();
    parameters.StepKind = 0;
    parameters.Method = method;
    return parameters;
}

// The total energy readout of every iteration.
std::vector<Real> TotalEnergies(const TModelParameters& parameters, std::int32_t iterations)
{
    std::vector<Real> energies;
    THeadlessRun(parameters, 1).Run(iterations, [&](const TModel&, const TReadoutValues& readouts) {
        energies.push_back(readouts[TReadout::TotalE]);
    });
    return energies;
}

Real LargestDeparture(const std::vector<Real>& energies)
{
    Real largest = 0;
    for (const Real e : energies) largest = std::max(largest, std::fabs(e - energies.front()));
    return largest;
}

// The second-order Runge-Kutta method, as the model defines it, is velocity Verlet written
// another way: one force pass a step, and results that differ from Verlet's only by rounding.
TEST(HelpClaims, RungeKuttaIsVerletUpToRounding)
{
    const std::vector<Real> verlet = TotalEnergies(BaseStep(0), 2000);
    const std::vector<Real> rungeKutta = TotalEnergies(BaseStep(1), 2000);
    ASSERT_EQ(verlet.size(), rungeKutta.size());
    Real apart = 0;
    for (std::size_t k = 0; k < verlet.size(); ++k) apart = std::max(apart, std::fabs(verlet[k] - rungeKutta[k]));
    const Real drift = LargestDeparture(verlet);
    EXPECT_GT(drift, 0);
    EXPECT_LT(apart, drift * 1e-9L) << "drift " << static_cast<double>(drift) << ", apart "
                                    << static_cast<double>(apart);
}

// Euler's method here is semi-implicit: its energy error is first order and large, but it swings
// instead of growing.
TEST(HelpClaims, EulerEnergyErrorSwingsWithoutGrowing)
{
    const std::vector<Real> euler = TotalEnergies(BaseStep(2), 6000);
    const std::vector<Real> verlet = TotalEnergies(BaseStep(0), 3000);
    const std::size_t half = euler.size() / 2;
    Real first = 0, second = 0;
    for (std::size_t k = 0; k < euler.size(); ++k)
        (k < half ? first : second) = std::max(k < half ? first : second, std::fabs(euler[k] - euler.front()));
    EXPECT_LE(second, first) << "first half " << static_cast<double>(first) << ", second "
                             << static_cast<double>(second);
    // First order against second: over the same first half its error is far larger than Verlet's.
    EXPECT_GT(first, 10 * LargestDeparture(verlet));
}

// The colouring selects molecules by speed at each instant: in a gas far above the critical
// point the "liquid" ones are the slowest few, at a temperature far below the whole system's,
// and hardly changing with it.
struct TPhaseRow {
    const char* name;
    Real startEk; // U0 per molecule
};
using TestRows::PrintTo;
class LiquidTemperature : public testing::TestWithParam<TPhaseRow> {};

TEST_P(LiquidTemperature, IsASelectionOfTheSlowestMolecules)
{
    TModelParameters parameters = MolvexMain::DefaultParameters();
    parameters.StartEk = GetParam().startEk;
    double liquid = 0, liquidEnergy = 0, gas = 0, gasEnergy = 0, total = 0;
    int samples = 0;
    THeadlessRun(parameters, 1).Run(3000, [&](const TModel& model, const TReadoutValues& readouts) {
        // Past the start, when every molecule had the same speed.
        if (model.Iteration < 1000 || model.Iteration % 10 != 0) return;
        const double n = static_cast<double>(readouts[TReadout::LiquidCount]);
        liquid += n;
        liquidEnergy += n * static_cast<double>(readouts[TReadout::LiquidTemperature]);
        gas += 100 - n;
        gasEnergy += (100 - n) * static_cast<double>(readouts[TReadout::GasTemperature]);
        total += static_cast<double>(readouts[TReadout::Temperature]);
        ++samples;
    });
    ASSERT_GT(liquid, 0);
    const double liquidT = liquidEnergy / liquid, gasT = gasEnergy / gas, wholeT = total / samples;
    EXPECT_LT(liquidT, 35) << "whole system at " << wholeT << " K";
    EXPECT_LT(liquidT, wholeT / 3);
    EXPECT_GT(gasT, wholeT);
    EXPECT_LT(liquid / samples, 15) << "molecules counted as liquid, of 100";
}

const TPhaseRow PhaseRows[] = {
    {"half_the_default_energy", 0.5L},
    {"default_energy", 1.0L},
    {"twice_the_default_energy", 2.0L},
};
INSTANTIATE_TEST_SUITE_P(StartEnergies, LiquidTemperature, testing::ValuesIn(PhaseRows), TestRows::RowName);

// "Полная энергия" is kinetic plus pair energy: in a strong field it changes as the molecules
// fall, and adding the field's energy -m g y makes it constant again.
TEST(HelpClaims, FieldEnergyIsLeftOutOfTheTotal)
{
    TModelParameters parameters = MolvexMain::DefaultParameters();
    parameters.Gravity = 5e13L;
    parameters.StartEk = 0.1L;
    std::vector<Real> shown, withField;
    Real field = 0;
    bool measured = false;
    THeadlessRun(parameters, 1).Run(3000, [&](const TModel& model, const TReadoutValues& readouts) {
        // The readouts measure the positions the previous iteration left.
        if (measured) {
            shown.push_back(readouts[TReadout::TotalE]);
            withField.push_back(readouts[TReadout::TotalE] + field);
        }
        field = 0;
        for (int i = 1; i <= MoleculeCount; ++i) field -= model.Mass * model.Gravity * model.Molecules[i].Cur.Y;
        field /= model.U0 * MoleculeCount;
        measured = true;
    });
    EXPECT_GT(shown.back() - shown.front(), 1e-3L);
    EXPECT_LT(LargestDeparture(withField), LargestDeparture(shown) * 1e-3L);
}

// "Давление на стенки" counts every hit since the start: 0 until the first, then an average over
// the whole run, which keeps climbing after a heating has ended and the temperature holds.
TEST(HelpClaims, WallPressureAveragesSinceTheStart)
{
    TModelParameters parameters = MolvexMain::DefaultParameters();
    parameters.VesselSize = 5e-7L;
    parameters.StartEk = 2;
    parameters.DeltaEk = 1;
    parameters.MaxEl = 3;
    bool zeroBeforeHits = true;
    int heatingEnded = 0;
    Real endedT = 0, endedPressure = 0, lastT = 0, lastPressure = 0;
    THeadlessRun(parameters, 1).Run(6000, [&](const TModel& model, const TReadoutValues& readouts) {
        lastT = readouts[TReadout::Temperature];
        lastPressure = readouts[TReadout::WallPressure];
        if (model.WallHits == 0 && lastPressure != 0) zeroBeforeHits = false;
        if (heatingEnded == 0 && model.DeltaEk == 0) {
            heatingEnded = model.Iteration;
            endedT = lastT;
            endedPressure = lastPressure;
        }
    });
    EXPECT_TRUE(zeroBeforeHits);
    ASSERT_GT(heatingEnded, 0);
    ASSERT_LT(heatingEnded, 5500);
    EXPECT_LT(std::fabs(lastT / endedT - 1), 0.05L)
        << "T " << static_cast<double>(endedT) << " -> " << static_cast<double>(lastT);
    EXPECT_GT((lastPressure / lastT) / (endedPressure / endedT), 1.05L)
        << "pressure " << static_cast<double>(endedPressure) << " -> " << static_cast<double>(lastPressure);
}

// Every molecule starts at one speed, Vx uniform in [-w, w] and Vy = +-sqrt(w^2 - Vx^2): the
// directions crowd towards +-y. Uniform directions would put half of them nearer to y than to
// x; this set-up puts 1/sqrt(2) of them there.
TEST(HelpClaims, StartDirectionsCrowdTowardsTheVertical)
{
    int nearerY = 0, all = 0;
    for (std::uint32_t seed = 1; seed <= 10; ++seed) {
        const THeadlessRun run(MolvexMain::DefaultParameters(), seed);
        for (int i = 1; i <= MoleculeCount; ++i) {
            const MolvexCore::TMoleculeState& s = run.Model().Molecules[i].Cur;
            nearerY += std::fabs(s.Vy) > std::fabs(s.Vx) ? 1 : 0;
            ++all;
        }
    }
    EXPECT_GT(static_cast<double>(nearerY) / all, 0.65);
}

Real PairEnergyPerMolecule(const TModel& model, const std::vector<Real>& x, const std::vector<Real>& y)
{
    Real sum = 0;
    for (std::size_t i = 0; i < x.size(); ++i)
        for (std::size_t j = i + 1; j < x.size(); ++j) sum += model.PairPotential(std::hypot(x[j] - x[i], y[j] - y[i]));
    return sum / (model.U0 * static_cast<Real>(x.size()));
}

int SixfoldCoordinated(const TModel& model)
{
    int sixfold = 0;
    for (int i = 1; i <= MoleculeCount; ++i) {
        int neighbours = 0;
        for (int j = 1; j <= MoleculeCount; ++j) {
            const Real dx = model.Molecules[j].Cur.X - model.Molecules[i].Cur.X;
            const Real dy = model.Molecules[j].Cur.Y - model.Molecules[i].Cur.Y;
            neighbours += j != i && std::hypot(dx, dy) < 1.35L * model.R0 ? 1 : 0;
        }
        sixfold += neighbours == 6 ? 1 : 0;
    }
    return sixfold;
}

// The hexagonal start is a block in the middle of the vessel with neighbours R0 apart, 10 %
// closer than the pair's minimum at 2^(1/6) R0: it stores over half a U0 per molecule, and melts.
TEST(HelpClaims, HexagonalBlockIsCompressedAndMelts)
{
    TModelParameters parameters = MolvexMain::DefaultParameters();
    parameters.FormKind = 1;
    int startSixfold = 0, endSixfold = 0;
    const THeadlessRun start(parameters, 1);
    const TModel& model = start.Model();
    std::vector<Real> x, y;
    Real cx = 0, cy = 0;
    for (int i = 1; i <= MoleculeCount; ++i) {
        x.push_back(model.Molecules[i].Cur.X);
        y.push_back(model.Molecules[i].Cur.Y);
        cx += x.back() / MoleculeCount;
        cy += y.back() / MoleculeCount;
    }
    EXPECT_LT(std::hypot(cx / model.VesselSize - 0.5L, cy / model.VesselSize - 0.5L), 0.05L);

    const Real stretch = std::pow(2.0L, 1.0L / 6);
    std::vector<Real> relaxedX, relaxedY;
    for (std::size_t k = 0; k < x.size(); ++k) {
        relaxedX.push_back(cx + (x[k] - cx) * stretch);
        relaxedY.push_back(cy + (y[k] - cy) * stretch);
    }
    const Real stored = PairEnergyPerMolecule(model, x, y) - PairEnergyPerMolecule(model, relaxedX, relaxedY);
    EXPECT_NEAR(static_cast<double>(stored), 0.59, 0.03);

    startSixfold = SixfoldCoordinated(model);
    THeadlessRun(parameters, 1).Run(2500, [&](const TModel& m, const TReadoutValues&) {
        if (m.Iteration == 2500) endSixfold = SixfoldCoordinated(m);
    });
    EXPECT_EQ(startSixfold, 64);
    EXPECT_LT(endSixfold, 16);
}

} // namespace
