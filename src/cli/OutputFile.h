#pragma once

#include "cli/OutputFormats.h"

#include <QString>
#include <optional>

namespace quorvane::cli {

// The file a command line stores, written beside its final place and renamed there once complete,
// so that the name never shows a half-written document.
class OutputFile
{
public:
    // Checks everything that can be checked before any work: the extension names a known format, the
    // name is short enough to store beside its place under a longer name first, the
    // folder exists and may be written into, the name is not a folder, and the file does not exist
    // yet (with `replace`, an existing file may be replaced); then makes the file the document is
    // stored into beside it (see prepareTemporary), so that a place where no file can be made is
    // refused before any work too, with the system's reason. Gives the file, or nothing with the
    // reason in *refusal.
    static std::optional<OutputFile> check(const QString& path, bool replace, QString* refusal);

    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    OutputFile(OutputFile&& other) noexcept;
    OutputFile& operator=(OutputFile&&) = delete;
    // Removes the file beside the final place if it is still there.
    ~OutputFile();

    const QString& path() const { return m_path; }
    const OutputFormat& format() const { return *m_format; }
    // The file beside the final place the document is stored into; empty when there is none.
    const QString& temporary() const { return m_temporary; }

    // A new, empty file beside the final place, named after it and hidden (".name.XXXXXX"), which
    // the document is stored into. Throws Failure.
    QString prepareTemporary();
    // Moves the stored document to its final place, with the permissions a new file gets (or, when
    // it replaces a file, that file's). Without `replace`, a file that appeared there meanwhile is
    // never replaced: that is a failure. Throws Failure; the file beside then stays for discard().
    void publish();
    // Removes the file beside the final place. Never throws.
    void discard() noexcept;
    // Removes the file beside the final place that is being stored into, if any; safe to call from a
    // signal handler (the program is ending).
    static void removeTemporaryOnSignal() noexcept;

private:
    OutputFile(QString path, const OutputFormat* format, bool replace);

    QString m_path;
    const OutputFormat* m_format;
    bool m_replace;
    QString m_temporary;
};

} // namespace quorvane::cli
