#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <sys/types.h>

namespace quorvane {

// The profile folder (user installation) of an office started with `arguments` in `environment`:
// the folder of a "-env:UserInstallation=" argument, else of the "UserInstallation" variable, else
// the default one, "libreoffice/4" in the configuration folder ($XDG_CONFIG_HOME when it names a
// folder, else $HOME/.config). `home` stands for the user's home when $HOME is not set. Empty when
// the profile cannot be told (a value that is not a file URL, no home).
QString officeProfileFolder(const QStringList& arguments, const QHash<QString, QString>& environment,
                            const QString& home);

// The ids of the office processes ("soffice.bin") of the current user that run on the profile
// `profileFolder`, found under `procRoot` (normally /proc). An office whose profile cannot be told is
// counted. Two starts on one profile share one office (its pipe is named after the user and the
// profile), so these are the offices that would take over an office started on that profile. Never
// throws.
QList<pid_t> runningOfficeProcesses(const QString& profileFolder,
                                    const QString& procRoot = QStringLiteral("/proc"));

// The same, but only the offices known to run on `profileFolder`: one whose profile cannot be told is
// left out.
QList<pid_t> officeProcessesOnProfile(const QString& profileFolder,
                                      const QString& procRoot = QStringLiteral("/proc"));

// True while the process `pid` runs (one that has ended but was not yet reaped runs no more).
bool processRuns(pid_t pid);

// True while `pid` is an office process ("soffice.bin") that runs.
bool officeProcessRuns(pid_t pid);

} // namespace quorvane
