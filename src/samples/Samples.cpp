/*
 * Keeps the list of sample files in one setting and adds those files to the file list on request.
 * recordSamples lists the sample folder, joins the paths with "|", encodes them to bytes,
 * scrambles them byte by byte with the sample key and stores one Latin-1 character per byte.
 * loadSamples runs the same chain backwards, so snapshotText with snapshotBytes and scramble with
 * unscramble must stay inverse pairs. scramble and unscramble share shiftBytes and differ only in
 * the per-byte arithmetic they pass it.
 */
#include "samples/Samples.h"

#include "commands/AppTitle.h"
#include "commands/CommandContext.h"
#include "commands/ErrorGuard.h"
#include "commands/FileList.h"
#include "commands/Locations.h"
#include "folderscan/AddFolder.h"
#include "platform/Dialogs.h"
#include "platform/FileSystem.h"
#include "platform/NativePath.h"
#include "platform/SettingsStore.h"

#include <QCoreApplication>
#include <QSet>

namespace quorvane {

namespace {
const QString kSnapshotKey = QStringLiteral("Snapshot");
const QLatin1Char kSeparator('|');

QString openFolderQuestion()
{
    return QStringLiteral(
        "Would you like this software to open the folder where these sample files are stored "
        "(so that you can view them before working with them)?");
}

// Applies `shift` to every byte with the key byte at its position, yielding to the event loop
// every kScrambleYieldBytes bytes (once at the start of a non-empty text).
template <class Shift> QByteArray shiftBytes(const QByteArray& text, const QByteArray& key, Shift shift)
{
    QByteArray result(text.size(), Qt::Uninitialized);
    const qsizetype keyLength = key.size();
    for (qsizetype i = 0; i < text.size(); ++i) {
        // i = 0 counts, so a non-empty text yields once before its first byte; 10000 bytes yield
        // at 0, 4096 and 8192.
        if (i % kScrambleYieldBytes == 0)
            QCoreApplication::processEvents();
        const int c = static_cast<unsigned char>(text.at(i));
        // The key repeats: byte i uses key byte i modulo the key length.
        const int k = keyLength > 0 ? static_cast<unsigned char>(key.at(i % keyLength)) : 0;
        result[i] = static_cast<char>(static_cast<unsigned char>(shift(c, k)));
    }
    return result;
}
} // namespace

QString sampleFolder(const QString& programFolder)
{
    return programFolder + QStringLiteral("/Samples");
}

QByteArray scramble(const QByteArray& text, const QByteArray& key)
{
    return shiftBytes(text, key, [](int c, int k) {
        // Wraps by 255 rather than 256, so inputs 1..255 stay 1..255: c = 200 with k = 100 gives
        // 300, stored as 45.
        int v = c + k;
        if (v > 255)
            v -= 255;
        return v;
    });
}

QByteArray unscramble(const QByteArray& text, const QByteArray& key)
{
    return shiftBytes(text, key, [](int c, int k) {
        // Mirrors scramble's wrap: 45 with k = 100 gives -55, and adding 255 gives 200 again.
        int v = c - k;
        if (v <= 0)
            v += 255;
        return v;
    });
}

QString snapshotText(const QByteArray& scrambled)
{
    // Each byte becomes the character with the same code, which snapshotBytes turns back into that
    // byte.
    return QString::fromLatin1(scrambled);
}

QByteArray snapshotBytes(const QString& stored)
{
    QByteArray bytes(stored.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const char16_t code = stored.at(i).unicode();
        bytes[i] = code <= 255 ? static_cast<char>(static_cast<unsigned char>(code)) : '?';
    }
    return bytes;
}

void recordSamples(SettingsStore& settings, const QString& programFolder)
{
    const QString prefix = sampleFolder(programFolder) + QLatin1Char('/');
    QStringList paths;
    for (const QString& name : listFilesInFolder(sampleFolder(programFolder), QStringLiteral("*.*"))) {
        const QString path = prefix + name;
        // A path holding the separator would split in two on load, so it is dropped.
        if (!path.contains(kSeparator))
            paths.append(path);
    }
    const QByteArray plain = fs::encodePath(paths.join(kSeparator));
    settings.write(kSnapshotKey, snapshotText(scramble(plain, kSampleKey)));
}

void loadSamples(CommandContext& context)
{
    // The default is not a recording; whatever it unscrambles to is filtered below, since only
    // pieces naming existing files are added.
    const QString stored = context.settings.read(kSnapshotKey, QStringLiteral("False"));
    // The paths' own bytes: a name that is not UTF-8 names its file again. A hand-edited or cut-off
    // value names no file, and is skipped.
    const QString plain = fs::decodePath(unscramble(snapshotBytes(stored), kSampleKey));

    QSet<QString> listed(context.list.texts().cbegin(), context.list.texts().cend());
    // listed holds the paths already on the list and those added here, so a path recorded twice is
    // added once.
    for (const QString& path : plain.split(kSeparator, Qt::SkipEmptyParts)) {
        if (!fs::fileExists(path) || listed.contains(path))
            continue;
        context.list.append(path);
        listed.insert(path);
    }

    // The question is asked even when nothing was added.
    const Dialogs::Answer answer = context.dialogs.messageBox(openFolderQuestion(), appTitle(),
                                                              Dialogs::Buttons::YesNo, Dialogs::Icon::None);
    if (answer == Dialogs::Answer::Yes)
        context.dialogs.openFolder(sampleFolder(context.programFolder)); // the desktop's answer is not needed
}

void loadSampleFiles(CommandContext& context)
{
    ErrorGuard guard(context.dialogs, location::LoadSampleFiles);
    guard.step(100, [&] { loadSamples(context); });
}

} // namespace quorvane
