#pragma once

#include "platform/office/UnoWordAutomation.h"

#include <QDir>
#include <QString>

namespace quorvane::test {

// Options for an office of a test's own: headless, with every profile and its output under `folder`,
// so that nothing reaches the user's office or profile.
inline UnoWordAutomation::Options testOfficeOptions(const QString& folder)
{
    UnoWordAutomation::Options options;
    options.importProfile = QDir(folder).filePath(QStringLiteral("import"));
    options.probeProfile = QDir(folder).filePath(QStringLiteral("probe"));
    options.privateProfile = QDir(folder).filePath(QStringLiteral("private"));
    options.logFolder = QDir(folder).filePath(QStringLiteral("logs"));
    options.headlessImport = true;
    return options;
}

} // namespace quorvane::test
