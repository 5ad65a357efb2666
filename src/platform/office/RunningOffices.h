#pragma once

#include <QList>
#include <QString>
#include <sys/types.h>

namespace quorvane {

// The ids of the office processes ("soffice.bin") of the current user, found under `procRoot`
// (normally /proc), leaving out every one whose command line contains `excludedMarker` (when not
// empty). Never throws.
QList<pid_t> runningOfficeProcesses(const QString& excludedMarker,
                                    const QString& procRoot = QStringLiteral("/proc"));

} // namespace quorvane
