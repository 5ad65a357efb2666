/*
 * Builds the Application Error report for a failed guarded statement, writes it to the log file
 * and shows it. reportCurrent rethrows the exception to read a Failure's detail, and describe
 * rethrows it again for its description.
 */
#include "commands/ErrorGuard.h"

#include "platform/Failure.h"
#include "platform/LogFile.h"
#include "platform/NativePath.h"

namespace quorvane {

QString errorReportText(const QString& description, const QString& location, int step)
{
    // The first break is CR LF, but the last line follows a bare CR CR. location is joined to "at
    // line" with no space, so any separating space has to come with location.
    return description + QStringLiteral("\r\n") + location + QStringLiteral("at line ") +
           QString::number(step) + QStringLiteral("\r\r") +
           QStringLiteral("Please email screenshot of this message to ") + kSupportAddress;
}

QString ErrorGuard::describe(std::exception_ptr failure)
{
    try {
        // Failure is caught first, and bad_alloc before std::exception, which would otherwise take
        // it.
        std::rethrow_exception(failure);
    } catch (const Failure& f) {
        return f.description();
    } catch (const std::bad_alloc&) {
        return QStringLiteral("Out of memory");
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("Unknown failure");
    }
}

void ErrorGuard::report(const QString& description, int number)
{
    logfile::append(
        QStringLiteral("Application Error %1at line %2: %3").arg(m_location).arg(number).arg(description));
    // The log keeps the description as given; the box shows it through fs::readablePath.
    m_dialogs.messageBox(errorReportText(fs::readablePath(description), m_location, number),
                         QStringLiteral("Application Error"), Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
}

void ErrorGuard::reportCurrent(std::exception_ptr failure)
{
    QString detail;
    try {
        std::rethrow_exception(failure);
    } catch (const Failure& f) {
        detail = f.detail();
    } catch (...) {
    }
    // Any exception other than a Failure carrying detail gets the plain report.
    if (detail.isEmpty()) {
        report(describe(failure), m_lastStep);
        return;
    }
    // The user reads the plain words; the component's own wording of the cause goes to the log.
    logfile::append(QStringLiteral("Cause of the next report: ") + detail);
    report(describe(failure) + QStringLiteral(" The details are in %1.").arg(logfile::shownPath()),
           m_lastStep);
}

} // namespace quorvane
