#include "wordimport/TextFileReading.h"

#include "app/ErrorGuard.h"
#include "app/Locations.h"
#include "platform/Failure.h"
#include "platform/FileSystem.h"
#include "platform/TextStream.h"

#include <memory>

namespace quorvane {

namespace {
Failure noStream()
{
    return Failure(QStringLiteral("Object variable not set: the file is not open"));
}
} // namespace

void ReadFileToStringFSO(const QString& path, Dialogs& dialogs,
                         const std::function<bool(const QString& chunk)>& onChunk)
{
    ErrorGuard guard(dialogs, location::ReadTextFile);
    std::unique_ptr<TextFileReader> stream;
    bool fileFound = false;
    bool wanted = true;

    guard.step(100, [] {});
    guard.step(102, [&] {
        if (!fs::fileExists(path))
            throw Failure(QStringLiteral("File not found: %1").arg(path), Failure::Kind::PathNotFound);
        fileFound = true;
    });
    guard.step(104, [&] {
        if (!fileFound)
            throw noStream();
        stream = std::make_unique<TextFileReader>(path);
    });
    qsizetype chunks = 0;
    guard.step(106, [&] { chunks = 0; });
    if (guard.test(108, [&] {
            if (!stream)
                throw noStream();
            return stream->atEndOfStream();
        })) {
        guard.step(110, [] {});
        guard.step(112, [&] { wanted = onChunk(QString()); });
    } else {
        // A failing end test leads into the loop; a stream that broke is finished after its one
        // report, so the loop always ends.
        while (wanted && guard.test(114, [&] { return !stream->atEndOfStream(); })) {
            QString chunk;
            guard.step(116, [] {});
            guard.step(118, [&] { chunk = stream->read(kChunkCodePoints); });
            guard.step(120, [&] { ++chunks; });
            if (chunk.isEmpty()) {
                // Only a read that failed gives nothing before the end; the stream is finished then.
                if (chunks == 1)
                    wanted = onChunk(chunk);
                break;
            }
            wanted = onChunk(chunk);
        }
    }
    guard.step(122, [&] {
        if (!stream)
            throw noStream();
        stream->close();
    });
    guard.step(124, [] {});
}

QStringList ReadFileToStringFSO(const QString& path, Dialogs& dialogs)
{
    QStringList chunks;
    ReadFileToStringFSO(path, dialogs, [&](const QString& chunk) {
        chunks.append(chunk);
        return true;
    });
    return chunks;
}

} // namespace quorvane
