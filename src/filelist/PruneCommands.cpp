/*
 * Both removal commands do nothing while the hourglass shows, because a running scan or import
 * reads the list while events run.
 */
#include "filelist/PruneCommands.h"

#include "commands/CommandContext.h"
#include "commands/ErrorGuard.h"
#include "commands/FileList.h"
#include "commands/Locations.h"
#include "commands/PointerState.h"

namespace quorvane {

void RemoveSelectedItem(FileList& list, const PointerState& pointer)
{
    if (pointer.isBusy())
        return;
    if (list.count() == 0)
        return;
    const int selected = list.selectedPosition();
    // Without a selection, selectedPosition gives 0, which remove() would reject as out of bounds.
    if (selected == 0)
        return;
    list.remove(selected);
}

void clearList(CommandContext& context)
{
    ErrorGuard guard(context.dialogs, location::ClearList);
    guard.step(100, [&] {
        // The busy check sits inside the guarded step, so this return ends only that step.
        if (context.pointer.isBusy())
            return;
        context.list.clear();
    });
}

} // namespace quorvane
