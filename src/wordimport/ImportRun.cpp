#include "wordimport/ImportRun.h"

#include "app/CommandContext.h"
#include "platform/WordProcessor.h"

namespace quorvane {

ImportRun::ImportRun() = default;
ImportRun::~ImportRun() = default;

void ImportRun::PushButton2_Click(CommandContext&) {}

void ImportRun::windowClosing() noexcept
{
    m_windowClosing = true;
    if (m_word)
        m_word->abandonDocument();
}

} // namespace quorvane
