#include "wordimport/TextFileReading.h"

#include "commands/ErrorGuard.h"
#include "commands/Locations.h"
#include "platform/Failure.h"
#include "platform/FileSystem.h"
#include "platform/TextStream.h"

#include <memory>

namespace quorvane {

namespace {

// Runs `call`; a failure it throws comes out with the file's path after its reason, so that the
// report says which file could not be read and why.
template <class Call> void namingFile(const QString& path, Call&& call)
{
    try {
        std::forward<Call>(call)();
    } catch (const Failure& failure) {
        throw Failure(QStringLiteral("%1: %2").arg(failure.description(), path), failure.kind(),
                      failure.detail());
    }
}

double shareRead(const TextFileReader& stream)
{
    if (stream.size() <= 0)
        return 1.0;
    return qBound(0.0, double(stream.position()) / double(stream.size()), 1.0);
}

} // namespace

ReadOutcome readTextFileInChunks(const QString& path, Dialogs& dialogs, const ChunkReceiver& receiver)
{
    ErrorGuard guard(dialogs, location::ReadTextFile);
    std::unique_ptr<TextFileReader> stream;

    // A file that cannot be opened is reported once, at the step that met it; every later step
    // would only fail for the same reason, so the reading ends there.
    guard.step(100, [] {});
    if (!guard.step(102, [&] {
            if (!fs::fileExists(path))
                throw Failure(QStringLiteral("File not found: %1").arg(path), Failure::Kind::PathNotFound);
        }))
        return ReadOutcome::Unreadable;
    bool notText = false;
    if (!guard.step(104, [&] {
            namingFile(path, [&] {
                stream = std::make_unique<TextFileReader>(path);
                notText = stream->evidentlyNotText();
            });
        }))
        return ReadOutcome::Unreadable;
    if (notText)
        return ReadOutcome::NotText; // closed as the stream goes
    stream->setWhileChecking(receiver.whileChecking);

    ReadOutcome outcome = ReadOutcome::Read;
    bool wanted = true;
    guard.step(106, [] {});
    bool atEnd = false;
    if (!guard.step(108, [&] { namingFile(path, [&] { atEnd = stream->atEndOfStream(); }); })) {
        outcome = ReadOutcome::Unreadable;
    } else if (atEnd) {
        guard.step(110, [] {});
        guard.step(112, [&] { wanted = receiver.onChunk(QString(), 1.0); });
    } else {
        // A stream that breaks part-way is reported once and ends the loop.
        qsizetype chunks = 0;
        while (wanted) {
            bool more = false;
            if (!guard.step(114, [&] { namingFile(path, [&] { more = !stream->atEndOfStream(); }); })) {
                outcome = ReadOutcome::Unreadable;
                break;
            }
            if (!more)
                break;
            QString chunk;
            guard.step(116, [] {});
            if (!guard.step(118,
                            [&] { namingFile(path, [&] { chunk = stream->read(kChunkCodePoints); }); })) {
                outcome = ReadOutcome::Unreadable;
                break;
            }
            guard.step(120, [&] { ++chunks; });
            if (chunk.isEmpty())
                break; // nothing more came after all: the stream is finished
            wanted = receiver.onChunk(chunk, shareRead(*stream));
        }
    }
    guard.step(122, [&] { stream->close(); });
    guard.step(124, [] {});
    return outcome;
}

QStringList readTextFileInChunks(const QString& path, Dialogs& dialogs, ReadOutcome* outcome)
{
    QStringList chunks;
    const ReadOutcome result = readTextFileInChunks(path, dialogs,
                                                    ChunkReceiver{[&](const QString& chunk, double) {
                                                                      chunks.append(chunk);
                                                                      return true;
                                                                  },
                                                                  {}});
    if (outcome)
        *outcome = result;
    return chunks;
}

} // namespace quorvane
