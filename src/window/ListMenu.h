#pragma once

#include <QMenu>

namespace quorvane {

struct CommandContext;

// The file list's context menu: "Sort by Name", and the two checkable separators of the import,
// "Put Each File's Name Above Its Text" and "Start Each File on a New Page", whose check marks show
// what the settings hold each time the menu opens.
class ListMenu : public QMenu
{
    Q_OBJECT
public:
    ListMenu(CommandContext& context, QWidget* parent);

    QAction* sortByNameAction = nullptr;
    QAction* headingPerFileAction = nullptr;
    QAction* pageBreakPerFileAction = nullptr;

    // Sets the check marks from the settings (done before the menu shows).
    void showStoredSettings();

private:
    void toggle(QAction* action, const QString& key, const QString& location, bool on);

    CommandContext& m_context;
};

} // namespace quorvane
