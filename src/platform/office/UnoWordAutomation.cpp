#include "platform/office/UnoWordAutomation.h"

#include "platform/office/OfficePipe.h"
#include "platform/office/OfficeProcess.h"
#include "platform/office/RunningOffices.h"

#include <QDir>
#include <QProcessEnvironment>
#include <QStandardPaths>

namespace quorvane {

namespace {

#ifndef QUORVANE_LO_PROGRAM_DIR
#define QUORVANE_LO_PROGRAM_DIR "/usr/lib/libreoffice/program"
#endif

QString cacheFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
}

} // namespace

UnoWordAutomation::UnoWordAutomation() : UnoWordAutomation(Options()) {}

UnoWordAutomation::UnoWordAutomation(Options options) : m_options(std::move(options)) {}

UnoWordAutomation::~UnoWordAutomation() = default;

QString UnoWordAutomation::probeProfile() const
{
    if (!m_options.probeProfile.isEmpty())
        return QDir(m_options.probeProfile).absolutePath();
    return QDir(cacheFolder()).filePath(QStringLiteral("office-probe-profile"));
}

OfficeLaunchSettings UnoWordAutomation::settings(const QString& profile, bool headless) const
{
    OfficeLaunchSettings settings;
    settings.soffice = findExecutable(m_options.soffice);
    if (settings.soffice.isEmpty() && !m_options.soffice.contains(u'/'))
        settings.soffice = findExecutable(QStringLiteral(QUORVANE_LO_PROGRAM_DIR "/") + m_options.soffice);
    settings.profileFolder = profile;
    settings.headless = headless;
    settings.logFolder = m_options.logFolder.isEmpty() ? cacheFolder() : m_options.logFolder;
    settings.connectTimeout = m_options.connectTimeout;
    settings.quitTimeout = m_options.quitTimeout;
    return settings;
}

std::unique_ptr<WordApplication> UnoWordAutomation::create(UnoWriterApplication::Role role,
                                                           const OfficeLaunchSettings& settings)
{
    std::unique_ptr<UnoWriterApplication> instance = UnoWriterApplication::start(role, settings);
    m_started.push_back(instance->startedProcess());
    m_pipes.push_back(instance->pipeName());
    if (m_options.retainInstances)
        m_retained.push_back(instance->share());
    return instance;
}

std::unique_ptr<WordApplication> UnoWordAutomation::createProbeInstance()
{
    return create(UnoWriterApplication::Role::Probe, settings(probeProfile(), true));
}

std::unique_ptr<WordApplication> UnoWordAutomation::createInstance()
{
    return create(UnoWriterApplication::Role::Import,
                  settings(m_options.importProfile, m_options.headlessImport));
}

std::unique_ptr<WordApplication> UnoWordAutomation::createPrivateInstance()
{
    // Like the probe's, the office runs on a profile of the program's own and ends with the instance.
    const QString profile = m_options.privateProfile.isEmpty()
                                ? QDir(cacheFolder()).filePath(QStringLiteral("office-private-profile"))
                                : QDir(m_options.privateProfile).absolutePath();
    return create(UnoWriterApplication::Role::Probe, settings(profile, true));
}

QString UnoWordAutomation::importProfileFolder() const
{
    if (!m_options.importProfile.isEmpty())
        return QDir(m_options.importProfile).absolutePath();
    // The office an import starts has the program's own environment.
    const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
    QHash<QString, QString> environment;
    for (const QString& name : system.keys())
        environment.insert(name, system.value(name));
    return officeProfileFolder({}, environment, QDir::homePath());
}

QString UnoWordAutomation::runningInstanceName()
{
    try {
        // Only an office on the import's profile takes the import's start over; the probe's office
        // runs on a profile of its own.
        if (!runningOfficeProcesses(importProfileFolder()).isEmpty())
            return QStringLiteral("soffice.bin");
    } catch (...) {
    }
    return QString();
}

std::unique_ptr<UnoWriterApplication> UnoWordAutomation::retainedInstance(int index) const
{
    if (index < 0 || index >= int(m_retained.size()))
        return nullptr;
    return m_retained[size_t(index)]->share();
}

void UnoWordAutomation::killStartedOffices()
{
    for (const std::shared_ptr<OfficeProcess>& process : m_started) {
        if (process && !process->hasExited())
            process->killGroup();
    }
    for (const QString& pipe : m_pipes)
        OfficePipe(pipe).removeIfStale();
}

} // namespace quorvane
