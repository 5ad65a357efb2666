#pragma once

#include "commands/FileListModel.h"

#include <QItemSelectionModel>
#include <QObject>

namespace quorvane {

// The ordered list of file paths that every command of the main window shares. Positions are
// 1-based; asking for a position outside 1..count is a failure ("Index out of bounds"). The list
// has one selected item at a time, or none.
class FileList : public QObject
{
    Q_OBJECT
public:
    explicit FileList(QObject* parent = nullptr);

    FileListModel& model() { return m_model; }
    QItemSelectionModel& selection() { return m_selection; }

    int count() const { return int(m_model.paths().size()); }
    QString text(int position) const;
    void setText(int position, const QString& text);
    const QStringList& texts() const { return m_model.paths(); }

    // Appends at the end (position count + 1 appends too for insert()).
    void append(const QString& text);
    // Appends many at once: one change for the view however many there are.
    void appendMany(const QStringList& texts);
    void insert(int position, const QString& text);
    void remove(int position);
    void clear();

    // 0 when nothing is selected.
    int selectedPosition() const;
    void select(int position);

private:
    void check(int position) const;

    FileListModel m_model;
    QItemSelectionModel m_selection;
};

} // namespace quorvane
