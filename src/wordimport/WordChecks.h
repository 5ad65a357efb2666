#pragma once

#include <QString>

namespace quorvane {

class Dialogs;
class WordAutomation;

// The process name of a running office, as the office check reports it.
inline const QString kOfficeProcessName = QStringLiteral("soffice.bin");

// The text shown when no office instance can be created.
QString officeNotInstalledMessage();

// Proves at start-up that an office instance can be created (a private, invisible one that is ended
// at once). When none can be, explains what to check and returns false: the program must then end.
bool checkOfficeInstalled(WordAutomation& word, Dialogs& dialogs);

// True when an office is running that would take the import's document: one of this user on the
// profile an import starts with (the program's own start-up probe never counts).
bool isOfficeRunning(WordAutomation& word);

// Before an import: when an office is running, asks whether to go on. True when the import must not start.
bool cancelForOpenOffice(WordAutomation& word, Dialogs& dialogs);

} // namespace quorvane
