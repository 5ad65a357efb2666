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
    // The window is closing: a run under way stops and its unfinished document is closed (nothing
    // else of the office is touched).
    void windowClosing() noexcept;

private:
    bool m_importing = false;
    bool m_windowClosing = false;
    std::unique_ptr<WordApplication> m_word;
    // Declared after m_word: a call under way ends before the office is let go of.
    OffThreadCall m_officeCall;
};

} // namespace quorvane
