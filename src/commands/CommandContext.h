#pragma once

#include <QString>

namespace quorvane {

class Dialogs;
class FileList;
class ListViewPort;
class PointerState;
class ProgressState;
class SettingsStore;
class WordAutomation;

// The state a command of the main window works on: the window owns all of it.
struct CommandContext
{
    FileList& list;
    ListViewPort& view;
    PointerState& pointer;
    ProgressState& progress;
    Dialogs& dialogs;
    SettingsStore& settings;
    QString programFolder; // the folder of the program file, without a trailing separator
    WordAutomation* word = nullptr;
};

} // namespace quorvane
