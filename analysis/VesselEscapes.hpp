#pragma once

#include "RunObserver.hpp"

#include <array>
#include <cstdint>
#include <vector>

namespace MolvexAnalysis {

// Which molecules a run lost, and since when: the walls only raise RunError, a sticky flag,
// when a molecule is found far outside; this counts the molecules they found so, each once.
class TVesselEscapes : public MolvexMain::TRunObserver {
public:
    void RunStarted(const MolvexCore::TModel&) override;
    void IterationDone(const MolvexCore::TModel& model, const MolvexMain::TReadoutValues&) override;

    // Molecules seen outside so far.
    int Count() const { return count_; }
    // The iteration whose readouts first showed RunError; 0 while it has not been raised.
    std::int32_t FirstIteration() const { return firstIteration_; }
    // The molecules seen outside, by number, for a run to be continued from.
    std::vector<int> Molecules() const;
    // Where a stopped run left off; numbers outside 1..100 are ignored.
    void Restore(const std::vector<int>& molecules, std::int32_t firstIteration);

private:
    std::array<bool, MolvexCore::MoleculeCount + 1> gone_{};
    int count_ = 0;
    std::int32_t firstIteration_ = 0;
};

// The walls' test for a molecule too far out to be reflected back.
bool IsFarOutside(const MolvexCore::TMoleculeState& s, MolvexCore::Real vesselSize);

} // namespace MolvexAnalysis
