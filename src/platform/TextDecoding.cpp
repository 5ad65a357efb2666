#include "platform/TextDecoding.h"

#include <QChar>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace quorvane::text {

namespace {

constexpr char16_t kReplacement = 0xFFFD;
constexpr quint64 kHighBits = 0x8080808080808080ULL;

quint64 load8(const uchar* p)
{
    quint64 word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// Copies the run of ASCII bytes at the start of in (at most n bytes) to out, one unit per byte, and
// returns its length. out must have room for n units; units after the run may be written too.
qsizetype widenAsciiRun(const uchar* in, qsizetype n, char16_t* out)
{
    qsizetype i = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    while (i + 16 <= n) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(bytes, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpackhi_epi8(bytes, zero));
        if (const int high = _mm_movemask_epi8(bytes))
            return i + __builtin_ctz(unsigned(high));
        i += 16;
    }
#endif
    while (i + 8 <= n && (load8(in + i) & kHighBits) == 0) {
        for (int k = 0; k < 8; ++k)
            out[i + k] = in[i + k];
        i += 8;
    }
    while (i < n && in[i] < 0x80) {
        out[i] = in[i];
        ++i;
    }
    return i;
}

// The length of the run of ASCII bytes at the start of in (at most n bytes).
qsizetype asciiRun(const uchar* in, qsizetype n)
{
    qsizetype i = 0;
#ifdef __SSE2__
    while (i + 32 <= n) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + 16));
        if (_mm_movemask_epi8(_mm_or_si128(a, b)))
            break;
        i += 32;
    }
#endif
    while (i + 8 <= n && (load8(in + i) & kHighBits) == 0)
        i += 8;
    while (i < n && in[i] < 0x80)
        ++i;
    return i;
}

// The first byte of a multi-byte UTF-8 sequence: how many continuation bytes follow, and the range
// of the first of them (the later ones are always 0x80..0xBF). need 0 marks a byte that cannot
// start a sequence.
struct Lead
{
    int need;
    uchar lo;
    uchar hi;
};

Lead leadOf(uchar b)
{
    if (b < 0xC2)
        return {0, 0, 0};
    if (b < 0xE0)
        return {1, 0x80, 0xBF};
    if (b < 0xF0)
        return {2, uchar(b == 0xE0 ? 0xA0 : 0x80), uchar(b == 0xED ? 0x9F : 0xBF)};
    if (b < 0xF5)
        return {3, uchar(b == 0xF0 ? 0x90 : 0x80), uchar(b == 0xF4 ? 0x8F : 0xBF)};
    return {0, 0, 0};
}

constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

bool Utf8Validator::feed(const uchar* data, qsizetype size)
{
    m_survey.feed(data, size);
    return m_survey.strayBytes() == 0;
}

void Utf8Survey::stray(qint64 at, qint64 count)
{
    m_stray += count;
    for (qint64 k = 0; k < count && m_offsets.size() < kKeptOffsets; ++k)
        m_offsets.append(at + k);
}

void Utf8Survey::feed(const uchar* data, qsizetype size)
{
    qsizetype i = 0;
    while (i < size) {
        if (m_need == 0) {
            i += asciiRun(data + i, size - i);
            if (i == size)
                break;
            const Lead lead = leadOf(data[i]);
            if (lead.need == 0) {
                stray(m_offset + i, 1);
            } else {
                m_sequenceStart = m_offset + i;
                m_need = lead.need;
                m_lo = lead.lo;
                m_hi = lead.hi;
            }
            ++i;
            continue;
        }
        const uchar b = data[i];
        if (b < m_lo || b > m_hi) {
            // The character breaks off: its bytes so far are stray, and this byte starts anew.
            stray(m_sequenceStart, m_offset + i - m_sequenceStart);
            m_need = 0;
            continue;
        }
        m_lo = 0x80;
        m_hi = 0xBF;
        ++i;
        if (--m_need == 0)
            ++m_multiByte;
    }
    m_offset += size;
}

