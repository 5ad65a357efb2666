#pragma once

#include <QList>
#include <QtGlobal>

namespace quorvane::text {

// Streaming survey of bytes meant as UTF-8, for files that are not all UTF-8: counts the well-formed
// characters of more than one byte and the stray bytes (those that belong to no well-formed
// character), and keeps the offsets of the first stray bytes. A sequence that breaks off makes its
// bytes so far stray, and the byte that broke it is looked at again as the start of the next
// character, so the count matches what decodeUtf8 with StrayBytes::Windows1252 reads one by one. Feed the
// bytes in pieces of any size, then call finish() once.
class Utf8Survey
{
public:
    // How many offsets of stray bytes are kept.
    static constexpr qsizetype kKeptOffsets = 20;

    void feed(const uchar* data, qsizetype size);
    // A character left unfinished at the end: its bytes are stray.
    void finish();

    // Whether the bytes so far end inside a character.
    bool midCharacter() const { return m_need > 0; }
    qint64 multiByteCharacters() const { return m_multiByte; }
    qint64 strayBytes() const { return m_stray; }
    // The offsets (from 0, in the bytes fed) of the first stray bytes, in order.
    const QList<qint64>& firstStrayOffsets() const { return m_offsets; }

    // How such bytes are best read. All UTF-8: as UTF-8. A few stray bytes among UTF-8: as UTF-8,
    // the stray bytes one by one as Windows-1252 (a file that was pieced together, or edited by a
    // program that saved one line in the other encoding). "A few" means no more stray bytes than
    // well-formed characters of more than one byte. In Windows-1252 text nearly every byte above
    // 0x7F is stray (an accented letter followed by a plain one), and a well-formed sequence needs an
    // uppercase accented letter or a symbol followed by one or two punctuation marks from 0x80..0xBF:
    // such text has far more stray bytes than well-formed sequences, and stays Windows-1252. The
    // only bytes the two readings read differently are the well-formed sequences, so the choice
    // follows whichever of the two kinds of evidence is larger.
    enum class Verdict { Utf8, Utf8WithStrayBytes, Windows1252 };
    Verdict verdict() const;

private:
    void stray(qint64 at, qint64 count);

    qint64 m_offset = 0; // bytes fed so far
    int m_need = 0;      // continuation bytes still expected
    uchar m_lo = 0x80;   // range of the next continuation byte
    uchar m_hi = 0xBF;
    qint64 m_sequenceStart = 0; // offset of the lead byte of the character under way
    qint64 m_multiByte = 0;
    qint64 m_stray = 0;
    QList<qint64> m_offsets;
};

// Streaming check that a sequence of bytes is well-formed UTF-8 (no overlong forms, no encoded
// surrogates, nothing above U+10FFFF). Feed the bytes in pieces of any size; a sequence may be split
// between pieces.
class Utf8Validator
{
public:
    // False as soon as the bytes so far cannot be UTF-8; later calls then keep returning false.
    bool feed(const uchar* data, qsizetype size);
    // Whether everything fed is UTF-8, with no sequence left unfinished.
    bool finish() const { return m_survey.strayBytes() == 0 && !m_survey.midCharacter(); }

private:
    Utf8Survey m_survey;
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

// What becomes of the bytes of UTF-8 input that belong to no well-formed character.
enum class StrayBytes {
    Replaced,    // each ill-formed sequence (its longest well-formed start) becomes one U+FFFD
    Windows1252, // each stray byte becomes its Windows-1252 character (see Utf8Survey)
    Escaped,     // each stray byte b becomes the lone surrogate U+DC00 + b (see kEscapedByte)
};

// Stray bytes (0x80..0xFF) escaped as lone surrogates U+DC80..U+DCFF: UTF-8 text never holds a
// lone surrogate, so text decoded this way gives back exactly the bytes it came from.
inline constexpr char16_t kEscapedByte = 0xDC00;
inline bool isEscapedByte(char16_t unit)
{
    return unit >= kEscapedByte + 0x80 && unit <= kEscapedByte + 0xFF;
}

// UTF-8, with its stray bytes read as `stray` says.
DecodeStep decodeUtf8(const uchar* in, qsizetype size, bool final, char16_t* out, qsizetype maxCodePoints,
                      StrayBytes stray = StrayBytes::Replaced);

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
// (a NUL byte, or a NUL unit in UTF-16), or more than one character in twenty is a control
// character that text does not use (anything below U+0020 but tab, line feed, vertical tab, form
// feed, carriage return, backspace and escape; and DEL). UTF-16 is recognised by its byte-order mark, or
// without one as unmarkedUtf16 tells. Empty is text.
bool evidentlyNotText(const uchar* head, qsizetype size);

// UTF-16 without a byte-order mark, told by the start of a file (its first kTextCheckBytes): text
// written in Latin, Greek or Cyrillic letters has a NUL byte in every other place (the high byte of
// its spaces, digits, punctuation and letters below U+0100). Such a file is UTF-16 in the byte order
// that puts those NULs in the high byte when at least one unit in eight has a NUL there, NUL bytes
// in the other place are at most half as many (a few characters such as U+0100, U+2500 or U+4E00
// have a NUL low byte), and the units read that way are text by the rules of
// evidentlyNotText (no NUL unit, few control characters or lone surrogates). A program or a picture
// has NUL bytes in both places, and whole NUL units. Text that has no character below U+0100 at all
// (Chinese without a space or a line end in it) has no NUL byte, and is not told apart this way.
enum class Utf16Order { None, LittleEndian, BigEndian };
Utf16Order unmarkedUtf16(const uchar* head, qsizetype size);

} // namespace quorvane::text
