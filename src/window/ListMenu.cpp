#include "window/ListMenu.h"

#include "commands/CommandContext.h"
#include "commands/ErrorGuard.h"
#include "commands/Locations.h"
#include "filelist/SortCommand.h"
#include "platform/SettingsStore.h"
#include "wordimport/FileSeparators.h"

namespace quorvane {

ListMenu::ListMenu(CommandContext& context, QWidget* parent) : QMenu(parent), m_context(context)
{
    setObjectName(QStringLiteral("ListMenu"));
    sortByNameAction = addAction(QStringLiteral("Sort by Name"));
    sortByNameAction->setObjectName(QStringLiteral("mnuSortByName"));
    addSeparator();
    headingPerFileAction = addAction(QStringLiteral("Put Each File's Name Above Its Text"));
    headingPerFileAction->setObjectName(QStringLiteral("mnuHeadingPerFile"));
    headingPerFileAction->setCheckable(true);
    pageBreakPerFileAction = addAction(QStringLiteral("Start Each File on a New Page"));
    pageBreakPerFileAction->setObjectName(QStringLiteral("mnuPageBreakPerFile"));
    pageBreakPerFileAction->setCheckable(true);

    connect(sortByNameAction, &QAction::triggered, this, [this] { sortByName(m_context); });
    connect(headingPerFileAction, &QAction::triggered, this,
            [this](bool on) { toggle(headingPerFileAction, kHeadingPerFileKey, location::HeadingPerFile, on); });
    connect(pageBreakPerFileAction, &QAction::triggered, this, [this](bool on) {
        toggle(pageBreakPerFileAction, kPageBreakPerFileKey, location::PageBreakPerFile, on);
    });
    connect(this, &QMenu::aboutToShow, this, &ListMenu::showStoredSettings);
}

void ListMenu::showStoredSettings()
{
    // A setting that cannot be read is reported and shows unchecked.
    ErrorGuard guard(m_context.dialogs, location::ListMenu);
    headingPerFileAction->setChecked(guard.value(
        100, [&] { return readSeparatorSetting(m_context.settings, kHeadingPerFileKey); }, false));
    pageBreakPerFileAction->setChecked(guard.value(
        102, [&] { return readSeparatorSetting(m_context.settings, kPageBreakPerFileKey); }, false));
}

void ListMenu::toggle(QAction* action, const QString& key, const QString& location, bool on)
{
    ErrorGuard guard(m_context.dialogs, location);
    guard.step(100, [&] { writeSeparatorSetting(m_context.settings, key, on); });
    // The check mark shows what is stored: after a refused write, the last value that was.
    action->setChecked(guard.value(
        102, [&] { return readSeparatorSetting(m_context.settings, key); }, false));
}

} // namespace quorvane
