#pragma once

#include "platform/Dialogs.h"

#include <QString>
#include <exception>
#include <utility>

namespace quorvane {

// Where the user is asked to send a screenshot of an error report.
inline const QString kSupportAddress = QStringLiteral("support@quorvane.example");

// The exact text of the "Application Error" report.
QString errorReportText(const QString& description, const QString& location, int step);

// The error guard of a procedure whose statements carry step numbers. A statement that fails shows
// one "Application Error" report naming the procedure's location text and the statement's step,
// and the procedure goes on with its next statement. A failing test counts as passed. Statements
// run without a number of their own count under the last number used (0 before the first).
// Every report is also written to the program's log file, with the technical cause of a failure
// that carries one (the report then tells where the log file is).
class ErrorGuard
{
public:
    ErrorGuard(Dialogs& dialogs, QString location) : m_dialogs(dialogs), m_location(std::move(location)) {}

    // One statement numbered `step`. True when it completed, false when it failed and was reported.
    template <class Statement> bool step(int number, Statement&& statement)
    {
        m_lastStep = number;
        try {
            std::forward<Statement>(statement)();
            return true;
        } catch (...) {
            reportCurrent(std::current_exception());
            return false;
        }
    }

    // A statement that counts under the last number used.
    template <class Statement> bool step(Statement&& statement)
    {
        return step(m_lastStep, std::forward<Statement>(statement));
    }

    // A test numbered `step`: its value, or true when evaluating it failed (the block it guards runs).
    template <class Condition> bool test(int number, Condition&& condition)
    {
        bool result = true;
        step(number, [&] { result = static_cast<bool>(std::forward<Condition>(condition)()); });
        return result;
    }

    // A statement that yields a value: the value, or `fallback` when it failed and was reported.
    template <class T, class Statement> T value(int number, Statement&& statement, T fallback)
    {
        step(number, [&] { fallback = std::forward<Statement>(statement)(); });
        return fallback;
    }

    int lastStep() const { return m_lastStep; }
    const QString& location() const { return m_location; }
    Dialogs& dialogs() const { return m_dialogs; }

    // Reports a failure at the given step directly (for failures met outside a guarded statement).
    void report(const QString& description, int number);

    // The description a caught exception carries.
    static QString describe(std::exception_ptr failure);

private:
    void reportCurrent(std::exception_ptr failure);

    Dialogs& m_dialogs;
    QString m_location;
    int m_lastStep = 0;
};

} // namespace quorvane
