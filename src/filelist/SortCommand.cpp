#include "filelist/SortCommand.h"

#include "commands/CommandContext.h"
#include "commands/ErrorGuard.h"
#include "commands/FileList.h"
#include "commands/ListViewPort.h"
#include "commands/Locations.h"
#include "commands/PointerState.h"
#include "filelist/NaturalOrder.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace quorvane {

void sortByName(CommandContext& context)
{
    ErrorGuard guard(context.dialogs, location::SortByName);
    FileList& list = context.list;

    if (guard.test(100, [&] { return context.pointer.isBusy(); }))
        return;
    // The order of the positions, so that the selected item can be followed even among equal texts.
    std::vector<int> order;
    guard.step(102, [&] {
        const QStringList& texts = list.texts();
        order.resize(size_t(texts.size()));
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return naturalLess(texts[a], texts[b]); });
    });
    if (std::is_sorted(order.begin(), order.end()))
        return; // already in order: nothing changes, not even the view's scrolling

    const int selected = guard.value(
        104, [&] { return list.selectedPosition(); }, 0);
    guard.step(106, [&] {
        QStringList sorted;
        sorted.reserve(qsizetype(order.size()));
        for (int index : order)
            sorted.append(list.texts()[index]);
        list.clear();
        list.appendMany(sorted);
    });
    if (selected > 0) {
        const int target = int(std::find(order.begin(), order.end(), selected - 1) - order.begin()) + 1;
        guard.step(108, [&] { list.select(target); });
        guard.step(110, [&] { context.view.ensureVisible(target); });
    }
    guard.step(112, [&] { context.view.giveFocus(); });
}

} // namespace quorvane
