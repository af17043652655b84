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
    R::ViewCurrentTimeLabel,     R::ViewCurrentDeltaTimeLabel, R::ViewCurrentFullVAvrLabel,
    R::ViewCurrentFullVSqrLabel, R::ViewCurrentMinRLabel,      R::ViewCurrentFullElLabel,
    R::ViewCurrentFullEkLabel,   R::ViewCurrentFullEpLabel,    R::ViewCurrentFullELabel,
    R::ViewCurrentPhase1TLabel,  R::ViewCurrentPhase2TLabel,   R::ViewCurrentPhase1Label,
    R::ViewCurrentPhase2Label,   R::ViewCurrentCyclesLabel,    R::ViewCurrentCollisionLabel,
    R::ViewCurrentErrorLabel,    R::ViewCurrentFrequencyLabel, R::ViewCurrentFullTLabel,
    R::ViewCurrentDispersLabel,  R::ViewCurrentPressureLabel,  R::ViewCurrentSysTimeLabel,
    R::ViewCurrentPowerLabel};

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
        model.LiquidEk = 150;
        model.GasEk = 250;
        model.LiquidCount = 30;
        model.GasCount = 70;
        model.Iteration = 12;
        model.WallHits = 6;
        model.RunError = 1;
        model.WallClock = 2.25L;
        port.readouts.fill("old");
    }

    // Runs the update and returns the fault's message, or "" when there was none.
    std::string Update()
    {
        try {
            UpdateReadouts(model, port, ',');
        } catch (const MolvexCore::FloatFault& fault) {
            return fault.what();
        }
        return "";
    }

    MolvexCore::Model model;
    FakePort port{','};
};

TEST_F(ReadoutsTest, ValuesInTheirFormulasAndUpdateOrder)
{
    EXPECT_EQ(Update(), "");
    EXPECT_EQ(port.readoutUpdates, UpdateOrder);
    const std::pair<TReadout, const char*> expected[] = {
        {R::ViewCurrentTimeLabel, "1,5E-13"},
        {R::ViewCurrentDeltaTimeLabel, "1E-15"},
        {R::ViewCurrentFullVAvrLabel, "2,5"},
        {R::ViewCurrentFullVSqrLabel, "9"},
        {R::ViewCurrentDispersLabel, "2,75"}, // 9 - 2.5^2
        {R::ViewCurrentFullEkLabel, "2"},     // 400 / (2 x 100)
        {R::ViewCurrentFullEpLabel, "-0,5"},
        {R::ViewCurrentFullELabel, "1,5"},
        {R::ViewCurrentFullElLabel, "0,25"},
        {R::ViewCurrentFullTLabel, "8"},                  // 400 / (0.5 x 100)
        {R::ViewCurrentPressureLabel, "600000000000000"}, // 2 x 3 x 250 x 6 / (1.5e-13 x 4 x 0.25 x 100)
        {R::ViewCurrentPhase1Label, "30"},
        {R::ViewCurrentPhase2Label, "70"},
        {R::ViewCurrentPhase1TLabel, "10"}, // 150 / (30 x 0.5)
        {R::ViewCurrentPhase2TLabel, "7,14285714285714"},
        {R::ViewCurrentFrequencyLabel, "40000000000000"},
        {R::ViewCurrentCollisionLabel, "6"},
        {R::ViewCurrentMinRLabel, "3E-8"},
        {R::ViewCurrentCyclesLabel, "12"},
        {R::ViewCurrentSysTimeLabel, "2,25"},
        {R::ViewCurrentPowerLabel, "5,33333333333333"},
        {R::ViewCurrentErrorLabel, "1"},
    };
    for (const auto& [readout, text] : expected) EXPECT_EQ(port.Readout(readout), text) << NameOf(readout);
}

TEST_F(ReadoutsTest, EmptyPhaseReadsZeroWithoutDividing)
{
    model.LiquidCount = 0;
    model.LiquidEk = 0;
    model.Boltzmann = 0; // would fault if the liquid temperature were divided
    EXPECT_EQ(Update(), "Floating point division by zero");
    EXPECT_EQ(port.Readout(R::ViewCurrentPhase1TLabel), "0");
    EXPECT_EQ(port.readoutUpdates.back(), R::ViewCurrentPhase1TLabel) << "the gas temperature faults next";
}

TEST_F(ReadoutsTest, PerformanceKeepsItsTextWhileTheClockReadsZero)
{
    model.WallClock = 0;
    EXPECT_EQ(Update(), "");
    EXPECT_EQ(port.Readout(R::ViewCurrentPowerLabel), "old");
    EXPECT_EQ(port.readoutUpdates.size(), 21u);

    model.WallClock = -2; // != 0, not > 0: shown
    EXPECT_EQ(Update(), "");
    EXPECT_EQ(port.Readout(R::ViewCurrentPowerLabel), "-6");
}

struct FaultCase {
    const char* name;
    std::function<void(MolvexCore::Model&)> arrange;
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
        if (readout == c.faulting) before = false;
        EXPECT_EQ(port.Readout(readout) != "old", before) << NameOf(readout);
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, ReadoutFaultTest,
                         ::testing::Values(FaultCase{"ZeroTimeNoHits",
                                                     [](auto& m) {
                                                         m.ModelTime = 0;
                                                         m.WallHits = 0;
                                                     },
                                                     R::ViewCurrentFrequencyLabel, "Invalid floating point operation"},
                                           FaultCase{"ZeroTimeWithHits", [](auto& m) { m.ModelTime = 0; },
                                                     R::ViewCurrentFrequencyLabel, "Floating point division by zero"},
                                           FaultCase{"ZeroU0", [](auto& m) { m.U0 = 0; }, R::ViewCurrentFullElLabel,
                                                     "Floating point division by zero"},
                                           FaultCase{"ZeroU0NothingSupplied",
                                                     [](auto& m) {
                                                         m.U0 = 0;
                                                         m.SuppliedEnergy = 0;
                                                     },
                                                     R::ViewCurrentFullElLabel, "Invalid floating point operation"},
                                           FaultCase{"ZeroBoltzmann", [](auto& m) { m.Boltzmann = 0; },
                                                     R::ViewCurrentPhase1TLabel, "Floating point division by zero"},
                                           FaultCase{"Overflow",
                                                     [](auto& m) {
                                                         m.SumSpeed = 1e4000L;
                                                         m.SumSpeedSqr = 1e4000L;
                                                     },
                                                     R::ViewCurrentDispersLabel, "Floating point overflow"}),
                         TestRows::RowName);

} // namespace
