#include "folderscan/AddAllCommand.h"

#include "app/CommandContext.h"

namespace quorvane {

void PushButton4_Click(CommandContext&) {}

} // namespace quorvane
