#pragma once

#include "platform/Failure.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace quorvane {

namespace text {
class Utf8Survey;
}

// Reads a text file as a stream of characters (Unicode code points), the way the import types it.
//
// Decoding: a file that begins with a byte-order mark is read in that encoding (UTF-8, UTF-16 LE,
// UTF-16 BE) and the mark is not part of the text. A file without a mark whose start shows UTF-16
// (text::unmarkedUtf16: a NUL byte in every other place) is read as UTF-16 in that byte order.
// Otherwise a file whose bytes are all well-formed UTF-8 is read as UTF-8; one that is UTF-8 apart
// from a few stray bytes (text::Utf8Survey) is read as UTF-8 with each stray byte read as its
// Windows-1252 character, and the log names the file and the stray bytes' offsets; any other file
// is read as Windows-1252, one byte one character. To tell these apart without holding the file,
// the first read of a file without a mark surveys the whole file in one streaming pass, then decodes
// from the start. Faulty sequences in a file read as UTF-8 or UTF-16 (a marked file, or one that
// changed between the passes) become U+FFFD; the text never holds a lone surrogate. Line ends and
// every other character pass through unchanged.
//
// Memory stays bounded by the buffer and the requested chunk, whatever the file's size.
class TextFileReader
{
public:
    enum class Encoding { Undecided, Utf8, Utf8WithWindows1252Bytes, Utf16LE, Utf16BE, Windows1252 };

    // Opens the file. Throws Failure with the system's description (PermissionDenied, PathNotFound
    // where they apply) when it cannot be opened, and when the path names a folder, a FIFO, a socket
    // or a device: only regular files are read, and opening never waits.
    explicit TextFileReader(const QString& path);
    ~TextFileReader();
    TextFileReader(const TextFileReader&) = delete;
    TextFileReader& operator=(const TextFileReader&) = delete;

    // True when no character is left to read.
    bool atEndOfStream();

    // The next characters, at most maxCodePoints of them (a character outside the Basic Multilingual
    // Plane is one code point and two QChars, and is never split). Empty at the end.
    QString read(qsizetype maxCodePoints);

    // Closes the file. Reading a closed stream throws Failure.
    void close();

    // The encoding the file is read in; decided by the first atEndOfStream() or read().
    Encoding encoding() const { return m_encoding; }

    // True when the start of the file shows that it is evidently not text (see
    // text::evidentlyNotText). Reads the first 64 KB aside: the stream's position stays put. Throws
    // Failure when the file cannot be read.
    bool evidentlyNotText();

    // The file's size when it was opened, in bytes.
    qint64 size() const { return m_size; }
    // How many bytes of the file the text handed out so far has taken.
    qint64 position() const { return m_filePosition - available(); }

    // Called now and then during the encoding check of the first read, which passes over the whole
    // file before any text comes out, so that a caller can keep a window answering meanwhile.
    void setWhileChecking(std::function<void()> callback) { m_whileChecking = std::move(callback); }

    // When reading fails part-way (an I/O error), atEndOfStream() and read() throw that Failure once;
    // the stream is then finished: atEndOfStream() is true and read() gives an empty text, so a loop
    // that reads to the end stops after one report.

private:
    void ensureOpen() const;
    void decideEncoding();
    Encoding surveyedEncoding();
    void logStrayBytes(const text::Utf8Survey& survey) const;
    bool fill();
    qsizetype available() const { return m_end - m_begin; }
    void compact();
    QString decodeChunk(qsizetype maxCodePoints);

    QString m_path;
    int m_fd = -1;
    Encoding m_encoding = Encoding::Undecided;
    bool m_eof = false;
    bool m_failed = false;
    qint64 m_size = 0;
    qint64 m_filePosition = 0; // bytes read from the file into the buffer so far
    std::function<void()> m_whileChecking;
    QByteArray m_buffer;
    qsizetype m_begin = 0;
    qsizetype m_end = 0;
};

} // namespace quorvane
