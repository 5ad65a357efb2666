#pragma once

#include "platform/WordProcessor.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>
#include <sys/types.h>

namespace quorvane {

class OfficeProcess;

// How an office is started and reached.
struct OfficeLaunchSettings
{
    // The full path of the office's start program.
    QString soffice;
    // The profile folder; empty for the user's own default profile.
    QString profileFolder;
    // --headless (can never show a window) instead of --invisible.
    bool headless = false;
    // Where the office's own output goes.
    QString logFolder;
    // How long the office may take to start and accept the connection.
    std::chrono::milliseconds connectTimeout{60000};
    // How long an office the program ends may take to do so before it is killed.
    std::chrono::milliseconds quitTimeout{20000};
};

// A Writer instance reached through UNO. The document is built as a model without a window (typing
// into a document that has one re-lays it out on every call) and gets its window when it is made
// visible.
//
// Two roles: a probe runs on a profile private to the program and ends an office (quit) only when it
// started it itself; an import instance runs on the import profile and ends its office only when it
// started it and the import was given up before the office held anything (endOfficeIfUnused). When the last
// handle on an import instance goes (or on quit), the office stops accepting on the program's pipe, so no
// door stays open; that also ends the connection, so it is the last thing the instance does. A probe whose
// last handle goes without quit ends its own office all the same.
class UnoWriterApplication final : public WordApplication
{
public:
    enum class Role { Probe, Import };

    // Starts an office for `role` and connects to it. When an office already runs on the same
    // profile, it takes the start over and the connection reaches that office instead, which then
    // is never ended. Throws Failure.
    static std::unique_ptr<UnoWriterApplication> start(Role role, const OfficeLaunchSettings& settings);

    ~UnoWriterApplication() override;

    void addDocument() override;
    void typeText(const QString& text) override;
    void setVisible(bool visible) override;
    // Probe: ends the office when the program started it (and kills its process group if it does not
    // end in time); an office that took the start over only stops accepting on the probe's pipe and
    // is disconnected from. Import instance:
    // closes the program's pipe and disconnects (it never ends the user's office). Every later
    // call fails.
    void quit() override;
    // The office's product name, from its configuration ("LibreOffice"). Throws Failure.
    QString name() override;
    void abandonDocument() noexcept override;
    void endOfficeIfUnused() noexcept override;
    void typeParagraphMark() override;
    void typeHeading(const QString& text) override;
    void startNewPage() override;
    void storeCopy(const QString& path, const QString& filterName, const QString& filterOptions) override;

    // Another handle on the same instance and document: the instance stays connected while any
    // handle lives. Lets a test read the document after the code under test dropped its own handle.
    std::unique_ptr<UnoWriterApplication> share() const;

    // The paragraphs of the active document, in order. Throws Failure.
    QStringList paragraphs();
    // The whole text of the active document as the office gives it, paragraphs joined by "\n" (as
    // are the line breaks inside them); one call however long the text. Throws Failure.
    QString wholeText();
    // Saves a copy of the active document (the document itself stays unsaved). `filterName` is an
    // office filter name such as "writer8" or "MS Word 2007 XML". Throws Failure.
    void storeCopy(const QString& path, const QString& filterName);
    // Opens a stored document, hidden and read-only, as the active document (to read it back; it is
    // closed like a document that was never shown). Throws Failure.
    void loadDocument(const QString& path);

    // True when the started office handed its start over to an office already running on the
    // same profile, which is the one this object talks to.
    bool joinedRunningOffice() const;
    // The process group of the office this object started, 0 when it joined a running one.
    pid_t officeProcessGroup() const;
    // The process this object started (which has ended when it joined a running office).
    std::shared_ptr<OfficeProcess> startedProcess() const;
    // The name of the pipe the office accepted the connection on.
    QString pipeName() const;
    // True once the active document has been shown.
    bool isVisible() const;

    struct Session;

private:
    friend struct UnoHandles;

    explicit UnoWriterApplication(std::shared_ptr<Session> session);

    std::shared_ptr<Session> m_session;
};

} // namespace quorvane
