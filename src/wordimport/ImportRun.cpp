#include "wordimport/ImportRun.h"

#include "app/AppTitle.h"
#include "app/CommandContext.h"
#include "app/ErrorGuard.h"
#include "app/Locations.h"
#include "app/PointerState.h"
#include "app/ProgressState.h"
#include "filelist/FileList.h"
#include "platform/Failure.h"
#include "platform/WordProcessor.h"
#include "wordimport/FileSeparators.h"
#include "wordimport/TextFileReading.h"
#include "wordimport/WordChecks.h"

#include <QCoreApplication>

namespace quorvane {

QString FileNameFromPath(const QString& path)
{
    const qsizetype separator = path.lastIndexOf(QLatin1Char('/'));
    return separator < 0 ? path : path.mid(separator + 1);
}

ImportRun::ImportRun() = default;
ImportRun::~ImportRun() = default;

void ImportRun::PushButton2_Click(CommandContext& context)
{
    ErrorGuard guard(context.dialogs, location::StartImporting);
    if (guard.test(102, [&] { return m_importing; }))
        return;
    guard.step(104, [&] { m_importing = true; });

    if (guard.test(106, [&] { return context.list.count() == 0; })) {
        guard.step(150, [&] {
            context.dialogs.messageBox(QStringLiteral("No files added."), appTitle(), Dialogs::Buttons::Ok,
                                       Dialogs::Icon::None);
        });
        guard.step(152, [&] { m_importing = false; });
        return;
    }
    if (guard.test(108, [&] {
            if (!context.word)
                throw Failure(QStringLiteral("No word processor is available"));
            return CancelForOpenWord(*context.word, context.dialogs);
        })) {
        guard.step(152, [&] { m_importing = false; });
        return;
    }
    guard.step(110, [&] { context.pointer.setValue(PointerState::Busy); });

    // When the office cannot be reached (not created, closed or crashed during the run), every
    // later call would fail too: report it once and end the run.
    bool officeFailed = !guard.step(112, [&] {
        if (!context.word)
            throw Failure(QStringLiteral("No word processor is available"));
        m_word = context.word->createInstance();
    });
    if (!officeFailed)
        officeFailed = !guard.step(116, [&] { m_word->addDocument(); });

    int count = 0;
    if (!officeFailed)
        guard.step(118, [&] { count = context.list.count(); });
    FileSeparators separators;
    if (!officeFailed)
        guard.step([&] { separators = readFileSeparators(context.settings); });
    for (int i = 1; i <= count && !officeFailed; ++i) {
        QString path;
        if (!guard.step(120, [&] { path = context.list.text(i); }))
            break; // the list got shorter while the run let events through: nothing is left to import
        guard.step(122, [&] { context.progress.setValue(double(i) / double(context.list.count()) * 100.0); });
        guard.step(
            124, [&] { context.progress.setText(QStringLiteral("Processing: ") + FileNameFromPath(path)); });
        guard.step(126, [] { QCoreApplication::processEvents(); });
        if (m_windowClosing)
            return;
        if (!officeFailed && separators.any())
            officeFailed = !guard.step(134, [&] { typeFileSeparators(*m_word, separators, i == 1, path); });
        guard.step(128, [&] {
            ReadFileToStringFSO(path, context.dialogs, [&](const QString& chunk) {
                if (m_windowClosing)
                    return false;
                officeFailed = !guard.step(134, [&] { m_word->typeText(chunk); });
                return !officeFailed;
            });
        });
        if (m_windowClosing)
            return;
        // One paragraph mark after each file's text.
        if (!officeFailed)
            officeFailed = !guard.step(134, [&] { m_word->typeParagraphMark(); });
        guard.step(138, [] {});
    }

    if (!officeFailed)
        officeFailed = !guard.step(140, [&] { m_word->setVisible(true); });
    if (officeFailed && m_word) {
        // Whatever was typed stays with the user when the office still answers.
        try {
            m_word->setVisible(true);
        } catch (...) {
        }
    }
    guard.step(142, [&] { context.pointer.setValue(PointerState::Default); });
    guard.step(144, [&] { context.progress.setValue(0); });
    guard.step(146, [&] { context.progress.setText(ProgressState::IdleText); });
    m_word.reset();
    if (!officeFailed)
        guard.step(148, [&] {
            context.dialogs.messageBox(QStringLiteral("Done."), appTitle(), Dialogs::Buttons::Ok,
                                       Dialogs::Icon::None);
        });
    guard.step(152, [&] { m_importing = false; });
}

void ImportRun::windowClosing() noexcept
{
    m_windowClosing = true;
    if (m_word)
        m_word->abandonDocument();
}

} // namespace quorvane
