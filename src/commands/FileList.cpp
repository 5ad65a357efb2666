/*
 * Wraps FileListModel with 1-based positions for the commands. Each accessor runs check(), which
 * rejects positions outside 1..count, and then maps position p to model row p-1. The selection
 * model is bound to the same model and tracks the single selected row. Every change goes through
 * the model's insert, remove or set methods, so the view hears of each one.
 */
#include "commands/FileList.h"

#include "platform/Failure.h"

namespace quorvane {

// m_selection is built with &m_model. m_model is declared first, so it already exists when the
// selection model binds to it.
FileList::FileList(QObject* parent) : QObject(parent), m_selection(&m_model) {}

void FileList::check(int position) const
{
    if (position < 1 || position > count())
        throw Failure(QStringLiteral("Index out of bounds"));
}

QString FileList::text(int position) const
{
    check(position);
    return m_model.paths().at(position - 1);
}

void FileList::setText(int position, const QString& text)
{
    check(position);
    m_model.setPath(position - 1, text);
}

void FileList::append(const QString& text)
{
    m_model.insertPath(count(), text);
}

void FileList::appendMany(const QStringList& texts)
{
    m_model.insertPaths(count(), texts);
}

void FileList::insert(int position, const QString& text)
{
    // insert accepts count+1, one past check()'s range, so it can append. With 3 items, position 4
    // maps to row 3, the end.
    if (position < 1 || position > count() + 1)
        throw Failure(QStringLiteral("Index out of bounds"));
    m_model.insertPath(position - 1, text);
}

void FileList::remove(int position)
{
    check(position);
    m_model.removePath(position - 1);
}

void FileList::clear()
{
    m_selection.clear();
    m_model.clear();
}

int FileList::selectedPosition() const
{
    const QModelIndexList rows = m_selection.selectedRows();
    // Rows are 0-based, so +1 gives the position. 0 can mean "none" because valid positions start
    // at 1.
    return rows.isEmpty() ? 0 : rows.first().row() + 1;
}

void FileList::select(int position)
{
    check(position);
    const QModelIndex index = m_model.index(position - 1, 0);
    // ClearAndSelect with Rows drops any earlier selection, so at most one row is ever selected,
    // and it also makes this row current.
    m_selection.setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

} // namespace quorvane
