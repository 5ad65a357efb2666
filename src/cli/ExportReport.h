#pragma once

#include <QElapsedTimer>
#include <QString>
#include <cstdio>

namespace quorvane::cli {

// What a command-line run tells whoever started it.
class ExportReport
{
public:
    virtual ~ExportReport() = default;

    // A stage of the run that takes a while and is not one file's ("starting the office"), with
    // `done` of `count` files typed.
    virtual void stage(const QString& text, int done, int count) = 0;
    // The position-th file of `count` (from 1) is about to be typed.
    virtual void fileStarted(int position, int count, const QString& path) = 0;
    // A file could not be read, or not to its end; the run goes on with the next one.
    virtual void fileFailed(const QString& path, const QString& reason) = 0;
    // A failure that is not one file's: a refusal, a folder that cannot be read, why nothing is stored.
    virtual void problem(const QString& text) = 0;
    // The document is stored at `path` with `typed` files; `failed` could not be read (wholly).
    virtual void stored(const QString& path, int typed, int failed) = 0;
};

// The report on standard error: one line "quorvane: ..." per failure, and, only when the stream is a
// terminal, a progress line redrawn in place (a bar, "file n of N" and the file's name) and a last
// line naming the stored document. Text goes out as UTF-8.
class ConsoleReport : public ExportReport
{
public:
    // `columns`: the terminal's width; the progress line never reaches its last column.
    ConsoleReport(std::FILE* stream, bool terminal, int columns);
    // The report on the process's standard error, asking it whether it is a terminal and how wide.
    static ConsoleReport forStandardError();

    void stage(const QString& text, int done, int count) override;
    void fileStarted(int position, int count, const QString& path) override;
    void fileFailed(const QString& path, const QString& reason) override;
    void problem(const QString& text) override;
    void stored(const QString& path, int typed, int failed) override;

    // The progress line: a bar filled for `done` of `count` files, then `text`, at most `columns` - 1
    // characters.
    static QString progressLine(int done, int count, const QString& text, int columns);

    // Writes `line` (UTF-8, with its line end) below the progress line when one is shown, which stays;
    // with an empty `line`, only ends the progress line. Safe to call from a signal handler.
    static void writeOnSignal(const char* line) noexcept;

private:
    void drawProgress(const QString& line);
    void clearProgress();
    void writeLine(const QString& text);

    std::FILE* m_stream;
    bool m_terminal;
    int m_columns;
    bool m_progressShown = false;
    QElapsedTimer m_sinceDrawn;
};

} // namespace quorvane::cli
