// Changes during a run, applied by the engine before their iterations: walls at a temperature
// bring a gas to it and book what they exchange, a reversal retraces a reversible run, and the
// events recorded from commands replay a run bit for bit. Fixed seeds, no window.
#include "HeadlessRun.hpp"
#include "ModelTesting.hpp"
#include "Readouts.hpp"
#include "TestRows.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

using MolvexCore::Real;
using MolvexMain::TModelParameters;
using MolvexMain::TReadout;
using MolvexMain::TRunEvent;
using MolvexMain::TRunEventKind;
using TestRows::PrintTo;

TRunEvent WallTemperature(std::int32_t iteration, Real kelvin)
{
    return {iteration, TRunEventKind::WallTemperature, kelvin, 0, 0};
}

struct RelaxCase {
    const char* name;
    Real wallTemperature;
};

class GasAtThermalWalls : public testing::TestWithParam<RelaxCase> {};

// After some 20 wall hits a molecule, the mean temperature is the walls' within its error, and
// the spread of the instantaneous one is the canonical T / sqrt(N) of N molecules in two
// dimensions (the total kinetic energy a Gamma variate of shape N).
TEST_P(GasAtThermalWalls, RelaxesToTheWallTemperature)
{
    const Real wall = GetParam().wallTemperature;
    THeadlessRun run(IsolatedGas(), 3, {WallTemperature(1, wall)});
    run.Run(2000);
    Real sum = 0, sumSqr = 0;
    int count = 0;
    run.Run(6000, [&](const MolvexCore::TModel&, const MolvexMain::TReadoutValues& readouts) {
        const Real t = readouts[TReadout::Temperature];
        sum += t;
        sumSqr += t * t;
        ++count;
    });
    const Real mean = sum / count;
    const Real spread = std::sqrt(sumSqr / count - mean * mean);
    std::printf("walls at %.0Lf K: mean %.2Lf K (%+.2Lf %%), spread %.2Lf %% (canonical 10 %%), %d hits\n", wall, mean,
                100 * (mean / wall - 1), 100 * spread / wall, static_cast<int>(run.Model().WallHits));
    EXPECT_NEAR(mean / wall, 1, 0.03L);
    EXPECT_NEAR(spread / wall, 0.1L, 0.03L);
}

INSTANTIATE_TEST_SUITE_P(Temperatures, GasAtThermalWalls,
                         testing::Values(RelaxCase{"Heated", 400}, RelaxCase{"Cooled", 100}), TestRows::RowName);

// An interacting dilute gas on the adaptive step, heated from 200 K: the change of the total
// energy is what the walls booked, but for the integrator's own drift.
TEST(ThermalWallEnergy, BookedEnergyEqualsTheChangeOfTotalEnergy)
{
    TModelParameters p = MolvexMain::DefaultParameters();
    p.R0 = 1e-8L;
    p.BaseTimeStep = 1e-13L;
    THeadlessRun run(p, 3, {WallTemperature(1, 400)});
    Real firstEnergy = 0, lastEnergy = 0, bookedBefore = 0, booked = 0;
    bool first = true;
    // The measurements see the state an iteration begins with, the walls of the iteration
    // before it included; the booking includes this iteration's walls.
    run.Run(3000, [&](const MolvexCore::TModel& model, const MolvexMain::TReadoutValues&) {
        const Real energy = model.TotalEk + model.TotalEp;
        if (first) firstEnergy = energy;
        first = false;
        lastEnergy = energy;
        booked = bookedBefore;
        bookedBefore = model.SuppliedEnergy;
    });
    const Real change = lastEnergy - firstEnergy;
    std::printf("energy change %.6Lg, booked %.6Lg, relative difference %.3Lg, %d hits\n", change, booked,
                (change - booked) / booked, static_cast<int>(run.Model().WallHits));
    ASSERT_GT(run.Model().WallHits, 50);
    EXPECT_NEAR(change / booked, 1, 0.01L);
}

