#pragma once

#include "platform/Failure.h"

#include <QString>
#include <memory>

namespace quorvane {

// The failure of a call to an office that has gone away (closed, crashed or killed): plain words for
// the user, the office's own wording of the cause as the detail.
inline Failure officeClosedFailure(const QString& cause)
{
    return Failure(QStringLiteral("LibreOffice closed."), Failure::Kind::OfficeClosed, cause);
}

// The failure of a call the office refused for a reason of its own.
inline Failure officeRefusedFailure(const QString& cause)
{
    return Failure(QStringLiteral("LibreOffice could not carry out the request."), Failure::Kind::Other,
                   cause);
}

// One running word processor reached through automation, with the calls the program makes.
// Every call throws quorvane::Failure when it cannot be done: officeClosedFailure when the office was
// closed or crashed, officeRefusedFailure (or a failure of the program's own wording) when it refused
// the call; the office's own message is the failure's detail.
class WordApplication
{
public:
    virtual ~WordApplication() = default;

    // "Documents" "add": a new, empty document becomes the active one; typing starts at its beginning.
    virtual void addDocument() = 0;
    // "selection" "TypeText": inserts the text at the insertion point, which moves to its end.
    // "\r", "\n" and "\r\n" each start one new paragraph (a "\r\n" split across two calls counts
    // once), form feed is a page break, vertical tab a line break, tab stays a tab, and every other
    // control character below U+0020, like an unpaired surrogate, becomes U+FFFD.
    virtual void typeText(const QString& text) = 0;
    // "Visible" = true: shows the document's window, in front. The document stays open and unsaved
    // and belongs to the user from then on.
    virtual void setVisible(bool visible) = 0;
    // "quit": ends this instance. Only ever used on an instance the program started on its own
    // private profile (the start-up probe).
    virtual void quit() = 0;
    // The application's name (its default property).
    virtual QString name() = 0;
    // Closes the document this object added, if it was never shown, and nothing else. Used when the
    // program ends in the middle of an import. Never throws.
    virtual void abandonDocument() noexcept = 0;
    // Ends the office when this object started it itself (it took over no office already running)
    // and the office holds no document and no window any more: an office started hidden would
    // otherwise stay on, unseen, after the program has gone. Otherwise does nothing. Used when the
    // program ends in the middle of an import before anything was typed. Never throws.
    virtual void endOfficeIfUnused() noexcept {}

    // Ends the paragraph at the insertion point, as typing "\r" does, except that the text typed next
    // starts afresh: a line feed at its start is a line end of its own, not the second half of a
    // carriage return / line feed pair.
    virtual void typeParagraphMark() = 0;
    // Types `text` as one paragraph in the "Heading 1" style, then starts a new paragraph in the
    // style the insertion point had before. Line ends and other control characters in `text` become
    // U+FFFD: a heading is one paragraph. When the insertion point is not at the start of an empty
    // paragraph, a new paragraph is started first.
    virtual void typeHeading(const QString& text) = 0;
    // What is typed next starts on a new page: the paragraph at the insertion point begins with a page
    // break when it is empty; otherwise a new paragraph is started that does.
    virtual void startNewPage() = 0;
    // Stores a copy of the document at `path` with the office's filter `filterName` (such as "writer8"
    // or "MS Word 2007 XML") and its `filterOptions` (may be empty), replacing a file already there.
    // The document itself stays open and unsaved.
    virtual void storeCopy(const QString& path, const QString& filterName, const QString& filterOptions) = 0;
};

// Stands for the automation class of the word processor: creating a new instance.
class WordAutomation
{
public:
    virtual ~WordAutomation() = default;

    // A new instance for the start-up probe: private profile, never visible. Throws Failure when no
    // instance can be created.
    virtual std::unique_ptr<WordApplication> createProbeInstance() = 0;
    // A new (hidden) instance for an import run, on the user's own profile, so that the finished
    // document opens in the user's normal office. Throws Failure when none can be created.
    virtual std::unique_ptr<WordApplication> createInstance() = 0;
    // The process name of a running office that would take an import's document over (one of this
    // user on the profile an import starts with; never the program's own probe), or the empty text
    // when none runs. Never throws.
    virtual QString runningInstanceName() = 0;
    // A new instance for the command line: headless, on a profile of the program's own that no
    // other office uses (never the user's), and ended with its last handle. Throws Failure when none
    // can be created.
    virtual std::unique_ptr<WordApplication> createPrivateInstance() = 0;
};

} // namespace quorvane
