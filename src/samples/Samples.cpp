#include "samples/Samples.h"

#include "app/CommandContext.h"

namespace quorvane {

void PushButton11_Click(CommandContext&) {}

} // namespace quorvane