Real LargestDisplacement(const MolvexCore::TModel& model, const std::vector<Real>& x, const std::vector<Real>& y)
{
    Real largest = 0;
    for (int i = 1; i <= MolvexCore::MoleculeCount; ++i)
        largest = std::max(largest, std::hypot(model.Molecules[i].Cur.X - x[i], model.Molecules[i].Cur.Y - y[i]));
    return largest;
}

// Verlet at a fixed step, far from the walls: N iterations, every velocity reversed, and as many
// steps back, and the molecules are where they started but for rounding. The first iteration of a
// run integrates the step of none yet chosen, zero: N iterations make N - 1 steps. Euler, which is not reversible,
// ends far from it, which shows the check can fail.
TEST(ReversedTime, VerletRetracesItsPath)
{
    constexpr int N = 1000;
    const auto displacementAfterReturn = [&](std::int32_t method) {
        TModelParameters p = MolvexMain::DefaultParameters();
        p.StepKind = 0;
        p.Method = method;
        THeadlessRun run(p, 7, {{N + 1, TRunEventKind::Reverse, 0, 0, 0}});
        std::vector<Real> x(MolvexCore::MoleculeCount + 1), y(MolvexCore::MoleculeCount + 1);
        for (int i = 1; i <= MolvexCore::MoleculeCount; ++i) {
            x[i] = run.Model().Molecules[i].Cur.X;
            y[i] = run.Model().Molecules[i].Cur.Y;
        }
        run.Run(N);
        const Real away = LargestDisplacement(run.Model(), x, y);
        run.Run(N - 1);
        EXPECT_EQ(run.Model().WallHits, 0);
        return std::pair{away, LargestDisplacement(run.Model(), x, y)};
    };
    const auto [verletAway, verletBack] = displacementAfterReturn(0);
    const auto [eulerAway, eulerBack] = displacementAfterReturn(2);
    const Real r0 = MolvexMain::DefaultParameters().R0;
    std::printf("after %d iterations and back, largest distance to the start in R0: Verlet %.3Lg (%.3Lg away), "
                "Euler %.3Lg (%.3Lg away)\n",
                N, verletBack / r0, verletAway / r0, eulerBack / r0, eulerAway / r0);
    EXPECT_GT(verletAway, 0.1L * r0);
    EXPECT_LT(verletBack, 1e-9L * r0);
    EXPECT_GT(eulerBack, 1e3L * verletBack);
}

// Commands between iterations, as the window gives them, leave events stamped with the iteration
// they came before, which a headless run from the start replays bit for bit: a ramp, a reversal,
// the return to the supply rule.
TEST(RunCommands, RecordedEventsReplayTheRunExactly)
{
    TModelParameters p = IsolatedGas();
    p.DeltaEk = 0.01L;
    p.MaxEl = 1e12L;
    THeadlessRun live(p, 5);
    live.Run(50);
    live.Engine().Command({0, TRunEventKind::WallRamp, 300, 100, 80});
    live.Run(99);
    // As the window gives it: in the pump, after the readouts and before the count.
    MolvexMain::TRunEngine& engine = live.Engine();
    engine.Advance();
    engine.PublishReadouts();
    engine.Command({0, TRunEventKind::Reverse, 0, 0, 0});
    engine.CountIteration();
    live.Run(100);
    live.Engine().Command(WallTemperature(0, 0));
    live.Run(50);

    const std::vector<TRunEvent>& events = live.Engine().Events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].Iteration, 51);
    EXPECT_EQ(events[1].Iteration, 151);
    EXPECT_EQ(events[2].Iteration, 251);

    THeadlessRun replay(p, 5, events);
    replay.Run(300);
    ModelTesting::ExpectSameModel(replay.Model(), live.Model());
    for (int k = 0; k < MolvexMain::ReadoutCount; ++k) {
        const auto readout = static_cast<TReadout>(k);
        if (readout == TReadout::WallClock || readout == TReadout::IterationRate) continue;
        EXPECT_PRED_FORMAT2(ModelTesting::BitEqual, replay.Readouts()[readout], live.Readouts()[readout])
            << MolvexMain::NameOf(readout);
    }
    // Without events, the same run is another one: the events did change it.
    THeadlessRun unchanged(p, 5);
    unchanged.Run(300);
    EXPECT_NE(unchanged.Model().SuppliedEnergy, live.Model().SuppliedEnergy);
}

