#include <QApplication>
#include <QStandardPaths>
#include <gtest/gtest.h>

// One QApplication for the whole test program (offscreen platform, set by ctest), and test mode so
// nothing reads or writes the real user's files.
int main(int argc, char** argv)
{
    QStandardPaths::setTestModeEnabled(true);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
