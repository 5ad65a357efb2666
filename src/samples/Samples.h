#pragma once

#include <QByteArray>
#include <QString>

namespace quorvane {

struct CommandContext;
class SettingsStore;

// The sample files installed beside the program: which ones there are is recorded once per user
// in the setting "Snapshot", and "Load Sample/Example Files" adds them to the list.

// The key the recorded sample list is scrambled with.
inline const QByteArray kSampleKey = QByteArrayLiteral("vellumix");

// The folder of the sample files: the program folder + "/Samples".
QString sampleFolder(const QString& programFolder);

// Shifts every byte by the key byte at its position (the key repeats): each byte 1..255 stays a
// byte 1..255, and a scrambled byte is never 0. Any length. Lets the window process its pending
// events now and then while it works (every kScrambleYieldBytes bytes).
QByteArray scramble(const QByteArray& text, const QByteArray& key);
// Undoes scramble for every text whose bytes are 1..255 (a byte 0 comes back as 255).
QByteArray unscramble(const QByteArray& text, const QByteArray& key);
inline constexpr qsizetype kScrambleYieldBytes = 4096;

// How the scrambled bytes are kept in the settings store: one character per byte (code 1..255),
// which the store gives back exactly. Reading back is lenient: a character beyond 255 (a
// hand-edited value) becomes "?".
QString snapshotText(const QByteArray& scrambled);
QByteArray snapshotBytes(const QString& stored);

// Records the full paths of the files in the sample folder, in the folder's order, joined by "|",
// as the UTF-8 bytes scrambled with kSampleKey, in the setting "Snapshot". A path that holds a "|"
// cannot be told apart from two in that list and is left out. Throws Failure when the folder
// cannot be listed or the store refuses the write.
void recordSamples(SettingsStore& settings, const QString& programFolder);

// Adds every recorded sample file that exists and is not listed yet, then offers to open the
// sample folder. A "Snapshot" that is absent or not a valid recording adds only paths that exist.
void loadSamples(CommandContext& context);

// "Load Sample/Example Files".
void loadSampleFiles(CommandContext& context);

} // namespace quorvane
