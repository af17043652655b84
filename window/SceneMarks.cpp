/*
 * Records where chosen molecules go during a run and paints their paths, with state-coloured discs
 * beneath them, over a scaled copy of the scene. SetTracers fixes the list and empties the paths,
 * IterationDone adds points, and Paint reads them back oldest first. Path k belongs to the tracer
 * at index k, and positions are kept as fractions of the vessel's side, so one path fits a copy of
 * any size.
 */
#include "SceneMarks.hpp"

#include "ScreenPlacement.hpp"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace MolvexMain {

namespace {

double D(MolvexCore::Real value) { return static_cast<double>(value); }

// Apart from the states' colours and the scene's own red and blue.
const std::array<QColor, TSceneMarks::MostTracers> TracerColours{
    QColor(200, 0, 160), QColor(0, 0, 0), QColor(110, 60, 0), QColor(0, 120, 140), QColor(120, 120, 0)};

} // namespace

QColor TSceneMarks::StateColour(MolvexAnalysis::TStructuralState state)
{
    switch (state) {
    case MolvexAnalysis::TStructuralState::Solid: return QColor(30, 60, 200);
    case MolvexAnalysis::TStructuralState::Liquid: return QColor(0, 150, 110);
    case MolvexAnalysis::TStructuralState::Gas: break;
    }
    return QColor(220, 120, 0);
}

void TSceneMarks::SetTracers(std::span<const int> molecules)
{
    tracers_.clear();
    for (const int molecule : molecules) {
        if (molecule < 1 || molecule > MolvexCore::MoleculeCount) continue;
        // Duplicates are dropped before the limit is tested, so they use up no place: 3, 3, 0, 7
        // leaves 3 and 7.
        if (std::find(tracers_.begin(), tracers_.end(), molecule) != tracers_.end()) continue;
        if (tracers_.size() == MostTracers) break;
        tracers_.push_back(molecule);
    }
    RunStarted();
}

void TSceneMarks::RunStarted()
{
    // The stored coordinates stay, but a count of zero keeps them from being read.
    for (TPath& path : paths_) path.next = path.count = 0;
}

void TSceneMarks::IterationDone(const MolvexCore::TModel& model)
{
    if (tracers_.empty() || model.Iteration % PathEvery != 0) return;
    const double side = D(model.VesselSize);
    // Written this way round, the test also turns away a NaN side, which `side <= 0` would let
    // through.
    if (!(side > 0)) return;
    for (std::size_t k = 0; k < tracers_.size(); ++k) {
        const auto& place = model.Molecules[tracers_[k]].Cur;
        TPath& path = paths_[k];
        path.x[path.next] = D(place.X) / side;
        path.y[path.next] = D(place.Y) / side;
        // Once the ring is full, the write place wraps from 2047 to 0 and overwrites the oldest
        // point, while count stays at 2048.
        path.next = (path.next + 1) % PathPoints;
        path.count = std::min(path.count + 1, PathPoints);
    }
}

std::size_t TSceneMarks::PathLength(int k) const
{
    return k >= 0 && k < static_cast<int>(tracers_.size()) ? paths_[static_cast<std::size_t>(k)].count : 0;
}

void TSceneMarks::Paint(QPixmap& copy, const MolvexCore::TModel& model, int canvasWidth)
{
    if (!Active() || copy.isNull() || canvasWidth <= 0) return;
    const double side = D(model.VesselSize);
    if (!(side > 0)) return;
    // Model to copy: the scene's ScreenSize pixels for the vessel's side, scaled as the copy is.
    const double scale = static_cast<double>(copy.width()) / copy.devicePixelRatio() / canvasWidth * ScreenSize;
    QPainter painter(&copy);
    painter.setRenderHint(QPainter::Antialiasing);
    if (structure_) {
        MolvexAnalysis::LabelStates(model, labels_);
        // A little larger than the scene's own disc, which it covers.
        const double radius = std::max(2.0, 0.3 * D(model.R0) / side * scale);
        painter.setPen(Qt::NoPen);
        for (int i = 0; i < MolvexCore::MoleculeCount; ++i) {
            const auto& place = model.Molecules[i + 1].Cur;
            const QPointF centre(D(place.X) / side * scale, D(place.Y) / side * scale);
            if (!std::isfinite(centre.x()) || !std::isfinite(centre.y())) continue;
            painter.setBrush(StateColour(labels_[static_cast<std::size_t>(i)]));
            painter.drawEllipse(centre, radius, radius);
        }
    }
    for (std::size_t k = 0; k < tracers_.size(); ++k) {
        const TPath& path = paths_[k];
        if (path.count == 0) continue;
        QPainterPath line;
        // The oldest point held: next 3 with count 3 gives 0, while a full ring with next 5 gives
        // 5, the place to be overwritten next. Adding PathPoints first keeps the unsigned
        // subtraction from going below zero.
        const std::size_t first = (path.next + PathPoints - path.count) % PathPoints;
        for (std::size_t n = 0; n < path.count; ++n) {
            const std::size_t at = (first + n) % PathPoints;
            const QPointF point(path.x[at] * scale, path.y[at] * scale);
            if (!std::isfinite(point.x()) || !std::isfinite(point.y())) continue;
            // A line added to an empty path would start from (0, 0), so the first finite point has
            // to be a move.
            if (line.elementCount() == 0)
                line.moveTo(point);
            else
                line.lineTo(point);
        }
        painter.setPen(QPen(TracerColours[k], 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(line);
        if (line.elementCount() > 0) painter.drawEllipse(line.currentPosition(), 4.0, 4.0);
    }
}

} // namespace MolvexMain
