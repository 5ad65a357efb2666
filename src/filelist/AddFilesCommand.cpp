#include "filelist/AddFilesCommand.h"

#include "commands/AppTitle.h"
#include "commands/CommandContext.h"
#include "commands/ErrorGuard.h"
#include "commands/FileList.h"
#include "commands/Locations.h"
#include "platform/Dialogs.h"
#include "platform/NativePath.h"
#include "platform/SelectionTooLarge.h"

namespace quorvane {

namespace {
const QString kTitle = QStringLiteral("Add File(s) - Hold Ctrl to select multiple files");

QStringList filters()
{
    return {QStringLiteral("Text Files (*.txt)"), QStringLiteral("All Files (*)")};
}

QString tooManyFilesText()
{
    return QStringLiteral("You've selected too many files to add.") + QStringLiteral("\r\r") +
           QStringLiteral("Please try adding via the \"Add All\" button.");
}
} // namespace

void addFilesByDialog(CommandContext& context)
{
    ErrorGuard guard(context.dialogs, location::AddTextFiles);

    QStringList picked;
    bool tooMany = false;
    guard.step(112, [&] {
        try {
            picked = context.dialogs.openFiles(kTitle, filters());
        } catch (const SelectionTooLarge&) {
            tooMany = true;
        }
    });
    if (tooMany) {
        // Nothing was picked: the dialog could not hand the selection back.
        context.dialogs.messageBox(tooManyFilesText(), appTitle(), Dialogs::Buttons::Ok, Dialogs::Icon::None);
        return;
    }
    if (picked.isEmpty()) // cancelled
        return;

    if (picked.size() == 1) {
        // One file: exactly as the dialog returned it.
        guard.step(122, [&] { context.list.append(picked.first()); });
        return;
    }

    // Several files, in the dialog's order, each with its doubled separators mended.
    QStringList paths;
    paths.reserve(picked.size());
    for (const QString& path : picked)
        paths.append(fs::collapseSeparators(path));
    guard.step(140, [&] { context.list.appendMany(paths); });
}

} // namespace quorvane
