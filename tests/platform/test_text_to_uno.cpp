/*
 * Tests TextToUno, which turns successive strings into pieces of text and page breaks. CR, LF and
 * CRLF become a CR, vertical tab becomes LF, form feed becomes a page-break piece, and other
 * controls below space and unpaired surrogates become U+FFFD. A CR ending one map call is
 * remembered, so an LF opening the next call joins it, while surrogate halves are not carried
 * across calls. reset drops the remembered CR.
 */
#include "platform/office/TextToUno.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

using namespace quorvane;

namespace {

// The pieces of successive calls, written as text: a text piece as itself, a page break as "<page>",
// each call's pieces joined by "|", calls separated by " / ".
QString render(const std::vector<QString>& calls, TextToUno& mapper)
{
    // All calls go through one mapper so that a pending CR carries over. An empty call renders as
    // an empty string between separators.
    QStringList renderedCalls;
    for (const QString& call : calls) {
        QStringList pieces;
        for (const UnoTextPiece& piece : mapper.map(call))
            pieces.append(piece.kind == UnoTextPiece::Kind::PageBreak ? QStringLiteral("<page>")
                                                                      : piece.text);
        renderedCalls.append(pieces.join(u'|'));
    }
    return renderedCalls.join(QStringLiteral(" / "));
}

QString render(const std::vector<QString>& calls)
{
    TextToUno mapper;
    return render(calls, mapper);
}

// The whole literal, NUL characters included.
template <size_t N> QString u(const char16_t (&text)[N])
{
    return QString::fromUtf16(text, qsizetype(N - 1));
}

struct MappingCase
{
    const char* name;
    std::vector<QString> calls;
    QString expected;
};

} // namespace

TEST(TextToUno, MapsEachCharacterAsTheTypingRulesSay)
{
    const QChar replacement(0xFFFD);
    // CRLF counts once even when split across calls, and an empty call between the halves keeps it
    // pending. An LF after a completed CRLF, or after text, starts a new paragraph.
    const std::vector<MappingCase> cases = {
        {"empty call", {u(u"")}, u(u"")},
        {"plain text is one piece", {u(u"Hello, world.")}, u(u"Hello, world.")},
        {"CR, LF and CRLF are one paragraph each", {u(u"a\rb\nc\r\nd")}, u(u"a\rb\rc\rd")},
        {"two CRLFs are two paragraphs", {u(u"a\r\n\r\nb")}, u(u"a\r\rb")},
        {"LF then CR are two paragraphs", {u(u"a\n\rb")}, u(u"a\r\rb")},
        {"CR, CRLF are two paragraphs", {u(u"a\r\r\nb")}, u(u"a\r\rb")},
        {"CRLF split across calls counts once", {u(u"a\r"), u(u"\nb")}, u(u"a\r / b")},
        {"CRLF split around an empty call counts once", {u(u"a\r"), u(u""), u(u"\nb")}, u(u"a\r /  / b")},
        {"LF alone in the next call after CRLF is a paragraph", {u(u"a\r\n"), u(u"\nb")}, u(u"a\r / \rb")},
        {"LF in the next call after text is a paragraph", {u(u"a"), u(u"\nb")}, u(u"a / \rb")},
        {"CR then CR across calls are two paragraphs", {u(u"a\r"), u(u"\rb")}, u(u"a\r / \rb")},
        {"a CR alone is one paragraph", {u(u"\r")}, u(u"\r")},
        {"form feed is a page break between pieces", {u(u"a\fb")}, u(u"a|<page>|b")},
        {"form feeds in a row", {u(u"\f\f")}, u(u"<page>|<page>")},
        {"form feed then CR", {u(u"a\f\rb")}, u(u"a|<page>|\rb")},
        {"vertical tab is a line break", {u(u"a\vb")}, u(u"a\nb")},
        {"tab stays", {u(u"a\tb\t")}, u(u"a\tb\t")},
        {"NUL, BEL, backspace, SUB, ESC, US become U+FFFD",
         {u(u"a\u0000b\u0007c\u0008d\u001Ae\u001Bf\u001F")},
         QStringLiteral("a%1b%1c%1d%1e%1f%1").arg(replacement)},
        {"DEL and the characters Writer takes as they are stay",
         {u(u"\u007F\u0085\u00A0\u2028\u2029\uFEFF\uFFFE\uFFFF")},
         u(u"\u007F\u0085\u00A0\u2028\u2029\uFEFF\uFFFE\uFFFF")},
        {"accented and other letters stay",
         {u(u"Grüße, café, Ωμέγα, 日本語")},
         u(u"Grüße, café, Ωμέγα, 日本語")},
        {"a supplementary-plane character stays", {u(u"x\U0001F600y")}, u(u"x\U0001F600y")},
        {"a lone high surrogate becomes U+FFFD",
         {u(u"a") + QChar(0xD800) + u(u"b")},
         QStringLiteral("a%1b").arg(replacement)},
        {"a lone low surrogate becomes U+FFFD",
         {u(u"a") + QChar(0xDC00)},
         QStringLiteral("a%1").arg(replacement)},
        {"a reversed pair is two lone surrogates",
         {QString(QChar(0xDE00)) + QChar(0xD83D)},
         QString(2, replacement)},
        {"a pair split across calls is two lone surrogates",
         {u(u"a") + QChar(0xD83D), QString(QChar(0xDE00)) + u(u"b")},
         QStringLiteral("a%1 / %1b").arg(replacement)},
    };
    for (const MappingCase& c : cases)
        EXPECT_EQ(render(c.calls), c.expected) << c.name;
}

TEST(TextToUno, EveryControlCharacterBelowSpaceIsMappedOrReplaced)
{
    // Of all 32 controls, only tab, CR, LF, vertical tab and form feed escape replacement.
    for (char16_t c = 0; c < 0x20; ++c) {
        const QString mapped = render({u(u"x") + QChar(c) + u(u"y")});
        QString expected;
        switch (c) {
        case u'\t':
            expected = QStringLiteral("x\ty");
            break;
        case u'\r':
        case u'\n':
            expected = QStringLiteral("x\ry");
            break;
        case u'\v':
            expected = QStringLiteral("x\ny");
            break;
        case u'\f':
            expected = QStringLiteral("x|<page>|y");
            break;
        default:
            expected = u(u"x") + QChar(0xFFFD) + u(u"y");
            break;
        }
        EXPECT_EQ(mapped, expected) << "character " << int(c);
    }
}

TEST(TextToUno, LongTextWithoutBreaksIsOnePieceAndLinesStayInOnePiece)
{
    // Neither length nor line ends split a piece. 200,000 characters and 5,000 CRLF lines each
    // come back as one piece, with every CRLF made a CR.
    const QString run(200000, u'x');
    TextToUno mapper;
    std::vector<UnoTextPiece> pieces = mapper.map(run);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].text, run);

    QString lines;
    QString expected;
    for (int i = 0; i < 5000; ++i) {
        lines += QStringLiteral("line %1\r\n").arg(i);
        expected += QStringLiteral("line %1\r").arg(i);
    }
    pieces = mapper.map(lines);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].text, expected);
}

TEST(TextToUno, ResetForgetsAPendingCarriageReturn)
{
    TextToUno mapper;
    EXPECT_EQ(render({u(u"a\r")}, mapper), u(u"a\r"));
    // Without reset, this LF would complete the earlier CR and vanish. After reset it becomes a
    // paragraph of its own.
    mapper.reset();
    EXPECT_EQ(render({u(u"\nb")}, mapper), u(u"\rb"));
}
