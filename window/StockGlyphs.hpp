#pragma once

#include "Controls.hpp"

#include <QIcon>

namespace MolvexMain {

// Side of a stock glyph, pixels.
inline constexpr int GlyphSize = 18;

// The glyph of a stock button kind, drawn by the program: a green tick (bkYes), a red
// prohibition sign (bkNo), a red cross (bkCancel), two green arrows in a circle (bkRetry).
// The icon carries the normal look; the toolkit derives the disabled one.
QIcon StockGlyph(TBitBtnKind kind);

} // namespace MolvexMain