// A run continued from its state at iteration K with the same events ends where the whole run
// ends: the walls' temperature and a ramp under way are taken up again, a reversal already made
// is not made twice.
TEST(RunCommands, ContinuedRunTakesUpItsEvents)
{
    TModelParameters p = IsolatedGas();
    const std::vector<TRunEvent> events{
        WallTemperature(20, 250), {60, TRunEventKind::Reverse, 0, 0, 0}, {80, TRunEventKind::WallRamp, 250, 50, 100}};
    THeadlessRun whole(p, 9, events);
    whole.Run(240);

    THeadlessRun firstPart(p, 9, events);
    firstPart.Run(120);
    MolvexMain::TRunEngine continued;
    continued.SetParameters(p);
    continued.Model() = firstPart.Model();
    continued.SetEvents(events);
    continued.Continue();
    for (int k = 0; k < 120; ++k) continued.RunIteration();
    ModelTesting::ExpectSameModel(continued.Model(), whole.Model());
    EXPECT_EQ(continued.Model().WallTemperature, whole.Model().WallTemperature);
}

// A change given while paused, before the next iteration applies it, is saved with the run
// under that iteration: the run continued from the save ends where the uninterrupted one ends.
TEST(RunCommands, CommandNotAppliedYetIsSavedWhereItWillApply)
{
    TModelParameters p = IsolatedGas();
    THeadlessRun whole(p, 9, {WallTemperature(20, 250)});
    whole.Run(100);
    whole.Engine().Command({0, TRunEventKind::Reverse, 0, 0, 0});
    const std::vector<TRunEvent> saved = whole.Engine().EventsWithCommands(whole.Model().Iteration);
    MolvexMain::TRunEngine continued;
    continued.SetParameters(p);
    continued.Model() = whole.Model();
    continued.SetEvents(saved);
    continued.Continue();
    whole.Run(80);
    for (int k = 0; k < 80; ++k) continued.RunIteration();
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[1].Iteration, 101);
    ModelTesting::ExpectSameModel(continued.Model(), whole.Model());
    EXPECT_EQ(continued.Events().size(), whole.Engine().Events().size());
}

TRunEvent PistonHeight(std::int32_t iteration, Real height, Real speed)
{
    return {iteration, TRunEventKind::PistonHeight, height, speed, 0};
}

// The piston goes down no faster than its limit, lands on its height exactly and stops; sent back
// to the vessel's own top, it is no piston any more. In the isolated gas only the piston exchanges
// energy, so the work booked is the change of the total energy but for rounding.
TEST(Piston, MovesAtItsSpeedLandsExactlyAndBooksItsWork)
{
    constexpr Real Speed = 5000;
    THeadlessRun run(IsolatedGas(), 2, {PistonHeight(1, 8e-7L, Speed), PistonHeight(800, 1, Speed)});
    Real firstEnergy = 0, energy = 0, booked = 0, bookedBefore = 0, fastest = 0;
    bool first = true;
    run.Run(700, [&](const MolvexCore::TModel& model, const MolvexMain::TReadoutValues&) {
        energy = model.TotalEk + model.TotalEp;
        if (first) firstEnergy = energy;
        first = false;
        booked = bookedBefore;
        bookedBefore = model.SuppliedEnergy;
        fastest = std::max(fastest, std::fabs(model.PistonSpeed));
        EXPECT_LE(model.PistonY, Speed * model.ModelTime);
    });
    const MolvexCore::TModel& model = run.Model();
    EXPECT_EQ(model.PistonY, MolvexMain::DefaultParameters().VesselSize - 8e-7L);
    EXPECT_EQ(model.PistonSpeed, 0);
    EXPECT_EQ(fastest, Speed);
    ASSERT_GT(booked, 0) << "a compression heats";
    std::printf("piston work booked %.10Lg, energy change %.10Lg, relative difference %.3Lg\n", booked,
                energy - firstEnergy, (energy - firstEnergy) / booked - 1);
    EXPECT_NEAR((energy - firstEnergy) / booked, 1, 1e-9L);

    run.Run(400);
    EXPECT_EQ(run.Model().PistonY, 0);
    EXPECT_EQ(run.Model().PistonSpeed, 0);

    // A new run of the same engine starts with the vessel's own top, wherever the piston was.
    run.Engine().SetEvents({PistonHeight(1, 8e-7L, Speed)});
    run.Engine().Begin(2);
    run.Run(300);
    ASSERT_NE(run.Model().PistonY, 0);
    run.Engine().SetEvents({});
    run.Engine().Begin(2);
    EXPECT_EQ(run.Model().PistonY, 0);
}

