#pragma once

namespace quorvane {

class FileList;
struct CommandContext;

// Reordering the list by dragging an item with the mouse.
class DragReorder
{
public:
    // Any mouse button went down on the list.
    void ListView1_MouseDown();
    // The list reported a click on an item: the selected item becomes the dragged one.
    void ListView1_ItemClick(FileList& list);
    // The pointer moved over the list; `hoverPosition` is the item under it (0 for none) and
    // `screenY` the pointer's height on the screen in pixels.
    void ListView1_MouseMove(CommandContext& context, int hoverPosition, int screenY);
    // A mouse button came up over the list.
    void ListView1_MouseUp();

    bool dragActive() const { return m_dragActive; }

private:
    bool m_dragActive = false;
};

} // namespace quorvane
