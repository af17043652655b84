// What each preset's description tells a student happens, measured in a headless run with a
// fixed seed from the molecules' positions: the runs are short, so each check looks at a window
// where the promise already shows, with a margin the measured means keep.
#include "HeadlessRun.hpp"
#include "Preset.hpp"
#include "Structure.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace MolvexAnalysis;

MolvexMain::TModelParameters PresetParameters(const std::string& stem)
{
    return ReadPreset(std::string(MOLVEX_PRESETS) + "/" + stem + ".preset").Parameters;
}

constexpr int Slabs = 5;

// Means over samples every `every` iterations in [from, to) of the run.
struct TWindowMeans {
    double Temperature = 0; // K
    double LargestCluster = 0;
    double InDrops = 0;
    double Sixfold = 0;
    double BondOrder = 0;
    std::vector<double> Density = std::vector<double>(Slabs, 0.0); // rho R0^2, top to bottom
};

TWindowMeans MeanOver(THeadlessRun& run, int from, int to, int every)
{
    run.Run(from - run.Model().Iteration + 1);
    TWindowMeans means;
    int samples = 0;
    for (int at = from; at < to; at += every) {
        const MolvexCore::TModel& model = run.Model();
        const std::vector<TPoint> points = Positions(model);
        const double r0 = static_cast<double>(model.R0);
        const TStructure structure = MeasureStructure(points, r0);
        means.Temperature += static_cast<double>(model.TotalEk / (MolvexCore::MoleculeCount * model.Boltzmann));
        means.LargestCluster += structure.LargestCluster;
        means.InDrops += structure.InDrops;
        means.Sixfold += structure.Sixfold;
        means.BondOrder += structure.GlobalBondOrder;
        const std::vector<double> density = DensityProfile(points, r0, static_cast<double>(model.VesselSize), Slabs);
        for (int k = 0; k < Slabs; ++k) means.Density[k] += density[k];
        ++samples;
        run.Run(every);
    }
    for (double* value : {&means.Temperature, &means.LargestCluster, &means.InDrops, &means.Sixfold, &means.BondOrder})
        *value /= samples;
    for (double& density : means.Density) density /= samples;
    return means;
}

std::string Shown(const TWindowMeans& m)
{
    std::string text = "T " + std::to_string(m.Temperature) + " K, largest cluster " +
                       std::to_string(m.LargestCluster) + ", in drops " + std::to_string(m.InDrops) + ", sixfold " +
                       std::to_string(m.Sixfold) + ", |psi6| " + std::to_string(m.BondOrder) + ", density";
    for (const double d : m.Density) text += " " + std::to_string(d);
    return text;
}

constexpr std::uint32_t Seed = 1;

// Molecules fly free: hardly ever two within the link, none in drops, the vessel evenly filled,
// and the start temperature 2 U0 / k = 400 K kept, since there is almost no potential energy.
TEST(PresetPromise, RarefiedGasFliesFree)
{
    THeadlessRun run(PresetParameters("1-rarefied-gas"), Seed);
    const TWindowMeans m = MeanOver(run, 5000, 15000, 250);
    SCOPED_TRACE(Shown(m));
    EXPECT_LT(m.LargestCluster, 2.5);
    EXPECT_EQ(m.InDrops, 0);
    EXPECT_NEAR(m.Temperature, 400, 20);
    const double mean = 100 / 1e4; // 100 molecules in (100 R0)^2
    for (const double d : m.Density) {
        EXPECT_GT(d, 0.5 * mean);
        EXPECT_LT(d, 1.5 * mean);
    }
}

// With the cold walls most molecules are in drops of tens within 20,000 iterations; the same gas
// isolated in the usual vessel is warmer and forms only small groups, as the description says.
TEST(PresetPromise, CooledGasCondensesAndWouldNotWithoutItsWalls)
{
    MolvexMain::TModelParameters parameters = PresetParameters("2-cooled-gas");
    THeadlessRun cooled(parameters, Seed);
    const TWindowMeans m = MeanOver(cooled, 15000, 25000, 250);
    SCOPED_TRACE(Shown(m));
    EXPECT_GT(m.InDrops, 60);
    EXPECT_GT(m.LargestCluster, 20);

    parameters.DeltaEk = 0;
    parameters.VesselSize = 1e-6L;
    THeadlessRun isolated(parameters, Seed);
    const TWindowMeans without = MeanOver(isolated, 15000, 25000, 250);
    SCOPED_TRACE("without the cold walls: " + Shown(without));
    EXPECT_LT(without.LargestCluster, 15);
    EXPECT_LT(without.InDrops, 40);
    EXPECT_GT(without.Temperature, 25); // heated from 10 K by the binding energy
}

// Denser at the bottom than at the top, but a gas there too: a 2D liquid is near 0.7 R0^-2.
TEST(PresetPromise, StrongFieldGivesABarometricGasAndNoLiquidFloor)
{
    THeadlessRun run(PresetParameters("3-strong-field"), Seed);
    const TWindowMeans m = MeanOver(run, 25000, 35000, 500);
    SCOPED_TRACE(Shown(m));
    EXPECT_GT(m.Density.back(), 1.3 * m.Density.front());
    EXPECT_LT(m.Density.back(), 0.4);
    EXPECT_GT(m.Temperature, 35); // heated by the fall from 20 K
    EXPECT_LT(m.LargestCluster, 15);
}

// The set-up's block at R0 spacing: a perfect crystal at first, melted a few thousand iterations
// later by the energy its compression stored.
TEST(PresetPromise, CompressedCrystalMelts)
{
    THeadlessRun run(PresetParameters("4-hexagonal-crystal"), Seed);
    const std::vector<TPoint> start = Positions(run.Model());
    const double r0 = static_cast<double>(run.Model().R0);
    EXPECT_EQ(SixfoldCount(start, r0), 64);
    EXPECT_NEAR(GlobalBondOrder(start, r0), 1.0, 1e-9);

    const TWindowMeans m = MeanOver(run, 5000, 6000, 100);
    SCOPED_TRACE(Shown(m));
    EXPECT_LT(m.Sixfold, 12);
    EXPECT_LT(m.BondOrder, 0.4);
    EXPECT_GT(m.Temperature, 40);
}

// The walls supply energy: the gas grows hotter while the supplied energy grows.
TEST(PresetPromise, WallHeatingWarmsTheGas)
{
    THeadlessRun run(PresetParameters("5-wall-heating"), Seed);
    const TWindowMeans early = MeanOver(run, 5000, 10000, 250);
    const auto suppliedEarly = run.Model().SuppliedEnergy;
    const TWindowMeans late = MeanOver(run, 25000, 30000, 250);
    SCOPED_TRACE(Shown(early) + " then " + Shown(late));
    EXPECT_GT(late.Temperature, 1.3 * early.Temperature);
    EXPECT_GT(run.Model().SuppliedEnergy, suppliedEarly);
    EXPECT_GT(suppliedEarly, 0);
}

} // namespace
