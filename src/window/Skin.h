#pragma once

#include <QString>

class QWidget;

namespace quorvane {

// Applies the optional skin: the style sheet in x/o.cjs beside the program. Without the file (or
// with a hidden one) nothing changes. With it, the window takes the button-face colour with its text
// colour, and the sheet.
// Throws Failure when the file cannot be read or is not a style sheet; the window then keeps the
// button-face colour it already took.
void ApplySkin(QWidget& window, const QString& programFolder);

// Throws Failure unless `sheet` is a non-empty style sheet Qt can parse.
void checkStyleSheet(const QByteArray& sheet, const QString& fileName);

} // namespace quorvane
