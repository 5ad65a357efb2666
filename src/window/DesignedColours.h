#pragma once

#include <QPalette>

namespace quorvane {

// The window's own colours, whatever the desktop's theme: black text on a white window, list and bar,
// buttons on a light button face, disabled text grey (still legible on white), 3D edges to match.
// Only the selection keeps the desktop's colours, as a pair. A dark desktop theme would otherwise
// hand its light text to backgrounds the program paints white.
QPalette designedPalette(QPalette desktop);

} // namespace quorvane
