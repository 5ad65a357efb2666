/*
 * Reads and writes the two per-file separator switches in the settings store, and types the chosen
 * separators into the word processor ahead of a file's text.
 */
#include "wordimport/FileSeparators.h"

#include "platform/SettingsStore.h"
#include "platform/WordProcessor.h"
#include "wordimport/ImportRun.h"

namespace quorvane {

FileSeparators readFileSeparators(const SettingsStore& settings)
{
    FileSeparators separators;
    separators.headingPerFile = readSeparatorSetting(settings, kHeadingPerFileKey);
    separators.pageBreakPerFile = readSeparatorSetting(settings, kPageBreakPerFileKey);
    return separators;
}

bool readSeparatorSetting(const SettingsStore& settings, const QString& key)
{
    // An absent key reads as "0". Surrounding whitespace is dropped, so " TRUE " reads as on,
    // while "yes" or "2" read as off.
    const QString value = settings.read(key, QStringLiteral("0")).trimmed();
    return value == QLatin1String("1") || value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

void writeSeparatorSetting(SettingsStore& settings, const QString& key, bool on)
{
    settings.write(key, on ? QStringLiteral("1") : QStringLiteral("0"));
}

void typeFileSeparators(WordApplication& word, const FileSeparators& separators, bool firstFile,
                        const QString& path)
{
    // The page break comes before the heading, so the heading sits at the top of the new page. The
    // first file never gets a break.
    if (separators.pageBreakPerFile && !firstFile)
        word.startNewPage();
    // For "docs/notes.txt" the heading is "notes.txt".
    if (separators.headingPerFile)
        word.typeHeading(fileNameFromPath(path));
}

} // namespace quorvane
