#include "VesselEscapes.hpp"

namespace MolvexAnalysis {

bool IsFarOutside(const MolvexCore::TMoleculeState& s, MolvexCore::Real vesselSize)
{
    // The same bounds as ApplyWalls: 2 * size and -size are exact in 80 bits.
    const MolvexCore::Real twice = 2 * vesselSize;
    const MolvexCore::Real below = -vesselSize;
    return s.X > twice || s.Y > twice || s.X < below || s.Y < below;
}

void TVesselEscapes::RunStarted(const MolvexCore::TModel&)
{
    gone_.fill(false);
    count_ = 0;
    firstIteration_ = 0;
}

std::vector<int> TVesselEscapes::Molecules() const
{
    std::vector<int> molecules;
    for (int i = 1; i <= MolvexCore::MoleculeCount; ++i)
        if (gone_[static_cast<std::size_t>(i)]) molecules.push_back(i);
    return molecules;
}

void TVesselEscapes::Restore(const std::vector<int>& molecules, std::int32_t firstIteration)
{
    gone_.fill(false);
    count_ = 0;
    for (const int i : molecules)
        if (i >= 1 && i <= MolvexCore::MoleculeCount && !gone_[static_cast<std::size_t>(i)]) {
            gone_[static_cast<std::size_t>(i)] = true;
            ++count_;
        }
    firstIteration_ = firstIteration;
}

void TVesselEscapes::IterationDone(const MolvexCore::TModel& model, const MolvexMain::TReadoutValues&)
{
    if (model.RunError == 0) return;
    if (firstIteration_ == 0) firstIteration_ = model.Iteration;
    // The walls leave a molecule they find far outside where it is, so after the iteration it
    // is still where they found it.
    for (int i = 1; i <= MolvexCore::MoleculeCount; ++i) {
        if (!gone_[static_cast<std::size_t>(i)] && IsFarOutside(model.Molecules[i].Cur, model.VesselSize)) {
            gone_[static_cast<std::size_t>(i)] = true;
            ++count_;
        }
    }
}

} // namespace MolvexAnalysis
