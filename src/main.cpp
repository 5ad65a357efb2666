#include "cli/CommandLineMain.h"
#include "cli/QtOptions.h"
#include "platform/SettingsStore.h"
#include "platform/office/UnoWordAutomation.h"
#include "window/DisplayCheck.h"
#include "window/MainWindow.h"
#include "window/ProgramFolder.h"
#include "window/QtDialogs.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    QCoreApplication::setApplicationName(QStringLiteral("Quorvane"));
    QCoreApplication::setOrganizationName(QStringLiteral("Tavistrel"));
    // With arguments other than Qt's own options, the program is a command line: no window, no
    // display needed. Qt's options alone start the window, and Qt takes them.
    const QStringList left = quorvane::cli::withoutQtOptions(quorvane::cli::commandLineArguments(argc, argv));
    if (quorvane::cli::wantsCommandLine(left)) {
        QCoreApplication app(argc, argv);
        return quorvane::cli::runCommandLine(left);
    }

    // Without a display Qt would abort: say so in one line instead.
    if (!quorvane::displayNamed(argc, argv)) {
        std::fputs(quorvane::noDisplayMessage().toLocal8Bit().constData(), stderr);
        return 2;
    }
    QApplication app(argc, argv);

    quorvane::QtDialogs dialogs;
    quorvane::SettingsStore settings;
    quorvane::UnoWordAutomation office;
    quorvane::MainWindow window({dialogs, settings, &office, quorvane::programFolder()});
    dialogs.setOwner(&window);
    // Once the window is closed and an import under way has left the office to the user, the
    // program ends: nothing is left to save.
    QObject::connect(&window, &quorvane::MainWindow::programEnding, [] {
        std::fflush(nullptr);
        std::_Exit(0);
    });
    if (!window.startUp())
        return 0;
    window.showCentred();
    return app.exec();
}
