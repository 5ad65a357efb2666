/*
 * Reorders the list by dragging. Mouse-down arms the drag and a click records the selected item as
 * a persistent index. Each move swaps the dragged text with the hovered item's text, reselects the
 * dragged one and scrolls near the screen thresholds. Mouse-up disarms the drag.
 */
#include "filelist/DragReorder.h"

#include "commands/CommandContext.h"
#include "commands/FileList.h"
#include "commands/ListViewPort.h"
#include "commands/PointerState.h"

namespace quorvane {

void DragReorder::onListMouseDown()
{
    m_dragActive = true;
}

void DragReorder::onListItemClick(FileList& list)
{
    const int selected = list.selectedPosition();
    m_source =
        selected > 0 ? QPersistentModelIndex(list.model().index(selected - 1, 0)) : QPersistentModelIndex();
}

int DragReorder::sourcePosition(FileList& list) const
{
    // An invalid index, or one from another model, means there is no source.
    if (!m_source.isValid() || m_source.model() != &list.model())
        return 0;
    const int position = m_source.row() + 1;
    // A further check that the row still lies within the list.
    return position <= list.count() ? position : 0;
}

void DragReorder::onListMouseMove(CommandContext& context, int hover, int screenY)
{
    // Any move over the list resets a custom pointer to the arrow, but never replaces the
    // hourglass.
    if (!context.pointer.isBusy())
        context.pointer.setValue(PointerState::Default);
    if (!m_dragActive)
        return;
    // An import run or a folder scan reads the list while it lets events run: its order stays put.
    if (context.pointer.isBusy())
        return;

    FileList& list = context.list;
    const int source = sourcePosition(list);
    if (hover < 1 || hover > list.count() || source == 0)
        return;
    const QString dragged = list.text(source);
    const QString hovered = list.text(hover);
    if (hovered == dragged)
        return;

    // Exchange the two texts and follow the dragged one.
    list.setText(source, hovered);
    list.setText(hover, dragged);
    list.select(hover);
    // The source now follows the hovered row, so the next move swaps from there. Dragging item 2
    // over 3 and then 4 carries it to 4, one place at a time.
    m_source = QPersistentModelIndex(list.model().index(hover - 1, 0));

    if (screenY < kScrollUpBelowY) {
        // The checks hover >= 2 here and hover+1 <= count below keep the scroll target inside
        // 1..count.
        if (hover >= 2)
            context.view.ensureVisible(hover - 1);
    } else if (screenY > kScrollDownAboveY) {
        if (hover + 1 <= list.count())
            context.view.ensureVisible(hover + 1);
    }
}

void DragReorder::onListMouseUp()
{
    m_dragActive = false;
}

} // namespace quorvane
