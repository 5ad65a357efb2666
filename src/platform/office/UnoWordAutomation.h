#pragma once

#include "platform/WordProcessor.h"
#include "platform/office/UnoWriterApplication.h"

#include <QString>
#include <chrono>
#include <memory>
#include <vector>

namespace quorvane {

class OfficeProcess;

// LibreOffice Writer as the program's word processor, reached through UNO.
class UnoWordAutomation final : public WordAutomation
{
public:
    struct Options
    {
        // The office's start program: a name looked up on PATH, or a path. When the name is not
        // found on PATH, the office's usual place (/usr/lib/libreoffice/program) is tried.
        QString soffice = QStringLiteral("soffice");
        // The profile of the start-up probe, private to the program. Empty: the folder
        // "office-probe-profile" in the user's cache folder.
        QString probeProfile;
        // The profile of import instances. Empty: the user's own default profile.
        QString importProfile;
        // The profile of private instances (the command line's), which no other office may use
        // meanwhile. Empty: the folder "office-private-profile" in the user's cache folder.
        QString privateProfile;
        // Import instances start with --headless (never a window; for tests) instead of
        // --invisible.
        bool headlessImport = false;
        // Where the offices' own output goes. Empty: the user's cache folder.
        QString logFolder;
        // How long an office may take to start and accept the connection.
        std::chrono::milliseconds connectTimeout{60000};
        // How long the probe's office may take to end before it is killed.
        std::chrono::milliseconds quitTimeout{20000};
        // Keep a handle on every instance created, so that a test can still read the document
        // after the code under test dropped its own handle (see retainedInstance).
        bool retainInstances = false;
    };

    UnoWordAutomation();
    explicit UnoWordAutomation(Options options);
    ~UnoWordAutomation() override;

    std::unique_ptr<WordApplication> createProbeInstance() override;
    std::unique_ptr<WordApplication> createInstance() override;
    QString runningInstanceName() override;
    std::unique_ptr<WordApplication> createPrivateInstance() override;

    const Options& options() const { return m_options; }
    // The resolved probe profile folder.
    QString probeProfile() const;
    // The profile folder an import instance starts on: the import profile, or the user's default one.
    QString importProfileFolder() const;

    // With retainInstances: another handle on the index-th instance created (from 0), or null.
    std::unique_ptr<UnoWriterApplication> retainedInstance(int index) const;
    int retainedInstanceCount() const { return int(m_retained.size()); }
    // Drops the handles kept with retainInstances: instances nobody else holds end as they do in
    // the program.
    void releaseRetainedInstances() { m_retained.clear(); }

    // For tests: kills the process group of every office this object started that still runs, and
    // removes the pipe files the killed offices leave behind.
    void killStartedOffices();

private:
    OfficeLaunchSettings settings(const QString& profile, bool headless) const;
    std::unique_ptr<WordApplication> create(UnoWriterApplication::Role role,
                                            const OfficeLaunchSettings& settings);

    Options m_options;
    std::vector<std::unique_ptr<UnoWriterApplication>> m_retained;
    std::vector<std::shared_ptr<OfficeProcess>> m_started;
    std::vector<QString> m_pipes;
};

} // namespace quorvane
