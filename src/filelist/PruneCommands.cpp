#include "filelist/PruneCommands.h"

#include "app/CommandContext.h"
#include "app/ErrorGuard.h"
#include "app/Locations.h"
#include "app/PointerState.h"
#include "filelist/FileList.h"

namespace quorvane {

void RemoveSelectedItem(FileList& list, const PointerState& pointer)
{
    if (pointer.isBusy())
        return;
    if (list.count() == 0)
        return;
    const int selected = list.selectedPosition();
    if (selected == 0)
        return;
    list.remove(selected);
}

void PushButton10_Click(CommandContext& context)
{
    ErrorGuard guard(context.dialogs, location::ClearList);
    guard.step(100, [&] {
        if (context.pointer.isBusy())
            return;
        context.list.clear();
    });
}

} // namespace quorvane
