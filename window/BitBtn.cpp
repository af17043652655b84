#include "BitBtn.hpp"

#include "StockGlyphs.hpp"

namespace MolvexMain {

TBitBtn::TBitBtn(QWidget* parent) : QPushButton(parent)
{
    setIconSize(QSize(GlyphSize, GlyphSize));
    // Enter presses the button that has the focus.
    setAutoDefault(true);
    SetKind(kind_);
}

void TBitBtn::SetKind(TBitBtnKind kind)
{
    kind_ = kind;
    setIcon(StockGlyph(kind));
    setDefault(IsDefault());
}

} // namespace MolvexMain