void Utf8Survey::finish()
{
    if (m_need > 0)
        stray(m_sequenceStart, m_offset - m_sequenceStart);
    m_need = 0;
}

Utf8Survey::Verdict Utf8Survey::verdict() const
{
    if (m_stray == 0)
        return Verdict::Utf8;
    return m_multiByte >= m_stray ? Verdict::Utf8WithStrayBytes : Verdict::Windows1252;
}

DecodeStep decodeUtf8(const uchar* in, qsizetype size, bool final, char16_t* out, qsizetype maxCodePoints,
                      StrayBytes stray)
{
    const auto strayByte = [stray](uchar b) -> char16_t {
        return stray == StrayBytes::Windows1252 ? windows1252ToUnicode(b) : char16_t(kEscapedByte + b);
    };
    qsizetype i = 0;
    qsizetype o = 0;
    qsizetype cp = 0;
    while (cp < maxCodePoints && i < size) {
        const qsizetype run = widenAsciiRun(in + i, qMin(size - i, maxCodePoints - cp), out + o);
        i += run;
        o += run;
        cp += run;
        if (cp == maxCodePoints || i == size)
            break;
        const uchar b = in[i];
        const Lead lead = leadOf(b);
        if (lead.need == 0) {
            out[o++] = stray == StrayBytes::Replaced ? kReplacement : strayByte(b);
            ++i;
            ++cp;
            continue;
        }
        // How many of the expected continuation bytes are there and well-formed.
        int good = 0;
        char32_t code = b & (0x3F >> lead.need);
        while (good < lead.need && i + 1 + good < size) {
            const uchar c = in[i + 1 + good];
            if (c < (good == 0 ? lead.lo : 0x80) || c > (good == 0 ? lead.hi : 0xBF))
                break;
            code = (code << 6) | (c & 0x3F);
            ++good;
        }
        if (good < lead.need) {
            const bool cutByInputEnd = i + 1 + good == size;
            if (cutByInputEnd && !final)
                break; // the rest of this character comes with the next input
            if (stray != StrayBytes::Replaced) {
                // Byte by byte: the bytes after this one are read again on their own.
                out[o++] = strayByte(b);
                ++i;
            } else {
                out[o++] = kReplacement;
                i += 1 + good;
            }
            ++cp;
            continue;
        }
        i += 1 + lead.need;
        if (code >= 0x10000) {
            out[o++] = QChar::highSurrogate(code);
            out[o++] = QChar::lowSurrogate(code);
        } else {
            out[o++] = char16_t(code);
        }
        ++cp;
    }
    return {i, o, cp};
}

DecodeStep decodeUtf16(const uchar* in, qsizetype size, bool bigEndian, bool final, char16_t* out,
                       qsizetype maxCodePoints)
{
    const auto unitAt = [&](qsizetype at) -> char16_t {
        return bigEndian ? char16_t((in[at] << 8) | in[at + 1]) : char16_t((in[at + 1] << 8) | in[at]);
    };
    qsizetype i = 0;
    qsizetype o = 0;
    qsizetype cp = 0;
    while (cp < maxCodePoints && i < size) {
        if (i + 2 > size) {
            if (!final)
                break;
            out[o++] = kReplacement; // an odd last byte
            i = size;
            ++cp;
            break;
        }
        const char16_t unit = unitAt(i);
        if (QChar::isHighSurrogate(unit)) {
            if (i + 4 > size && !final)
                break; // its partner comes with the next input
            if (i + 4 <= size && QChar::isLowSurrogate(unitAt(i + 2))) {
                out[o++] = unit;
                out[o++] = unitAt(i + 2);
                i += 4;
            } else {
                out[o++] = kReplacement;
                i += 2;
            }
        } else {
            out[o++] = QChar::isLowSurrogate(unit) ? kReplacement : unit;
            i += 2;
        }
        ++cp;
    }
    return {i, o, cp};
}

char16_t windows1252ToUnicode(uchar byte)
{
    return byte >= 0x80 && byte < 0xA0 ? kWindows1252High[byte - 0x80] : char16_t(byte);
}

