#include "filelist/DragReorder.h"

#include "app/CommandContext.h"
#include "app/PointerState.h"

namespace quorvane {

void DragReorder::ListView1_MouseDown()
{
    m_dragActive = true;
}

void DragReorder::ListView1_ItemClick(FileList&) {}

void DragReorder::ListView1_MouseMove(CommandContext& context, int, int)
{
    if (!context.pointer.isBusy())
        context.pointer.setValue(PointerState::Default);
}

void DragReorder::ListView1_MouseUp()
{
    m_dragActive = false;
}

} // namespace quorvane
