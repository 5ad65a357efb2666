#include "filelist/DropCommands.h"

#include "app/CommandContext.h"

#include <QMimeData>

namespace quorvane {

bool ListView1_OLEDragOver(const QMimeData*)
{
    return false;
}

void ListView1_OLEDragDrop(CommandContext&, const QMimeData*) {}

} // namespace quorvane
