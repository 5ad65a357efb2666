#include "filelist/NaturalOrder.h"

#include <QChar>
#include <algorithm>

namespace quorvane {

namespace {

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// What a character other than a digit run is compared by.
unsigned characterKey(char16_t c)
{
    if (c == u'/')
        return 0;
    return unsigned(QChar::toUpper(c)) + 1;
}

} // namespace

bool naturalLess(QStringView a, QStringView b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    // The first difference that only leading zeros make: negative when a has fewer.
    qsizetype zerosTieBreak = 0;
    while (i < a.size() && j < b.size()) {
        const char16_t x = a[i].unicode();
        const char16_t y = b[j].unicode();
        if (isDigit(x) && isDigit(y)) {
            qsizetype runA = i;
            qsizetype runB = j;
            while (runA < a.size() && a[runA] == u'0')
                ++runA;
            while (runB < b.size() && b[runB] == u'0')
                ++runB;
            qsizetype endA = runA;
            qsizetype endB = runB;
            while (endA < a.size() && isDigit(a[endA].unicode()))
                ++endA;
            while (endB < b.size() && isDigit(b[endB].unicode()))
                ++endB;
            // Without leading zeros, the longer run is the larger number; runs of one length compare
            // digit by digit.
            if (endA - runA != endB - runB)
                return endA - runA < endB - runB;
            for (qsizetype k = 0; k < endA - runA; ++k) {
                if (a[runA + k] != b[runB + k])
                    return a[runA + k] < b[runB + k];
            }
            if (zerosTieBreak == 0)
                zerosTieBreak = (runA - i) - (runB - j);
            i = endA;
            j = endB;
            continue;
        }
        const unsigned kx = characterKey(x);
        const unsigned ky = characterKey(y);
        if (kx != ky)
            return kx < ky;
        ++i;
        ++j;
    }
    const qsizetype restA = a.size() - i;
    const qsizetype restB = b.size() - j;
    if (restA != restB)
        return restA < restB;
    if (zerosTieBreak != 0)
        return zerosTieBreak < 0;
    return a < b;
}

void sortNaturally(QStringList& texts)
{
    std::stable_sort(texts.begin(), texts.end(),
                     [](const QString& a, const QString& b) { return naturalLess(a, b); });
}

} // namespace quorvane
