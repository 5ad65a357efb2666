#pragma once

namespace quorvane {

struct CommandContext;

// "Move Up" and "Move Down": move the selected file one place.
void PushButton5_Click(CommandContext& context);
void PushButton6_Click(CommandContext& context);

} // namespace quorvane