DecodeStep decodeWindows1252(const uchar* in, qsizetype size, char16_t* out, qsizetype maxCodePoints)
{
    const qsizetype n = qMin(size, maxCodePoints);
    qsizetype i = 0;
    while (i < n) {
        i += widenAsciiRun(in + i, n - i, out + i);
        if (i == n)
            break;
        const uchar b = in[i];
        out[i++] = b < 0xA0 ? kWindows1252High[b - 0x80] : char16_t(b);
    }
    return {n, n, n};
}

namespace {
bool unusedInText(char16_t c)
{
    if (c == 0x7F)
        return true;
    if (c >= 0x20)
        return false;
    return c != u'\t' && c != u'\n' && c != u'\v' && c != u'\f' && c != u'\r' && c != u'\b' && c != 0x1B;
}
} // namespace

namespace {

char16_t unitAt(const uchar* at, bool bigEndian)
{
    return bigEndian ? char16_t(at[0] << 8 | at[1]) : char16_t(at[1] << 8 | at[0]);
}

// The not-text test on UTF-16 units: a NUL unit, or too many that text does not use; with
// loneSurrogates, a surrogate without its partner counts as one of those.
bool utf16NotText(const uchar* units, qsizetype size, bool bigEndian, bool loneSurrogates)
{
    qsizetype characters = 0;
    qsizetype unused = 0;
    for (qsizetype i = 0; i + 1 < size; i += 2) {
        const char16_t unit = unitAt(units + i, bigEndian);
        if (unit == 0)
            return true;
        ++characters;
        if (loneSurrogates && QChar::isSurrogate(unit)) {
            if (QChar::isHighSurrogate(unit) && i + 3 < size &&
                QChar::isLowSurrogate(unitAt(units + i + 2, bigEndian))) {
                i += 2; // a pair: one character
                continue;
            }
            ++unused;
            continue;
        }
        unused += unusedInText(unit);
    }
    return unused * 20 > characters;
}

bool hasUtf16Mark(const uchar* head, qsizetype size)
{
    return size >= 2 && ((head[0] == 0xFF && head[1] == 0xFE) || (head[0] == 0xFE && head[1] == 0xFF));
}

} // namespace

Utf16Order unmarkedUtf16(const uchar* head, qsizetype size)
{
    size = qMin(size, kTextCheckBytes) & ~qsizetype(1);
    const qsizetype units = size / 2;
    if (units == 0 || hasUtf16Mark(head, size))
        return Utf16Order::None;
    qsizetype nulFirst = 0; // NUL bytes in the first place of a unit (high byte in big-endian)
    qsizetype nulSecond = 0;
    for (qsizetype i = 0; i < size; i += 2) {
        nulFirst += head[i] == 0;
        nulSecond += head[i + 1] == 0;
    }
    const auto looksLike = [&](qsizetype nulHigh, qsizetype nulLow) {
        return nulHigh * 8 >= units && nulLow * 2 <= nulHigh;
    };
    if (looksLike(nulSecond, nulFirst) && !utf16NotText(head, size, false, true))
        return Utf16Order::LittleEndian;
    if (looksLike(nulFirst, nulSecond) && !utf16NotText(head, size, true, true))
        return Utf16Order::BigEndian;
    return Utf16Order::None;
}

bool evidentlyNotText(const uchar* head, qsizetype size)
{
    size = qMin(size, kTextCheckBytes);
    if (hasUtf16Mark(head, size))
        return utf16NotText(head + 2, size - 2, head[0] == 0xFE, false);
    if (unmarkedUtf16(head, size) != Utf16Order::None)
        return false;
    if (std::memchr(head, 0, size_t(size)))
        return true;
    qsizetype unused = 0;
    for (qsizetype i = 0; i < size; ++i) {
        // Only the bytes below 0x80 can be control characters in any of the encodings read.
        unused += unusedInText(head[i]);
    }
    return unused * 20 > size;
}

} // namespace quorvane::text
