#pragma once

namespace quorvane {

struct CommandContext;

// "Add Text File(s)": appends the files picked in the open-file dialog.
void PushButton1_Click(CommandContext& context);

} // namespace quorvane
