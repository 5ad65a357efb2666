#pragma once

#include <QString>

namespace quorvane {

class SettingsStore;
class WordApplication;

// The settings keys of the two separators; each holds "1" (on) or "0" (off), off when absent.
inline const QString kHeadingPerFileKey = QStringLiteral("HeadingPerFile");
inline const QString kPageBreakPerFileKey = QStringLiteral("PageBreakPerFile");

// What an import types between one file's text and the next, besides the paragraph mark after
// each file. Both off by default: the import then types nothing but the files' text.
struct FileSeparators
{
    // Each file's name as a "Heading 1" paragraph above its text.
    bool headingPerFile = false;
    // Each file after the first starts on a new page.
    bool pageBreakPerFile = false;

    bool any() const { return headingPerFile || pageBreakPerFile; }
};

// The separators as stored in the settings. Throws Failure when the settings cannot be read.
FileSeparators readFileSeparators(const SettingsStore& settings);
// A stored separator setting: true for "1" (or "true", in any letter case), false for anything else.
bool readSeparatorSetting(const SettingsStore& settings, const QString& key);
// Stores one separator setting. Throws Failure when the store refuses; the earlier value stays.
void writeSeparatorSetting(SettingsStore& settings, const QString& key, bool on);

// Types what comes before a file's text at the insertion point: for a file that is not the first,
// the start of a new page (when asked for); then the file's name, without its folder, as a heading
// (when asked for). Nothing when both are off. Throws Failure when the office fails.
void typeFileSeparators(WordApplication& word, const FileSeparators& separators, bool firstFile,
                        const QString& path);

} // namespace quorvane
