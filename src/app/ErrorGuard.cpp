/*
 * Turns a caught exception into a one-line description and shows it, with the guard's location and
 * a step number, in a warning box that has an Ok button.
 */
#include "app/ErrorGuard.h"

#include "platform/Failure.h"

namespace quorvane {

QString errorReportText(const QString& description, const QString& location, int step)
{
    // Lines are joined with "\r\n"; the step number comes right after the location, and two
    // carriage returns set the closing request line apart.
    return description + QStringLiteral("\r\n") + location + QStringLiteral("at line ") +
           QString::number(step) + QStringLiteral("\r\r") +
           QStringLiteral("Please email screenshot of this message to ") + kSupportAddress;
}

QString ErrorGuard::describe(std::exception_ptr failure)
{
    try {
        // Rethrowing the stored exception lets the catch clauses choose the text by the
        // exception's type, most specific first.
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
    m_dialogs.messageBox(errorReportText(description, m_location, number),
                         QStringLiteral("Application Error"), Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
}

void ErrorGuard::reportCurrent(std::exception_ptr failure)
{
    // Uses the step number the guard recorded last, not one passed in.
    report(describe(failure), m_lastStep);
}

} // namespace quorvane
