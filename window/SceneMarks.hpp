#pragma once

#include "Model.hpp"
#include "Observables.hpp"

#include <QColor>
#include <QPixmap>

#include <array>
#include <span>
#include <vector>

namespace MolvexMain {

// What the plotting tab draws over its copy of the scene, never on the scene itself: each
// molecule in the colour of its structural state, and the paths of a few tracer molecules.
class TSceneMarks final {
public:
    static constexpr int MostTracers = 5;
    // Points a path keeps, the oldest dropped first: a fixed memory whatever the run's length.
    static constexpr std::size_t PathPoints = 2048;
    // A path point every few iterations: a molecule moves a small part of a pixel in one.
    static constexpr int PathEvery = 4;

    void SetStructureColours(bool on) { structure_ = on; }
    bool StructureColours() const { return structure_; }
    // Molecule numbers, 1 to MoleculeCount; others and those past MostTracers are left out.
    // The paths start afresh.
    void SetTracers(std::span<const int> molecules);
    const std::vector<int>& Tracers() const { return tracers_; }
    bool Active() const { return structure_ || !tracers_.empty(); }

    void RunStarted();
    void IterationDone(const MolvexCore::TModel& model);
    // Points of tracer `k`'s path now held.
    std::size_t PathLength(int k) const;

    // Over `copy`, the scene scaled to its size from a canvas `canvasWidth` pixels wide.
    void Paint(QPixmap& copy, const MolvexCore::TModel& model, int canvasWidth);

    static QColor StateColour(MolvexAnalysis::TStructuralState state);

private:
    struct TPath {
        std::array<double, PathPoints> x{}, y{}; // in units of the vessel's side
        std::size_t next = 0, count = 0;
    };

    bool structure_ = false;
    std::vector<int> tracers_;
    std::array<TPath, MostTracers> paths_{};
    std::array<MolvexAnalysis::TStructuralState, MolvexCore::MoleculeCount> labels_{};
};

} // namespace MolvexMain
