#pragma once

namespace quorvane {

struct CommandContext;

// "Load Sample/Example Files".
void PushButton11_Click(CommandContext& context);

} // namespace quorvane
