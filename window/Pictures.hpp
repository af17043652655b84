#pragma once

#include <QImage>

namespace MolvexMain {

// The program's own pictures, drawn by code. Each is see-through where it has the colour of its
// bottom-left pixel.

// 300 x 162, 24-bit: the name over a vessel with a drop of liquid and a few gas molecules.
QImage LogoPicture();
// 300 x 162, 24-bit: the 12-6 pair potential with its well.
QImage PotentialPicture();
// 32 x 32, 16 colours: molecules in a vessel. Needs no fonts, so it can be drawn without an
// application object.
QImage ProgramIcon();

// `picture` with its key colour (the bottom-left pixel's) made transparent, for icon files.
QImage WithTransparentKey(const QImage& picture);

} // namespace MolvexMain
