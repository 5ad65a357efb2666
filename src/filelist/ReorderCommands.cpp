#include "filelist/ReorderCommands.h"

#include "app/CommandContext.h"

namespace quorvane {

void PushButton5_Click(CommandContext&) {}
void PushButton6_Click(CommandContext&) {}

} // namespace quorvane
