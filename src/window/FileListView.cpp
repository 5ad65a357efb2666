#include "window/FileListView.h"

#include <QDragEnterEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>

namespace quorvane {

namespace {
constexpr int kTwipsPerPixel = 15;
}

FileListView::FileListView(QWidget* parent) : QTreeView(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setTextElideMode(Qt::ElideNone);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    // Items never start a drag out of the list; drops onto it are decided by the window's handlers.
    setDragEnabled(false);
    setDragDropMode(QAbstractItemView::DropOnly);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(false);
    setMouseTracking(true);
}

void FileListView::ensureVisible(int position)
{
    if (!model() || position < 1 || position > model()->rowCount())
        return;
    scrollTo(model()->index(position - 1, 0), QAbstractItemView::EnsureVisible);
}

void FileListView::giveFocus()
{
    setFocus(Qt::OtherFocusReason);
}

void FileListView::setColumnWidthTwips(int column, int twips)
{
    setColumnWidth(column - 1, twips / kTwipsPerPixel);
}

int FileListView::hitTest(const QPoint& point) const
{
    const QModelIndex index = indexAt(point);
    return index.isValid() ? index.row() + 1 : 0;
}

void FileListView::setListPointer(int value, const QCursor* picture)
{
    m_listPointer = value;
    if (value == kPicture && picture)
        viewport()->setCursor(*picture);
    else
        viewport()->unsetCursor();
}

void FileListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeView::mouseDoubleClickEvent(event);
    Q_EMIT doubleClicked();
}

void FileListView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete) {
        Q_EMIT deletePressed();
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void FileListView::mousePressEvent(QMouseEvent* event)
{
    Q_EMIT mousePressed(event->button(), event->position().toPoint());
    QTreeView::mousePressEvent(event);
    const int position = hitTest(event->position().toPoint());
    if (position > 0)
        Q_EMIT itemClicked(position);
}

void FileListView::mouseMoveEvent(QMouseEvent* event)
{
    Q_EMIT mouseMoved(event->buttons(), event->position().toPoint());
    // The view's own press-and-drag would change the selection and scroll on its own; moving an item
    // is left to the window's handler.
    if (event->buttons() == Qt::NoButton)
        QTreeView::mouseMoveEvent(event);
}

void FileListView::mouseReleaseEvent(QMouseEvent* event)
{
    QTreeView::mouseReleaseEvent(event);
    Q_EMIT mouseReleased(event->button(), event->position().toPoint());
}

bool FileListView::offerDrag(QDropEvent* event)
{
    bool accept = false;
    Q_EMIT dragOver(event->mimeData(), &accept);
    if (accept)
        event->acceptProposedAction();
    else
        event->ignore(); // the pointer shows that the list refuses it
    return accept;
}

void FileListView::dragEnterEvent(QDragEnterEvent* event)
{
    offerDrag(event);
}

void FileListView::dragMoveEvent(QDragMoveEvent* event)
{
    offerDrag(event);
}

void FileListView::dropEvent(QDropEvent* event)
{
    if (offerDrag(event))
        Q_EMIT dropped(event->mimeData());
}

} // namespace quorvane
