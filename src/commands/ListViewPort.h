#pragma once

namespace quorvane {

// What the commands need of the list's view beyond its items: scrolling, focus and the column.
class ListViewPort
{
public:
    virtual ~ListViewPort() = default;
    // Scrolls so that the item at the 1-based position is in view.
    virtual void ensureVisible(int position) = 0;
    virtual void giveFocus() = 0;
    // Sets the width of a 1-based column, in twips (15 to a pixel).
    virtual void setColumnWidthTwips(int column, int twips) = 0;
};

} // namespace quorvane
