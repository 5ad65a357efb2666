#include "platform/LogFile.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// One QApplication for the whole test program (offscreen platform, set by ctest), test mode and a
// log file in a temporary folder, so nothing reads or writes the real user's files.
int main(int argc, char** argv)
{
    QStandardPaths::setTestModeEnabled(true);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir logFolder;
    quorvane::logfile::setPath(logFolder.filePath(QStringLiteral("quorvane.log")));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
