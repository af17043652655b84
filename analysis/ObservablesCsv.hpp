#pragma once

#include "CsvWriter.hpp"
#include "HeatingCurve.hpp"
#include "Observables.hpp"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace MolvexAnalysis {

// The measured physics of a run as a time series in the standard dialect, a row every k-th
// iteration, and a summary of the means with their standard errors once the run has ended.
// Averages start at `settle`, so that the start's relaxation is left out; the observers that
// cost a pass over the pairs sample at the rows only.
class TObservablesWriter final : public MolvexMain::TRunObserver {
public:
    TObservablesWriter(std::ostream& out, std::int64_t every, std::int32_t settle);

    // The header's stable keys, in column order.
    static std::vector<std::string> Keys();

    void RunStarted(const MolvexCore::TModel& model) override;
    void IterationDone(const MolvexCore::TModel& model, const MolvexMain::TReadoutValues& readouts) override;

    // Labelled lines "name = mean +- error unit", one a quantity; the model gives the units' scale.
    // When the walls supplied energy across several bins, the heating curve's transition follows.
    std::string Summary() const;
    bool Good() const { return out_.good(); }
    const THeatingCurve& Heating() const { return heating_; }

private:
    std::ostream& out_;
    TCsvFormat format_;
    std::int64_t every_;
    std::int32_t settle_;
    std::int32_t firstIteration_ = 0, lastIteration_ = 0;
    TPressureObserver pressure_;
    TStructureObserver structure_;
    TDiffusionObserver diffusion_;
    THeatCapacityObserver heat_;
    TBarometricObserver barometric_;
    THeatingCurve heating_; // over the whole run: the supply is what moves along it
    double kelvinPerU0_ = 0;
    std::array<TBlockAverage, StructuralStateCount> states_;
    TBlockAverage temperature_;
    std::vector<std::string> fields_; // one row's texts, kept to reuse their storage
    bool field_ = false;              // whether the run has a field, for the profile
    bool supplied_ = false;           // whether the walls exchanged energy: Cv's formula is for an isolated run
};

} // namespace MolvexAnalysis
