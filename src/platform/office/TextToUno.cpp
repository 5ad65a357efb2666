#include "platform/office/TextToUno.h"

#include <utility>

namespace quorvane {

namespace {

constexpr char16_t kParagraph = u'\r';
constexpr char16_t kLineBreak = u'\n';
constexpr char16_t kReplacement = 0xFFFD;

} // namespace

std::vector<UnoTextPiece> TextToUno::map(QStringView text)
{
    std::vector<UnoTextPiece> pieces;
    QString current;
    current.reserve(text.size());
    const qsizetype size = text.size();
    const char16_t* data = text.utf16();
    if (size == 0)
        return pieces; // an empty call leaves a pending CR pending
    qsizetype i = 0;
    if (m_afterCarriageReturn && size > 0 && data[0] == u'\n')
        i = 1; // the LF of a CRLF that the last call split
    m_afterCarriageReturn = false;

    // Copies the longest run of characters that need no change in one go.
    qsizetype runStart = i;
    auto flushRun = [&](qsizetype end) {
        if (end > runStart)
            current.append(QStringView(data + runStart, end - runStart));
    };
    for (; i < size; ++i) {
        const char16_t c = data[i];
        if (c >= 0x20 && (c < 0xD800 || c > 0xDFFF))
            continue;
        if (c == u'\t')
            continue;
        if (QChar::isHighSurrogate(c) && i + 1 < size && QChar::isLowSurrogate(data[i + 1])) {
            ++i;
            continue;
        }
        flushRun(i);
        runStart = i + 1;
        switch (c) {
        case u'\r':
            current.append(QChar(kParagraph));
            if (i + 1 < size && data[i + 1] == u'\n') {
                ++i;
                runStart = i + 1;
            } else if (i + 1 == size) {
                m_afterCarriageReturn = true;
            }
            break;
        case u'\n':
            current.append(QChar(kParagraph));
            break;
        case u'\v':
            current.append(QChar(kLineBreak));
            break;
        case u'\f':
            if (!current.isEmpty())
                pieces.push_back({UnoTextPiece::Kind::Text, std::exchange(current, QString())});
            pieces.push_back({UnoTextPiece::Kind::PageBreak, {}});
            break;
        default: // another control character or an unpaired surrogate
            current.append(QChar(kReplacement));
            break;
        }
    }
    flushRun(size);
    if (!current.isEmpty())
        pieces.push_back({UnoTextPiece::Kind::Text, std::move(current)});
    return pieces;
}

} // namespace quorvane
