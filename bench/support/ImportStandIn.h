#pragma once

// What the import benchmarks share: the window's state an import works on, without a window; an
// office stand-in that only counts what is typed (a real Writer cannot take hundreds of megabytes in
// reasonable time); the process's memory figures; and a large text file.

#include "commands/CommandContext.h"
#include "commands/FileList.h"
#include "commands/PointerState.h"
#include "commands/ProgressState.h"
#include "platform/WordProcessor.h"
#include "support/BenchServices.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <memory>

namespace quorvane::bench {

// The list of files, pointer, progress and the rest that "Start Importing" works on.
struct ImportContext
{
    ImportContext(const QStringList& files, Dialogs& dialogs, SettingsStore& settings, WordAutomation* office)
        : context{list, view, pointer, progress, dialogs, settings, QString(), office}
    {
        list.model().addColumn(QStringLiteral("Text File(s)"));
        list.appendMany(files);
    }

    FileList list;
    NoView view;
    PointerState pointer;
    ProgressState progress;
    CommandContext context;
};

class CountingOffice : public WordAutomation
{
public:
    qint64 typed = 0;
    std::unique_ptr<WordApplication> createProbeInstance() override { return createInstance(); }
    std::unique_ptr<WordApplication> createInstance() override
    {
        struct Sink : WordApplication
        {
            explicit Sink(qint64& count) : typed(count) {}
            void addDocument() override {}
            void typeText(const QString& text) override { typed += text.size(); }
            void setVisible(bool) override {}
            void quit() override {}
            QString name() override { return QStringLiteral("counter"); }
            void abandonDocument() noexcept override {}
            void typeParagraphMark() override { typed += 1; }
            void typeHeading(const QString& text) override { typed += text.size() + 1; }
            void startNewPage() override {}
            void storeCopy(const QString&, const QString&, const QString&) override {}
            qint64& typed;
        };
        return std::make_unique<Sink>(typed);
    }
    QString runningInstanceName() override { return {}; }
    std::unique_ptr<WordApplication> createPrivateInstance() override { return createInstance(); }
};

// A line of /proc/self/status in kilobytes ("VmRSS:", "VmHWM:").
inline long statusKilobytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field) + 1).trimmed().split(' ').first().toLong();
    return -1;
}

// Starts a new peak: the kernel sets the high-water mark back to the current resident size.
inline void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// A UTF-8 text file of about `bytes` bytes, of whole lines with a few accented words, so that the
// reader checks all of it before typing.
inline void writeTextFile(const QString& path, qint64 bytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    const QByteArray line = "An English-like line of text with café and naïve words in it, for the import.\n";
    const QByteArray block = line.repeated((1 << 20) / line.size());
    for (qint64 written = 0; written < bytes; written += block.size())
        file.write(block.constData(),
                   qMin<qint64>(block.size(), (bytes - written) / line.size() * line.size()));
}

} // namespace quorvane::bench
