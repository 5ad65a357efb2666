#pragma once

#include <QString>

namespace quorvane {

class Dialogs;

// Lets the user pick one folder in the platform's folder dialog, owned by the main window, showing
// `title` and opening at `startFolder` (an empty start folder leaves the dialog where it opens).
// Only folders can be chosen. Gives the chosen folder's full path without a trailing separator
// (the root stays "/"), or the empty text when the user cancels or closes the dialog.
QString BrowseForFolder(Dialogs& dialogs, const QString& title, const QString& startFolder);

} // namespace quorvane
