/*
 * Exposes the ordered paths as a flat table for a Qt view: rows are paths, columns come from
 * m_headers, and only column 0 carries data. Each change to m_paths is wrapped in the matching
 * insert, remove or reset notification, or in a dataChanged signal. That is how attached views and
 * persistent indexes follow every change.
 */
#include "commands/FileListModel.h"

#include "platform/NativePath.h"

namespace quorvane {

int FileListModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: any valid parent index has no child rows.
    return parent.isValid() ? 0 : int(m_paths.size());
}

int FileListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_headers.size());
}

QVariant FileListModel::data(const QModelIndex& index, int role) const
{
    // Columns other than 0 stay empty, even after addColumn has added more.
    if (!index.isValid() || index.column() != 0 || index.row() >= m_paths.size())
        return {};
    // The view shows the readable form from fs::readablePath, while EditRole returns the stored
    // text unchanged.
    if (role == Qt::DisplayRole)
        return fs::readablePath(m_paths.at(index.row()));
    if (role == Qt::EditRole)
        return m_paths.at(index.row());
    return {};
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < m_headers.size())
        return m_headers.at(section);
    return {};
}

Qt::ItemFlags FileListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

void FileListModel::addColumn(const QString& header)
{
    const int column = int(m_headers.size());
    beginInsertColumns({}, column, column);
    m_headers.append(header);
    endInsertColumns();
}

void FileListModel::insertPath(int row, const QString& path)
{
    beginInsertRows({}, row, row);
    m_paths.insert(row, path);
    endInsertRows();
}

void FileListModel::insertPaths(int row, const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    // An empty batch returns early, because its range would end one row before it starts.
    beginInsertRows({}, row, row + int(paths.size()) - 1);
    // Appending at the end is a single bulk append. Elsewhere each path goes to row+i so the batch
    // keeps its order: inserting [x,y] at row 1 of [a,b] gives [a,x,y,b].
    if (row == m_paths.size())
        m_paths.append(paths);
    else
        for (qsizetype i = 0; i < paths.size(); ++i)
            m_paths.insert(row + i, paths.at(i));
    endInsertRows();
}

void FileListModel::removePath(int row)
{
    beginRemoveRows({}, row, row);
    m_paths.removeAt(row);
    endRemoveRows();
}

void FileListModel::setPath(int row, const QString& path)
{
    // There is no bounds check here; FileList::setText checks the position before calling.
    m_paths[row] = path;
    const QModelIndex changed = index(row, 0);
    Q_EMIT dataChanged(changed, changed, {Qt::DisplayRole});
}

void FileListModel::clear()
{
    // When the list is already empty, no reset is sent, so views are not reset for nothing.
    if (m_paths.isEmpty())
        return;
    beginResetModel();
    m_paths.clear();
    endResetModel();
}

} // namespace quorvane
