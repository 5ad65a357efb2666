#pragma once

namespace quorvane {

struct CommandContext;

// "Move Up" and "Move Down": move the selected file one place.
void moveUp(CommandContext& context);
void moveDown(CommandContext& context);

} // namespace quorvane
