#pragma once

#include <QtGlobal>

namespace quorvane::text {

// Streaming check that a sequence of bytes is well-formed UTF-8 (no overlong forms, no encoded
// surrogates, nothing above U+10FFFF). Feed the bytes in pieces of any size; a sequence may be split
// between pieces.
class Utf8Validator
{
public:
    // False as soon as the bytes so far cannot be UTF-8; later calls then keep returning false.
    bool feed(const uchar* data, qsizetype size);
    // Whether everything fed is UTF-8, with no sequence left unfinished.
    bool finish() const { return m_valid && m_need == 0; }

private:
    bool m_valid = true;
    int m_need = 0;    // continuation bytes still expected
    uchar m_lo = 0x80; // range of the next continuation byte
    uchar m_hi = 0xBF;
};

// What one decoding call did.
struct DecodeStep
{
    qsizetype consumed = 0;   // bytes taken from the input
    qsizetype written = 0;    // UTF-16 units written
    qsizetype codePoints = 0; // characters written (a surrogate pair is one)
};

// The decoders turn bytes into UTF-16 text, one character (code point) at a time, and stop after
// maxCodePoints characters, when the input is used up, or before a character whose bytes are not all
// there yet (unless final is set: then an unfinished character at the end becomes U+FFFD). A pair of
// surrogates is never split between two calls. out must have room for 2 x maxCodePoints units.

// UTF-8; each ill-formed sequence (its longest well-formed start) becomes one U+FFFD.
DecodeStep decodeUtf8(const uchar* in, qsizetype size, bool final, char16_t* out, qsizetype maxCodePoints);

// UTF-16 in the given byte order; a surrogate without its partner, and an odd last byte, become
// U+FFFD, so the text never holds a lone surrogate.
DecodeStep decodeUtf16(const uchar* in, qsizetype size, bool bigEndian, bool final, char16_t* out,
                       qsizetype maxCodePoints);

// Windows-1252: one byte, one character. The five bytes the code page leaves undefined (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) become the control characters of the same number, as Windows maps them.
DecodeStep decodeWindows1252(const uchar* in, qsizetype size, char16_t* out, qsizetype maxCodePoints);

char16_t windows1252ToUnicode(uchar byte);

// How much of the start of a file tells whether it holds text.
inline constexpr qsizetype kTextCheckBytes = 65536;

// True when the first bytes of a file show that it is evidently not text: they hold a NUL character
// (a NUL byte, or a NUL unit after a UTF-16 byte-order mark), or more than one character in twenty
// is a control character that text does not use (anything below U+0020 but tab, line feed,
// vertical tab, form feed, carriage return, backspace and escape; and DEL). Empty is text.
bool evidentlyNotText(const uchar* head, qsizetype size);

} // namespace quorvane::text
