#include "app/Form1.h"
#include "app/ProgramFolder.h"
#include "cli/CommandLineMain.h"
#include "platform/QtDialogs.h"
#include "platform/SettingsStore.h"
#include "platform/office/UnoWordAutomation.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    QCoreApplication::setApplicationName(QStringLiteral("Quorvane"));
    QCoreApplication::setOrganizationName(QStringLiteral("Tavistrel"));
    // With arguments, the program is a command line: no window, no display needed.
    if (quorvane::cli::wantsCommandLine(argc)) {
        QCoreApplication app(argc, argv);
        return quorvane::cli::runCommandLine(QCoreApplication::arguments().mid(1));
    }

    QApplication app(argc, argv);

    quorvane::QtDialogs dialogs;
    quorvane::SettingsStore settings;
    quorvane::UnoWordAutomation office;
    quorvane::Form1 window({dialogs, settings, &office, quorvane::programFolder()});
    dialogs.setOwner(&window);
    // Closing the window ends the program at once: nothing is left to save.
    QObject::connect(&window, &quorvane::Form1::programEnding, [] {
        std::fflush(nullptr);
        std::_Exit(0);
    });
    if (!window.Form_Load())
        return 0;
    window.showCentred();
    return app.exec();
}
