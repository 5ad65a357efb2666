/*
 * Runs Add All as ErrorGuard steps, each tagged with a number: ask for and store an extension, ask
 * for and store a folder, show the hourglass, scan the tree, append, and restore the arrow. Found
 * paths collect in a PendingItems batch. The scan's failure handlers rethrow inside their own
 * guard steps, so each failure is handled under that step's number.
 */
#include "filelist/AddAllCommand.h"

#include "commands/AppTitle.h"
#include "commands/CommandContext.h"
#include "commands/ErrorGuard.h"
#include "commands/Locations.h"
#include "commands/PointerState.h"
#include "filelist/PendingItems.h"
#include "folderscan/TreeScan.h"
#include "platform/Dialogs.h"
#include "platform/SettingsStore.h"

namespace quorvane {

namespace {
// Settings keys for the last extension entered and the last folder chosen, offered as defaults
// next time.
const QString kExtensionKey = QStringLiteral("Extension");
const QString kLastFolderKey = QStringLiteral("LastFolder");
} // namespace

void addAllInFolder(CommandContext& context)
{
    ErrorGuard guard(context.dialogs, location::AddAllInFolder);

    QString answer;
    // The input box defaults to the stored extension, or to "txt" when none is stored.
    guard.step(100, [&] {
        answer = context.dialogs.inputBox(
            QStringLiteral("Enter file extension to load:") + QStringLiteral("\r\r") +
                QStringLiteral("(* for all files, txt for all txt files, doc "
                               "for all doc files, etc.)"),
            appTitle(), context.settings.read(kExtensionKey, QStringLiteral("txt")));
    });
    guard.step(100, [&] {
        // An empty answer is not stored, so the previous extension stays the default.
        if (!answer.isEmpty())
            context.settings.write(kExtensionKey, answer);
    });
    if (guard.test(102, [&] { return answer.isEmpty(); }))
        return;

    QString chosen;
    guard.step(104, [&] {
        chosen = context.dialogs.browseForFolder(QStringLiteral("Please select folder:"),
                                                 context.settings.read(kLastFolderKey, QString()));
    });
    if (guard.test(106, [&] { return chosen.isEmpty(); }))
        return;
    QString lastFolder;
    guard.step(333, [&] { lastFolder = chosen; });
    guard.step(334, [&] { context.settings.write(kLastFolderKey, lastFolder); });

    // While the hourglass shows, the remove and reorder commands do nothing, since the scan lets
    // events run.
    guard.step(112, [&] { context.pointer.setValue(PointerState::Busy); });
    // Every file found is appended in one batch at the end of the pass; before an error report the
    // list is brought up to date, so that it shows what was found until then.
    PendingItems items(context.list);
    TreeScanHandlers handlers;
    handlers.found = [&](const QString& path) { items.add(path); };
    // This handler does not flush: anything pending is appended only by a later flush or by the
    // batch's destructor.
    handlers.gatherFailed = [&](std::exception_ptr failure) {
        guard.step(116, [&] { std::rethrow_exception(failure); });
    };
    handlers.folderFailed = [&](const QString&, std::exception_ptr failure) {
        guard.step(122, [&] {
            // Flushing before the rethrow means the list shows every file found until the failure.
            items.flush();
            std::rethrow_exception(failure);
        });
    };
    handlers.fileFailed = [&](std::exception_ptr failure) {
        guard.step(132, [&] {
            items.flush();
            std::rethrow_exception(failure);
        });
    };
    // The pattern is "*." plus the answer: "txt" gives "*.txt" and "*" gives "*.*".
    guard.step(114,
               [&] { scanFolderTree(chosen, QStringLiteral("*.") + answer, context.dialogs, handlers); });
    guard.step(134, [&] { items.flush(); });
    guard.step(136, [&] { context.pointer.setValue(PointerState::Default); });
}

} // namespace quorvane
