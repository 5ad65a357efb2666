#pragma once

#include "wordimport/OffThreadCall.h"

#include <QString>
#include <memory>

namespace quorvane {

class WordApplication;
struct CommandContext;

// The file name part of a path: the characters after its last separator (the whole text when it
// has none, the empty text when it ends with one), in the form it is shown (fs::readablePath).
QString fileNameFromPath(const QString& path);

// "Start Importing": types every listed file's text, in list order, into one new document of a new
// office instance, showing progress, and leaves the office open with the finished, unsaved document.
class ImportRun
{
public:
    ImportRun();
    ~ImportRun();

    void startImport(CommandContext& context);

    bool importing() const { return m_importing; }
    // The window is closing (it is gone already): a run under way stops. What it typed is shown
    // for the user to keep; a document still empty is closed, and so is an office the run started
    // that holds nothing else. A call to the office under way ends first, with the events running.
    void windowClosing() noexcept;

private:
    void leaveOfficeToUser() noexcept;

    bool m_importing = false;
    bool m_windowClosing = false;
    bool m_documentTyped = false;   // the run's document holds what the run typed
    bool m_documentShowing = false; // the run has asked the office to show its document
    std::unique_ptr<WordApplication> m_word;
    // Declared after m_word: a call under way ends before the office is let go of.
    OffThreadCall m_officeCall;
};

} // namespace quorvane
