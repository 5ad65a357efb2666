#include "filelist/ReorderCommands.h"

#include "commands/CommandContext.h"
#include "commands/ErrorGuard.h"
#include "commands/FileList.h"
#include "commands/ListViewPort.h"
#include "commands/Locations.h"
#include "commands/PointerState.h"

namespace quorvane {

namespace {
// A move inserts a copy of the selected item at its new place, removes the old one and selects the
// copy. Nothing happens while a long command runs (hourglass) or when the list is empty; with
// nothing selected, or with the selection already at the end it would move past, the list only
// gets the keyboard focus.
enum class Direction { Up, Down };

void move(CommandContext& context, Direction direction)
{
    ErrorGuard guard(context.dialogs, direction == Direction::Up ? location::MoveUp : location::MoveDown);
    FileList& list = context.list;

    if (guard.test(100, [&] { return context.pointer.isBusy(); }))
        return;
    if (guard.test(102, [&] { return list.count() == 0; }))
        return;
    const int p = guard.value(
        104, [&] { return list.selectedPosition(); }, 0);
    const bool atEnd = direction == Direction::Up ? p < 2 : p >= list.count();
    if (guard.test(106, [&] { return p == 0 || atEnd; })) {
        guard.step(118, [&] { context.view.giveFocus(); });
        return;
    }

    const int target = direction == Direction::Up ? p - 1 : p + 1;
    if (direction == Direction::Up) {
        guard.step(108, [&] { list.insert(p - 1, list.text(p)); });
        guard.step(110, [&] { list.remove(p + 1); });
    } else {
        guard.step(108, [&] { list.insert(p + 2, list.text(p)); });
        guard.step(110, [&] { list.remove(p); });
    }
    guard.step(112, [&] { list.select(target); });
    guard.step(114, [&] { context.view.ensureVisible(target); });
    guard.step(116, [&] { context.view.giveFocus(); });
}
} // namespace

void moveUp(CommandContext& context)
{
    move(context, Direction::Up);
}

void moveDown(CommandContext& context)
{
    move(context, Direction::Down);
}

} // namespace quorvane
