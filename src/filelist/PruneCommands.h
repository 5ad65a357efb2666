#pragma once

namespace quorvane {

class FileList;
class PointerState;
struct CommandContext;

// Double-click or Delete on the list: removes the selected item, unless the hourglass shows, the
// list is empty or nothing is selected.
void RemoveSelectedItem(FileList& list, const PointerState& pointer);

// "Clear List": removes every item, unless the hourglass shows.
void clearList(CommandContext& context);

} // namespace quorvane
