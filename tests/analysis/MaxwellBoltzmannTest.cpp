// A gas left to itself reaches the Maxwell-Boltzmann speeds that the histogram draws: a long
// run with a fixed seed, the speeds sampled far enough apart to be nearly independent.
#include "RunEngine.hpp"
#include "SpeedHistogram.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace MolvexAnalysis;

TEST(MaxwellBoltzmann, EquilibratedGasAgreesByChiSquare)
{
    MolvexMain::TModelParameters parameters = MolvexMain::DefaultParameters();
    // A dense, hot gas: every molecule free, collisions frequent enough to mix the speeds soon.
    parameters.StartEk = 20;
    parameters.VesselSize = 3e-7L;
    MolvexMain::TRunEngine engine;
    engine.SetParameters(parameters);
    engine.Begin(20261222);

    constexpr int Equilibration = 1500;
    constexpr int Samples = 60;
    constexpr int Apart = 25;
    for (int k = 0; k < Equilibration; ++k) engine.RunIteration();
    TSpeedHistogram histogram;
    for (int s = 0; s < Samples; ++s) {
        for (int k = 0; k < Apart; ++k) engine.RunIteration();
        histogram.Add(engine.Model());
    }
    const TSpeedDistribution d = histogram.Distribution(TPhaseSelection::All, true);
    ASSERT_EQ(d.Molecules, 100.0);
    const double n = d.Molecules * Samples;
    // Bins expecting fewer than 5 are pooled with the tail beyond the last bin.
    double chi2 = 0, pooledObserved = 0, pooledExpected = 0, covered = 0;
    int dof = -2; // the normalisation and the measured temperature
    for (std::size_t bin = 0; bin < d.Counts.size(); ++bin) {
        const double expected = n * d.BinProbability(bin);
        const double observed = d.Counts[bin] * Samples;
        covered += d.BinProbability(bin);
        if (expected < 5) {
            pooledObserved += observed;
            pooledExpected += expected;
            continue;
        }
        chi2 += (observed - expected) * (observed - expected) / expected;
        ++dof;
    }
    pooledExpected += n * (1 - covered);
    chi2 += (pooledObserved - pooledExpected) * (pooledObserved - pooledExpected) / pooledExpected;
    ++dof;
    ASSERT_EQ(engine.Model().GasCount, 100);
    // Samples 25 iterations apart are still somewhat correlated, which inflates chi^2 over its
    // dof, hence the loose bound.
    EXPECT_LT(chi2 / dof, 3.0) << "chi^2 " << chi2 << " over " << dof << " degrees of freedom";
}

} // namespace
