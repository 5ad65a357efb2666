#pragma once

#include <memory>

namespace quorvane {

class WordApplication;
struct CommandContext;

// "Start Importing": types every listed file into one new document.
class ImportRun
{
public:
    ImportRun();
    ~ImportRun();

    void PushButton2_Click(CommandContext& context);

    bool importing() const { return m_importing; }
    // The window is closing: a run under way stops and its unfinished document is closed.
    void windowClosing() noexcept;

private:
    bool m_importing = false;
    bool m_windowClosing = false;
    std::unique_ptr<WordApplication> m_word;
};

} // namespace quorvane
