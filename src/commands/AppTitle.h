#pragma once

#include <QString>

namespace quorvane {

inline const QString kProductName = QStringLiteral("Quorvane");

// The process-wide title of every message box and input box that names no title of its own.
QString appTitle();

// Derives the title from the product name: a name of several words loses its last word, then
// further words from the end while it is longer than 40 characters; a one-word name is kept whole.
QString titleForProductName(const QString& productName);

// Sets the application title from the product name.
void setAppTitle();

} // namespace quorvane
