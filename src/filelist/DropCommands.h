#pragma once

class QMimeData;

namespace quorvane {

struct CommandContext;

// A drag over the list: true when it carries local file paths (the list takes it), false otherwise.
bool onListDragOver(const QMimeData* data);
// A drop on the list: dropped files are appended as dropped, dropped folders are gathered.
void onListDrop(CommandContext& context, const QMimeData* data);

} // namespace quorvane
