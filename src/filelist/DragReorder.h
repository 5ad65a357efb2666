#pragma once

#include <QPersistentModelIndex>

namespace quorvane {

class FileList;
struct CommandContext;

// Reordering the list by dragging an item with the mouse: while the button is held, the dragged
// path changes places with the item under the pointer, one place at a time, and the list scrolls
// on when the pointer is high or low on the screen.
class DragReorder
{
public:
    // Above this screen height (in pixels) a move brings the item above into view; below the
    // second one, the item below. In between nothing scrolls.
    static constexpr int kScrollUpBelowY = 305;
    static constexpr int kScrollDownAboveY = 364;

    // Any mouse button went down on the list.
    void onListMouseDown();
    // The list reported a click on an item: the selected item becomes the dragged one.
    void onListItemClick(FileList& list);
    // The pointer moved over the list; `hoverPosition` is the item under it (0 for none) and
    // `screenY` the pointer's height on the screen in pixels.
    void onListMouseMove(CommandContext& context, int hoverPosition, int screenY);
    // A mouse button came up over the list.
    void onListMouseUp();

    bool dragActive() const { return m_dragActive; }
    // The 1-based position of the item holding the dragged text, or 0 when there is none or it has
    // been removed from the list since.
    int sourcePosition(FileList& list) const;

private:
    bool m_dragActive = false;
    // Follows its item through insertions and removals elsewhere in the list, and becomes invalid
    // when the item itself is removed.
    QPersistentModelIndex m_source;
};

} // namespace quorvane
