#pragma once

namespace quorvane {

struct CommandContext;

// "Add Text File(s)": appends the files picked in the open-file dialog.
void addFilesByDialog(CommandContext& context);

} // namespace quorvane
