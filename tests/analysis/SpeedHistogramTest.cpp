// The speed histogram: what it counts, how its bins follow the speeds, and the law it draws.
#include "SpeedHistogram.hpp"
#include "RunEngine.hpp"

#include "TestRows.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numeric>
#include <random>
#include <string>

namespace {

using TestRows::PrintTo;

using namespace MolvexAnalysis;

constexpr double Mass = 2.1587e-22;
constexpr double Boltzmann = 1.3806e-16;

// Molecules with Rayleigh-distributed speeds of scale `sigma` (the 2D law at kT = m sigma^2),
// every third one liquid.
class HistogramFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        model_->Mass = Mass;
        model_->Boltzmann = Boltzmann;
    }

    void Scatter(double sigma, std::uint32_t seed)
    {
        std::mt19937_64 random(seed);
        std::normal_distribution<double> component(0, sigma);
        for (int i = 1; i <= MolvexCore::MoleculeCount; ++i) {
            model_->Molecules[i].Cur.Vx = component(random);
            model_->Molecules[i].Cur.Vy = component(random);
            model_->Molecules[i].Liquid = i % 3 == 0;
        }
    }

    static double Sum(const TSpeedDistribution& d) { return std::accumulate(d.Counts.begin(), d.Counts.end(), 0.0); }

    std::unique_ptr<MolvexCore::TModel> model_ = std::make_unique<MolvexCore::TModel>();
    TSpeedHistogram histogram_;
};

struct TSelectionRow {
    const char* name;
    TPhaseSelection selection;
    double molecules;
};

class HistogramSelection : public HistogramFixture, public ::testing::WithParamInterface<TSelectionRow> {};

