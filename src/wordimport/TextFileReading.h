#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace quorvane {

class Dialogs;

// The number of characters (code points) in one chunk of a file's text.
inline constexpr qsizetype kChunkCodePoints = 65536;

// Reads a text file as chunks of up to 65,536 characters, handing each to `onChunk` as soon as it is
// read, so memory stays bounded whatever the file's size. Every chunk but the last holds exactly
// 65,536 characters; an empty file gives one empty chunk. Failures are reported with the reader's
// own error guard and the reading goes on with its next step; a file that cannot be read gives one
// empty chunk. `onChunk` returns false to stop the reading (the stream is still closed).
void ReadFileToStringFSO(const QString& path, Dialogs& dialogs,
                         const std::function<bool(const QString& chunk)>& onChunk);

// The whole file as its list of chunks (for small files and tests).
QStringList ReadFileToStringFSO(const QString& path, Dialogs& dialogs);

} // namespace quorvane