// A slow compression of an interacting dilute gas to 0.7 of its area: adiabatic for a gas whose
// two degrees of freedom share the work (gamma = 2 in two dimensions), T A stays constant. A gas
// whose molecules never met would heat only along the piston's motion, to some 6 % above that.
TEST(Piston, SlowAdiabaticCompressionKeepsTemperatureTimesArea)
{
    TModelParameters p = MolvexMain::DefaultParameters();
    p.R0 = 1e-8L;
    p.BaseTimeStep = 1e-13L;
    THeadlessRun run(p, 3, {PistonHeight(1, 7e-7L, 1000)});
    run.Run(2);
    const Real startProduct = run.Readouts()[TReadout::Temperature];
    run.Run(26000);
    ASSERT_EQ(run.Model().PistonSpeed, 0) << "the piston has arrived";
    const Real endProduct = run.Readouts()[TReadout::Temperature] * 0.7L;
    std::printf("T A before %.2Lf K, after %.2Lf K (%+.2Lf %%)\n", startProduct, endProduct,
                100 * (endProduct / startProduct - 1));
    EXPECT_NEAR(endProduct / startProduct, 1, 0.05L);
}

} // namespace

namespace {

// The walls' pressure over `iterations` iterations as the readout measures it, the momentum of
// the hits made meanwhile over the time and the walls' length, times the vessel's area.
Real PressureTimesArea(THeadlessRun& run, std::int32_t iterations)
{
    const MolvexCore::TModel& model = run.Model();
    const std::int32_t hits = model.WallHits;
    const Real time = model.ModelTime;
    Real speeds = 0;
    run.Run(iterations, [&](const MolvexCore::TModel& m, const MolvexMain::TReadoutValues&) { speeds += m.SumSpeed; });
    const Real meanSpeed = speeds / (100 * Real(iterations));
    const Real side = model.VesselSize;
    const Real height = side - model.PistonY;
    const Real pressure =
        2 * model.Mass * meanSpeed * Real(model.WallHits - hits) / ((model.ModelTime - time) * 2 * (side + height));
    return pressure * side * height;
}

} // namespace

// With the walls at a fixed temperature, a slow compression to 0.7 of the area is isothermal: P A
// stays as it was, where the same compression of the isolated gas raises it with T, by 1 / 0.7.
TEST(Piston, SlowCompressionBetweenThermalWallsKeepsPressureTimesArea)
{
    const Real side = MolvexMain::DefaultParameters().VesselSize;
    THeadlessRun run(IsolatedGas(), 11, {WallTemperature(1, 200), PistonHeight(4000, 0.7L * side, 1000)});
    run.Run(999);
    const Real before = PressureTimesArea(run, 3000);
    run.Run(1500);
    ASSERT_EQ(run.Model().PistonSpeed, 0) << "the piston has arrived";
    ASSERT_NEAR(run.Model().PistonY, 0.3L * side, 1e-12L * side);
    const Real after = PressureTimesArea(run, 3000);
    std::printf("P A before %.4Lg, after %.4Lg (%+.2Lf %%)\n", before, after, 100 * (after / before - 1));
    EXPECT_NEAR(after / before, 1, 0.08L);
}
