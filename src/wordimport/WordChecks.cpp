/*
 * Office checks used at start-up and before an import. They build the not-installed message, prove
 * that a probe instance can be created and then end it, and tell whether an office process is
 * running. When one is, the user is asked whether to go on. Exceptions from the automation layer
 * are swallowed here: a probe that throws counts as no instance, and a name query that throws
 * counts as no office running.
 */
#include "wordimport/WordChecks.h"

#include "commands/AppTitle.h"
#include "platform/Dialogs.h"
#include "platform/WordProcessor.h"

#include <memory>

namespace quorvane {

QString officeNotInstalledMessage()
{
    // Paragraphs are separated by one blank line, using CRLF line ends.
    const QString gap = QStringLiteral("\r\n\r\n");
    return QStringLiteral("Error 842001. A normal instance of LibreOffice Writer could not be created.") +
           gap +
           QStringLiteral("1. Please make sure LibreOffice Writer is installed on this computer (the package "
                          "libreoffice-writer).") +
           gap +
           QStringLiteral(
               "2. Please open LibreOffice Writer normally and make sure a blank document opens immediately "
               "without any interrupting window (such as a LibreOffice document recovery window).") +
           gap +
           QStringLiteral("3. Please make sure that when you double-click on an ODT or DOCX file that "
                          "LibreOffice Writer "
                          "opens normally without any interrupting messages.") +
           gap +
           QStringLiteral(
               "4. All versions of LibreOffice installed from the system's packages are supported by this "
               "software except for the Flatpak and Snap editions, which run apart from other programs.");
}

bool checkOfficeInstalled(WordAutomation& word, Dialogs& dialogs)
{
    // A throw and a null result from createProbeInstance both end in the message below.
    std::unique_ptr<WordApplication> instance;
    try {
        instance = word.createProbeInstance();
    } catch (...) {
        // No instance: the message below says what to check.
    }
    if (!instance) {
        dialogs.messageBox(officeNotInstalledMessage(), appTitle(), Dialogs::Buttons::Ok,
                           Dialogs::Icon::None);
        return false;
    }
    // Once the probe has been created the check succeeds, even when quitting it fails.
    try {
        instance->quit();
    } catch (...) {
        // A probe that does not end cleanly changes nothing for the program.
    }
    return true;
}

bool isOfficeRunning(WordAutomation& word)
{
    try {
        // The name must match kOfficeProcessName exactly. Any other name, an empty one, or a throw
        // means not running, so a failing query lets the import start without asking.
        return word.runningInstanceName() == kOfficeProcessName;
    } catch (...) {
        return false;
    }
}

bool cancelForOpenOffice(WordAutomation& word, Dialogs& dialogs)
{
    // With no office running the import goes ahead and no question is shown.
    if (!isOfficeRunning(word))
        return false;
    const QString question =
        QStringLiteral(
            "LibreOffice may be open. It is recommended that you close LibreOffice first. Use System "
            "Monitor > Processes > soffice.bin > End Process if necessary.") +
        QStringLiteral("\r\n\r\n") + QStringLiteral("Would you like to proceed anyway?");
    // Only an explicit Yes lets the import start; any other answer cancels it.
    return dialogs.messageBox(question, appTitle(), Dialogs::Buttons::YesNo, Dialogs::Icon::None) !=
           Dialogs::Answer::Yes;
}

} // namespace quorvane
