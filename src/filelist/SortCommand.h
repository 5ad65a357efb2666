#pragma once

namespace quorvane {

struct CommandContext;

// "Sort by Name": puts the whole list in natural order (see naturalLess) in one step, keeping the
// selected item selected and in view. The list stays an ordinary list: Move Up, Move Down and
// dragging reorder it as before, and later additions go to its end. Nothing happens while a long
// command runs (hourglass).
void sortByName(CommandContext& context);

} // namespace quorvane
