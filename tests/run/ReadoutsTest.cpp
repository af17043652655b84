/*
 * Checks how UpdateReadouts turns a model's raw sums into the texts on the port, in what order it
 * writes them, and how far it gets when a calculation faults. A fixture loads a model with small
 * round numbers and marks each readout text "old", so a text that is still "old" afterwards was
 * not written. Tests change a few model fields, call Update, then compare the returned fault
 * message with the texts and the write log that the fake port keeps. UpdateOrder is the shared
 * reference: the plain test compares the log with it, and the fault tests walk it to split written
 * readouts from unwritten ones.
 */
#include "Readouts.hpp"
#include "FakePort.hpp"
#include "FloatFault.hpp"
#include "TestRows.hpp"

#include <gtest/gtest.h>

#include <ostream>

using namespace MolvexMain;
using MolvexCore::Real;

namespace {

using R = TReadout;

// The order in which the readouts are set, which decides what a fault leaves behind.
const std::vector<TReadout> UpdateOrder{
    R::ModelTime,     R::TimeStep,     R::MeanSpeed, R::MeanSquareSpeed,   R::MinDistance,    R::SuppliedEnergy,
    R::TotalEk,       R::TotalEp,      R::TotalE,    R::LiquidTemperature, R::GasTemperature, R::LiquidCount,
    R::GasCount,      R::Iteration,    R::WallHits,  R::RunError,          R::HitFrequency,   R::Temperature,
    R::SpeedVariance, R::WallPressure, R::WallClock, R::IterationRate};

class ReadoutsTest : public ::testing::Test {
protected:
    ReadoutsTest()
    {
        model.U0 = 2;
        model.Mass = 3;
        model.Boltzmann = 0.5L;
        model.VesselSize = 0.25L;
        model.ModelTime = 1.5e-13L;
        model.TimeStep = 1e-15L;
        model.SumSpeed = 250;
        model.SumSpeedSqr = 900;
        model.MinDistance = 3e-8L;
        model.SuppliedEnergy = 50;
        model.TotalEk = 400;
        model.TotalEp = -100;
        // The phases add up to the whole: 150 + 250 is the total kinetic energy of 400, and 30 +
        // 70 is the 100 molecules by which the expected averages divide.
        model.LiquidEk = 150;
        model.GasEk = 250;
        model.LiquidCount = 30;
        model.GasCount = 70;
        model.Iteration = 12;
        model.WallHits = 6;
        model.RunError = 1;
        model.WallClock = 2.25L;
        // Replaces the "0" texts the port starts with. "0" is also a legitimate result, as for an
        // empty phase, so it could not show that a readout was left alone.
        port.readouts.fill("old");
    }

    // Runs the update and returns the fault's message, or "" when there was none.
    std::string Update()
    {
        try {
            UpdateReadouts(model, port, ',');
        } catch (const MolvexCore::TFloatFault& fault) {
            // The port keeps what was written before the throw, so a test can inspect the partial
            // update after this returns.
            return fault.what();
        }
        return "";
    }

