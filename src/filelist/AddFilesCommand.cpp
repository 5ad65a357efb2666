#include "filelist/AddFilesCommand.h"

#include "app/CommandContext.h"

namespace quorvane {

void PushButton1_Click(CommandContext&) {}

} // namespace quorvane
