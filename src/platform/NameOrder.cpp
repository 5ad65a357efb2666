#include "platform/NameOrder.h"

#include <QChar>

namespace quorvane::fs {

bool ntfsNameLess(QStringView a, QStringView b)
{
    const qsizetype common = qMin(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t x = a[i].unicode();
        const char16_t y = b[i].unicode();
        if (x == y)
            continue;
        // NTFS upper-cases each UTF-16 unit on its own; so do we.
        const char16_t ux = QChar::toUpper(x);
        const char16_t uy = QChar::toUpper(y);
        if (ux != uy)
            return ux < uy;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;
}

} // namespace quorvane::fs