    MolvexCore::TModel model;
    TFakePort port{','};
};

TEST_F(ReadoutsTest, ValuesInTheirFormulasAndUpdateOrder)
{
    EXPECT_EQ(Update(), "");
    EXPECT_EQ(port.readoutUpdates, UpdateOrder);
    const std::pair<TReadout, const char*> expected[] = {
        {R::ModelTime, "1,5E-13"},
        {R::TimeStep, "1E-15"},
        {R::MeanSpeed, "2,5"},
        {R::MeanSquareSpeed, "9"},
        {R::SpeedVariance, "2,75"}, // 9 - 2.5^2
        {R::TotalEk, "2"},          // 400 / (2 x 100)
        {R::TotalEp, "-0,5"},
        {R::TotalE, "1,5"},
        {R::SuppliedEnergy, "0,25"},
        {R::Temperature, "8"},                // 400 / (0.5 x 100)
        {R::WallPressure, "600000000000000"}, // 2 x 3 x 250 x 6 / (1.5e-13 x 4 x 0.25 x 100)
        {R::LiquidCount, "30"},
        {R::GasCount, "70"},
        {R::LiquidTemperature, "10"}, // 150 / (30 x 0.5)
        {R::GasTemperature, "7,14285714285714"},
        {R::HitFrequency, "40000000000000"},
        {R::WallHits, "6"},
        {R::MinDistance, "3E-8"},
        {R::Iteration, "12"},
        {R::WallClock, "2,25"},
        {R::IterationRate, "5,33333333333333"},
        {R::RunError, "1"},
    };
    for (const auto& [readout, text] : expected) EXPECT_EQ(port.Readout(readout), text) << NameOf(readout);
}

TEST_F(ReadoutsTest, EmptyPhaseReadsZeroWithoutDividing)
{
    // Had the empty phase been divided, 0 / (0 x 0) would give the invalid operation message; the
    // division by zero expected below comes from the gas, 250 / (70 x 0).
    model.LiquidCount = 0;
    model.LiquidEk = 0;
    model.Boltzmann = 0; // would fault if the liquid temperature were divided
    EXPECT_EQ(Update(), "Floating point division by zero");
    EXPECT_EQ(port.Readout(R::LiquidTemperature), "0");
    EXPECT_EQ(port.readoutUpdates.back(), R::LiquidTemperature) << "the gas temperature faults next";
}

TEST_F(ReadoutsTest, PerformanceKeepsItsTextWhileTheClockReadsZero)
{
    model.WallClock = 0;
    EXPECT_EQ(Update(), "");
    EXPECT_EQ(port.Readout(R::IterationRate), "old");
    // One short of the 22 entries in UpdateOrder: the skipped rate is the last. The log is not
    // cleared between updates, so this count has to be checked before the second one.
    EXPECT_EQ(port.readoutUpdates.size(), 21u);

    model.WallClock = -2; // != 0, not > 0: shown
    EXPECT_EQ(Update(), "");
    // 12 iterations / -2.
    EXPECT_EQ(port.Readout(R::IterationRate), "-6");
}

struct FaultCase {
    const char* name;
    std::function<void(MolvexCore::TModel&)> arrange;
    TReadout faulting;
    const char* message;
};

using TestRows::PrintTo;

class ReadoutFaultTest : public ReadoutsTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(ReadoutFaultTest, EarlierReadoutsNewLaterOnesOld)
{
    const FaultCase& c = GetParam();
    c.arrange(model);
    EXPECT_EQ(Update(), c.message);
    bool before = true;
    for (const TReadout readout : UpdateOrder) {
        // Cleared before the comparison, so the faulting readout itself must still read "old".
        if (readout == c.faulting) before = false;
        EXPECT_EQ(port.Readout(readout) != "old", before) << NameOf(readout);
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, ReadoutFaultTest,
                         ::testing::Values(FaultCase{"ZeroTimeNoHits",
                                                     [](auto& m) {
                                                         m.ModelTime = 0;
                                                         // With no hits the frequency is 0 / 0, an invalid
                                                         // operation; the next row keeps the 6 hits and gets
                                                         // 6 / 0, a division by zero.
                                                         m.WallHits = 0;
                                                     },
                                                     R::HitFrequency, "Invalid floating point operation"},
                                           FaultCase{"ZeroTimeWithHits", [](auto& m) { m.ModelTime = 0; },
                                                     R::HitFrequency, "Floating point division by zero"},
                                           FaultCase{"ZeroU0", [](auto& m) { m.U0 = 0; }, R::SuppliedEnergy,
                                                     "Floating point division by zero"},
                                           FaultCase{"ZeroU0NothingSupplied",
                                                     [](auto& m) {
                                                         m.U0 = 0;
                                                         m.SuppliedEnergy = 0;
                                                     },
                                                     R::SuppliedEnergy, "Invalid floating point operation"},
                                           FaultCase{"ZeroBoltzmann", [](auto& m) { m.Boltzmann = 0; },
                                                     R::LiquidTemperature, "Floating point division by zero"},
                                           FaultCase{"Overflow",
                                                     [](auto& m) {
                                                         // The mean speed, 1e4000 / 100 = 1e3998, still fits
                                                         // the extended range and is shown; its square, about
                                                         // 1e7996, does not, so the fault waits until the
                                                         // variance.
                                                         m.SumSpeed = 1e4000L;
                                                         m.SumSpeedSqr = 1e4000L;
                                                     },
                                                     R::SpeedVariance, "Floating point overflow"}),
                         TestRows::RowName);

} // namespace
