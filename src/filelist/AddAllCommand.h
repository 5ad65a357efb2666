#pragma once

namespace quorvane {

struct CommandContext;

// "Add All Text File(s) In Folder": asks for an extension and a folder and appends every matching
// file of the folder tree.
void addAllInFolder(CommandContext& context);

} // namespace quorvane
