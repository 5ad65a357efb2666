#pragma once

#include <QAbstractTableModel>
#include <QStringList>

namespace quorvane {

// The file paths of the list, in order, as a model for the report view. The model starts without
// columns; the start-up adds the single "Text File(s)" column.
class FileListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void addColumn(const QString& header);

    const QStringList& paths() const { return m_paths; }
    void insertPath(int row, const QString& path);
    void insertPaths(int row, const QStringList& paths);
    void removePath(int row);
    void setPath(int row, const QString& path);
    void clear();

private:
    QStringList m_paths;
    QStringList m_headers;
};

} // namespace quorvane
