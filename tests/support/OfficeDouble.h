#pragma once

#include "platform/WordProcessor.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <chrono>

namespace quorvane::test {

// A stand-in for the office, for the cases a real office cannot be made to produce on demand (it
// cannot be created, it dies half-way, another office is running) and for window tests that do not
// import. It records what the program asked of it.
class OfficeDouble : public WordAutomation
{
public:
    struct Log
    {
        int probesCreated = 0;
        int probesQuit = 0;
        int instancesCreated = 0;
        int documentsAdded = 0;
        int typeCalls = 0;
        // Everything typed, as typed; a paragraph mark as "\r", a heading as "[Heading 1: name]" and
        // the start of a new page as "[page]".
        QString typed;
        QStringList stored; // the paths of the copies stored
        int privateInstancesCreated = 0;
        bool visible = false;
        bool abandoned = false;
        bool endedIfUnused = false; // asked to end the office if it holds nothing
    };

    bool probeFails = false;
    bool createFails = false;
    // The office dies after this many successful typing calls (text and paragraph marks; -1: never).
    int dieAfterTypeCalls = -1;
    QString runningName;
    // How long starting an instance and showing its document take, and whether either is under
    // way just now (read from the window's thread while the program waits for the call).
    std::chrono::milliseconds takesToStart{0};
    std::chrono::milliseconds takesToShow{0};
    std::atomic<bool> starting{false};
    std::atomic<bool> showing{false};
    Log log;

    std::unique_ptr<WordApplication> createProbeInstance() override;
    std::unique_ptr<WordApplication> createInstance() override;
    QString runningInstanceName() override { return runningName; }
    std::unique_ptr<WordApplication> createPrivateInstance() override;
};

} // namespace quorvane::test
