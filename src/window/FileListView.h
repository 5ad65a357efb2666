#pragma once

#include "commands/ListViewPort.h"
#include "commands/PointerState.h"

#include <QPoint>
#include <QStringList>
#include <QTreeView>

#include <QMimeData>

namespace quorvane {

// The list control: a one-column report view with a header, horizontal scrolling and one selected
// item. It reports the mouse, key and drop events the main window's handlers work on.
class FileListView : public QTreeView, public ListViewPort
{
    Q_OBJECT
public:
    explicit FileListView(QWidget* parent = nullptr);

    void ensureVisible(int position) override;
    void giveFocus() override;
    void setColumnWidthTwips(int column, int twips) override;

    // The 1-based position of the item under a point in the view's own (viewport) coordinates, or 0.
    int hitTest(const QPoint& point) const;

    // The pointer shown over the list: the window's own, the arrow, or a picture of its own.
    static constexpr int kWindowsPointer = PointerState::Default;
    static constexpr int kArrow = 1;
    static constexpr int kPicture = PointerState::Custom;
    void setListPointer(int value, const QCursor* picture = nullptr);
    int listPointer() const { return m_listPointer; }

Q_SIGNALS:
    void doubleClicked();
    void deletePressed();
    void mousePressed(Qt::MouseButton button, QPoint position);
    void itemClicked(int position);
    void mouseMoved(Qt::MouseButtons buttons, QPoint position);
    void mouseReleased(Qt::MouseButton button, QPoint position);
    // A drag over the list: the handler sets *accept to refuse or take it.
    void dragOver(const QMimeData* data, bool* accept);
    void dropped(const QMimeData* data);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Asks the window's handler whether the list takes what is dragged over it; accepts or refuses.
    bool offerDrag(QDropEvent* event);

    int m_listPointer = 0;
};

} // namespace quorvane
