#pragma once

#include <QString>
#include <QStringView>
#include <vector>

namespace quorvane {

// One step of typing text into a Writer document.
struct UnoTextPiece
{
    enum class Kind {
        // Insert `text` with one insertString call: "\r" in it starts a paragraph, "\n" is a line
        // break, and nothing in it makes the office drop the call.
        Text,
        // Start a new paragraph that begins on a new page.
        PageBreak,
    };
    Kind kind = Kind::Text;
    QString text;

    bool operator==(const UnoTextPiece&) const = default;
};

// Turns the text of successive typing calls into what Writer's insertString inserts faithfully.
// CR, LF and CRLF become one "\r" (a CR ending one call and an LF starting the next count once),
// vertical tab becomes "\n", form feed a page break, tab stays, every other character below
// U+0020 and every unpaired surrogate becomes U+FFFD. Writer silently drops a whole insertString
// call that holds one of those control characters, and an unpaired surrogate breaks the
// connection to the office. Everything else passes unchanged, in as few pieces as possible.
class TextToUno
{
public:
    std::vector<UnoTextPiece> map(QStringView text);
    // Forgets that the last call ended with a CR (a new document starts).
    void reset() { m_afterCarriageReturn = false; }

private:
    bool m_afterCarriageReturn = false;
};

} // namespace quorvane
