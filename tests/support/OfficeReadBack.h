#pragma once

#include <QList>
#include <QStringList>

namespace quorvane {
class UnoWriterApplication;
}

// What tests read back from an office beyond the active document's text (for that, see
// UnoWriterApplication::paragraphs). Each throws Failure when the office cannot be asked.
namespace quorvane::test {

// The indexes (from 0) of the active document's paragraphs that start on a new page.
QList<int> pageBreakParagraphs(UnoWriterApplication& writer);
// The paragraph style of each of the active document's paragraphs, in the order of its paragraphs.
QStringList paragraphStyles(UnoWriterApplication& writer);
// The paragraphs of every text document open in the office the instance talks to (whoever made
// them), in the office's order.
QList<QStringList> shownDocumentsParagraphs(UnoWriterApplication& writer);
// Whether the document the instance added last is still open (not closed); false when it added none.
bool documentIsOpen(UnoWriterApplication& writer);

} // namespace quorvane::test
