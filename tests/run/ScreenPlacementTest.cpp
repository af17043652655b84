// TModel coordinates to the scene's pixels: the rounding, the clamp, and where a faulting frame
// stops.

#include "ScreenPlacement.hpp"

#include "FloatFault.hpp"
#include "RaisesWithMessage.hpp"
#include "TestRows.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <utility>

namespace {

using MolvexCore::Real;
using MolvexMain::PlaceMolecules;
using MolvexMain::TFramePlaces;
using MolvexMain::ToScreen;
using TestRows::PrintTo;

struct ToScreenCase {
    const char* name;
    Real v;
    Real vessel;
    std::int32_t pixel;
};

const ToScreenCase ToScreenCases[] = {
    {"HalfToEvenDown", 0.5L, 700, 0},
    {"OneAndAHalfToEvenUp", 1.5L, 700, 2},
    {"TwoAndAHalfToEvenDown", 2.5L, 700, 2},
    {"VesselCentre", 5e-7L, 1e-6L, 350},
    {"RightWall", 1e-6L, 1e-6L, 700},
    {"Origin", 0, 1e-6L, 0},
    {"LeftOfTheVessel", -3e-7L, 1e-6L, -210},
    // Beyond 32 bits the value would wrap, beyond 64 the rounding would fault.
    {"FarRightClamped", 1e4L, 1e-6L, 2000000000},
    {"FarLeftClamped", -1e300L, 1e-6L, -2000000000},
    {"JustInsideTheClamp", 1999999999, 700, 1999999999},
};

class ToScreenTable : public testing::TestWithParam<ToScreenCase> {};

TEST_P(ToScreenTable, Pixel)
{
    const ToScreenCase& c = GetParam();
    EXPECT_EQ(ToScreen(c.v, c.vessel), c.pixel);
}

INSTANTIATE_TEST_SUITE_P(Values, ToScreenTable, testing::ValuesIn(ToScreenCases), TestRows::RowName);

TEST(ToScreen, ZeroVesselFaults)
{
    ASSERT_RAISES(ToScreen(1, 0), MolvexCore::TFloatFault, "Floating point division by zero");
}

// Molecules spread over a vessel of `vessel`, a few liquid.
std::unique_ptr<MolvexCore::TModel> Scattered(Real vessel, unsigned seed)
{
    auto model = std::make_unique<MolvexCore::TModel>();
    model->VesselSize = vessel;
    std::mt19937 random(seed);
    std::uniform_real_distribution<Real> place(0, vessel);
    for (int i = 1; i <= MolvexCore::MoleculeCount; ++i) {
        model->Molecules[i].Cur.X = place(random);
        model->Molecules[i].Cur.Y = place(random);
        model->Molecules[i].Liquid = i % 9 == 0;
    }
    return model;
}

// The pass tests the flags once, yet places each molecule as converting it alone does.
TEST(PlaceMolecules, EveryMoleculeAsToScreenPlacesIt)
{
    const auto model = Scattered(1e-6L, 3);
    model->Molecules[7].Cur.X = -1e300L; // clamped, no fault
    TFramePlaces places;
    PlaceMolecules(*model, places);
    ASSERT_EQ(places.count, MolvexCore::MoleculeCount);
    for (int i = 1; i <= MolvexCore::MoleculeCount; ++i) {
        const auto k = static_cast<std::size_t>(i - 1);
        EXPECT_EQ(places.x[k], ToScreen(model->Molecules[i].Cur.X, model->VesselSize)) << "molecule " << i;
        EXPECT_EQ(places.y[k], ToScreen(model->Molecules[i].Cur.Y, model->VesselSize)) << "molecule " << i;
        EXPECT_EQ(places.liquid[k], model->Molecules[i].Liquid) << "molecule " << i;
    }
}

struct FaultCase {
    const char* name;
    Real vessel;
    int molecule; // the bad value's molecule, or 0
    bool onY;
    Real value;
    int laterMolecule; // a second bad value further on (its Y), or 0
    Real laterValue;
    int faultAt;
    const char* message;
};

const Real NaN = std::nanl("");
const char* const Invalid = "Invalid floating point operation";
const char* const Overflow = "Floating point overflow";

const FaultCase FaultCases[] = {
    {"NanXOfTheFirstMolecule", 1e-6L, 1, false, NaN, 0, 0, 1, Invalid},
    {"NanYOfTheLastMolecule", 1e-6L, 100, true, NaN, 0, 0, 100, Invalid},
    {"OverflowingYInTheMiddle", 1e-6L, 37, true, 1e4930L, 0, 0, 37, Overflow},
    {"EarlierOverflowBeforeALaterNan", 1e-6L, 5, true, -1e4930L, 6, NaN, 5, Overflow},
    {"AnInfinityIsClampedTheNanAfterItFaults", 1e-6L, 10, false, HUGE_VALL, 20, NaN, 20, Invalid},
    {"ZeroVesselFaultsAtTheFirstMolecule", 0, 0, false, 0, 0, 0, 1, "Floating point division by zero"},
};

class PlacementFault : public testing::TestWithParam<FaultCase> {};

// Where converting molecule by molecule stops: the molecule and the message, or 0 and "".
std::pair<int, std::string> FirstFault(const MolvexCore::TModel& model)
{
    for (int i = 1; i <= MolvexCore::MoleculeCount; ++i) {
        try {
            ToScreen(model.Molecules[i].Cur.X, model.VesselSize);
            ToScreen(model.Molecules[i].Cur.Y, model.VesselSize);
        } catch (const MolvexCore::TFloatFault& fault) {
            return {i, fault.what()};
        }
    }
    return {0, {}};
}

// The fault of a pass is the one converting molecule by molecule raises, at the same molecule,
// with the molecules before it placed.
TEST_P(PlacementFault, AtItsMolecule)
{
    const FaultCase& c = GetParam();
    const auto model = Scattered(1e-6L, 11);
    model->VesselSize = c.vessel;
    if (c.molecule != 0) (c.onY ? model->Molecules[c.molecule].Cur.Y : model->Molecules[c.molecule].Cur.X) = c.value;
    if (c.laterMolecule != 0) model->Molecules[c.laterMolecule].Cur.Y = c.laterValue;
    ASSERT_EQ(FirstFault(*model), std::make_pair(c.faultAt, std::string(c.message)));

    TFramePlaces places;
    ASSERT_RAISES(PlaceMolecules(*model, places), MolvexCore::TFloatFault, c.message);
    ASSERT_EQ(places.count, c.faultAt - 1);
    for (int i = 1; i < c.faultAt; ++i) {
        const auto k = static_cast<std::size_t>(i - 1);
        EXPECT_EQ(places.x[k], ToScreen(model->Molecules[i].Cur.X, c.vessel)) << "molecule " << i;
        EXPECT_EQ(places.y[k], ToScreen(model->Molecules[i].Cur.Y, c.vessel)) << "molecule " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PlacementFault, testing::ValuesIn(FaultCases), TestRows::RowName);

} // namespace
