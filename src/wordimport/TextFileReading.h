#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace quorvane {

class Dialogs;

// The number of characters (code points) in one chunk of a file's text.
inline constexpr qsizetype kChunkCodePoints = 65536;

// How a reading ended.
enum class ReadOutcome {
    Read,       // every chunk was handed over (or the receiver stopped the reading)
    Unreadable, // the file could not be opened or read; reported once, naming the file
    NotText,    // the file is evidently not text (binary); nothing was handed over, nothing reported
};

// What a reading hands its chunks to. `onChunk` gets each chunk as soon as it is read, with the share
// (0 to 1) of the file's bytes that the chunks so far took, and returns false to stop the reading
// (the stream is still closed). `whileChecking`, when set, is called now and then while the whole
// file is checked for its encoding before the first chunk comes out.
struct ChunkReceiver
{
    std::function<bool(const QString& chunk, double shareRead)> onChunk;
    std::function<void()> whileChecking;
};

// Reads a text file as chunks of up to 65,536 characters, handing each over as soon as it is read,
// so memory stays bounded whatever the file's size. Every chunk but the last holds exactly 65,536
// characters; an empty file gives one empty chunk. A file that cannot be read is reported once with
// the reader's own error guard, at the step that failed, naming the file and the reason; nothing is
// handed over for it. A file that is evidently not text is left alone: nothing is handed over and
// nothing reported (the caller says so). A stream that breaks part-way is reported once and ends.
ReadOutcome readTextFileInChunks(const QString& path, Dialogs& dialogs, const ChunkReceiver& receiver);

// The whole file as its list of chunks (for small files and tests); empty when nothing was read.
QStringList readTextFileInChunks(const QString& path, Dialogs& dialogs, ReadOutcome* outcome = nullptr);

} // namespace quorvane