// The counts sum to the molecules shown, instantaneous and averaged, about 20 bins wide.
TEST_P(HistogramSelection, CountsSumToTheMoleculesShown)
{
    const TSelectionRow& row = GetParam();
    for (std::uint32_t seed = 1; seed <= 5; ++seed) {
        Scatter(400 * seed, seed);
        histogram_.Add(*model_);
        for (const bool averaged : {false, true}) {
            const TSpeedDistribution d = histogram_.Distribution(row.selection, averaged);
            EXPECT_EQ(d.Molecules, row.molecules);
            EXPECT_NEAR(Sum(d), row.molecules, 1e-9);
            EXPECT_GE(d.Counts.size(), 10u);
            EXPECT_LE(d.Counts.size(), 20u);
            // The last bin reaches the fastest molecule counted.
            EXPECT_GT(d.Counts.back(), 0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Selections, HistogramSelection,
                         ::testing::Values(TSelectionRow{"all", TPhaseSelection::All, 100},
                                           TSelectionRow{"liquid", TPhaseSelection::Liquid, 33},
                                           TSelectionRow{"gas", TPhaseSelection::Gas, 67}),
                         TestRows::RowName);

TEST_F(HistogramFixture, AveragedIsTheMeanOfTheIterationsOnSharedBins)
{
    Scatter(1000, 1);
    histogram_.Add(*model_);
    const TSpeedDistribution first = histogram_.Distribution(TPhaseSelection::All, false);
    // Ten times faster: the bins merge, and the first state's counts move with them.
    Scatter(10000, 2);
    histogram_.Add(*model_);
    const TSpeedDistribution second = histogram_.Distribution(TPhaseSelection::All, false);
    const TSpeedDistribution mean = histogram_.Distribution(TPhaseSelection::All, true);
    EXPECT_EQ(histogram_.Iterations(), 2);
    EXPECT_EQ(mean.BinWidth, second.BinWidth);
    EXPECT_GT(mean.BinWidth, first.BinWidth);
    EXPECT_NEAR(Sum(mean), 100, 1e-9);
    // The slow state sits in the lowest bins of the new width, at half weight.
    EXPECT_GE(mean.Counts[0] + mean.Counts[1], 50 * 0.9);
    EXPECT_NEAR(mean.Temperature, (first.Temperature + second.Temperature) / 2, 1e-9 * second.Temperature);
}

// The temperature is the model's: the mean of m v^2 / 2 over Boltzmann.
TEST_F(HistogramFixture, TemperatureIsTheModelsOfTheSameMolecules)
{
    Scatter(3000, 3);
    histogram_.Add(*model_);
    double gasEnergy = 0;
    for (int i = 1; i <= MolvexCore::MoleculeCount; ++i) {
        const auto& s = model_->Molecules[i].Cur;
        if (!model_->Molecules[i].Liquid) gasEnergy += Mass * double(s.Vx * s.Vx + s.Vy * s.Vy) / 2;
    }
    const TSpeedDistribution gas = histogram_.Distribution(TPhaseSelection::Gas, false);
    EXPECT_NEAR(gas.Temperature, gasEnergy / 67 / Boltzmann, 1e-12 * gas.Temperature);
}

// Midpoint sums of the density over the bins, the tail past them added, give 1 within the
// midpoint rule's error; the bin probabilities give it exactly.
TEST_F(HistogramFixture, DensityIntegratesToOneOverTheBins)
{
    Scatter(2000, 4);
    histogram_.Add(*model_);
    const TSpeedDistribution d = histogram_.Distribution(TPhaseSelection::All, false);
    const double top = d.BinWidth * static_cast<double>(d.Counts.size());
    const double tail = std::exp(-Mass * top * top / (2 * Boltzmann * d.Temperature));
    double midpoint = 0, exact = 0, histogram = 0;
    for (std::size_t bin = 0; bin < d.Counts.size(); ++bin) {
        midpoint += d.Density(d.BinCentre(bin)) * d.BinWidth;
        exact += d.BinProbability(bin);
        histogram += d.HistogramDensity(bin) * d.BinWidth;
    }
    const double sigma = std::sqrt(Boltzmann * d.Temperature / Mass);
    EXPECT_NEAR(midpoint + tail, 1, (d.BinWidth / sigma) * (d.BinWidth / sigma) / 4);
    EXPECT_NEAR(exact + tail, 1, 1e-12);
    EXPECT_NEAR(histogram, 1, 1e-12);
}

TEST_F(HistogramFixture, RestAndRunawaySpeedsStayCountedOrOut)
{
    // Nothing moves yet: every molecule in the one bin at 0.
    histogram_.Add(*model_);
    TSpeedDistribution d = histogram_.Distribution(TPhaseSelection::All, false);
    ASSERT_EQ(d.Counts.size(), 1u);
    EXPECT_EQ(d.Counts[0], 100);
    EXPECT_EQ(d.Density(1), 0); // no temperature, no law

    // A speed past every real is left out; a huge finite one still gets a bin.
    Scatter(1000, 5);
    model_->Molecules[1].Cur.Vx = std::numeric_limits<MolvexCore::Real>::quiet_NaN();
    model_->Molecules[2].Cur.Vx = std::numeric_limits<MolvexCore::Real>::infinity();
    model_->Molecules[3].Cur.Vx = 1e300;
    histogram_.Add(*model_);
    d = histogram_.Distribution(TPhaseSelection::All, false);
    EXPECT_EQ(d.Molecules, 98);
    EXPECT_NEAR(Sum(d), 98, 1e-9);
    EXPECT_LE(d.Counts.size(), 20u);
}

} // namespace

namespace {

// The histogram that follows a run shows the state the readouts measured: its temperature is
// the "Полная температура" of the same iteration.
TEST(SpeedHistogram, FollowingARunShowsTheReadoutsIteration)
{
    MolvexMain::TRunEngine engine;
    engine.SetParameters(MolvexMain::DefaultParameters());
    MolvexAnalysis::TSpeedHistogram histogram;
    engine.Begin(7);
    histogram.Start(engine.Model());
    for (int k = 0; k < 50; ++k) {
        engine.RunIteration();
        histogram.AddMeasured(engine.Model());
    }
    const auto d = histogram.Distribution(MolvexAnalysis::TPhaseSelection::All, false);
    const double shown = static_cast<double>(engine.Readouts()[MolvexMain::TReadout::Temperature]);
    EXPECT_NEAR(d.Temperature, shown, 1e-9 * shown);
    EXPECT_EQ(d.SystemTemperature, d.Temperature);
}

// A window of the last N samples forgets the start-up that an average since the start keeps.
TEST(SpeedHistogram, AWindowOfTheLastSamplesForgetsTheStart)
{
    MolvexMain::TRunEngine engine;
    engine.SetParameters(MolvexMain::DefaultParameters());
    MolvexAnalysis::TSpeedHistogram sinceStart;
    MolvexAnalysis::TSpeedHistogram lastTen;
    lastTen.SetWindow(10);
    engine.Begin(3);
    for (int k = 0; k < 40; ++k) {
        engine.RunIteration();
        sinceStart.Add(engine.Model());
        lastTen.Add(engine.Model());
    }
    EXPECT_EQ(lastTen.Samples(), 10);
    MolvexAnalysis::TSpeedHistogram tail;
    for (int k = 0; k < 10; ++k) {
        engine.RunIteration();
        sinceStart.Add(engine.Model());
        lastTen.Add(engine.Model());
        tail.Add(engine.Model());
    }
    const auto window = lastTen.Distribution(MolvexAnalysis::TPhaseSelection::All, true);
    const auto alone = tail.Distribution(MolvexAnalysis::TPhaseSelection::All, true);
    EXPECT_NEAR(window.Temperature, alone.Temperature, 1e-9 * alone.Temperature);
    EXPECT_EQ(window.Molecules, 100.0);
    EXPECT_NE(sinceStart.Distribution(MolvexAnalysis::TPhaseSelection::All, true).Temperature, alone.Temperature);
}

} // namespace
