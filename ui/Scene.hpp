#pragma once

#include "Model.hpp"
#include "WindowPort.hpp"

#include <QPalette>
#include <QRgb>

#include <cstdint>
#include <vector>

class QImage;

namespace MolvexMain {

class TImage;

// Side of the square scene, pixels.
inline constexpr int ScreenSize = 700;

// Model coordinate to pixel: (v / vesselSize) x 700 in extended precision, rounded to nearest
// with ties to even, the low 32 bits of the 64-bit result. The scaled value is clamped to
// +-2e9 first, so that a molecule far outside the vessel lies off the scene instead of wrapping
// or faulting. A zero vessel raises "Floating point division by zero".
std::int32_t ToScreen(MolvexCore::Real v, MolvexCore::Real vesselSize);

// A colour value (0x00BBGGRR, or the system button-face code) as a pixel, resolved against the
// palette at painting time.
QRgb ResolveColor(std::uint32_t value, const QPalette& palette);

// The rows of one disc: the toolkit's own aliased ellipse with pen and brush in one colour, in
// the box -R..R with the right and bottom edges excluded, rasterised once per radius. Stamping
// its spans gives the same pixels as drawing that ellipse, at a fraction of the cost.
class TDiscShape {
public:
    // Radii beyond this are drawn by the toolkit directly: their shapes would be large to keep.
    static constexpr std::int32_t LargestKept = 256;

    void Prepare(std::int32_t radius);
    bool Kept() const { return kept_; }
    // Paints the disc centred at (px, py), clipped to the image.
    void Stamp(QImage& image, std::int32_t px, std::int32_t py, QRgb color) const;

private:
    struct TSpan {
        int dy;
        int x0;
        int x1; // excluded
    };
    std::int32_t radius_ = 0;
    bool prepared_ = false;
    bool kept_ = false;
    std::vector<TSpan> spans_;
};

// Draws the ellipse of a disc with the toolkit, for radii whose shape is not kept.
void DrawDiscDirect(QImage& image, std::int32_t px, std::int32_t py, std::int32_t radius, QRgb color);

// The double-buffered scene: the back image is drawn, then copied in one piece to the visible one.
class TScene {
public:
    TScene(TImage& back, TImage& visible) : back_(back), visible_(visible) {}

    void Clear(const TDisplaySettings& display, const QPalette& palette);
    void Draw(const MolvexCore::Model& model, const TDisplaySettings& display, const QPalette& palette);

private:
    TImage& back_;
    TImage& visible_;
    TDiscShape disc_;
};

} // namespace MolvexMain
