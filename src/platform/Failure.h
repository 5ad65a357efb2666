#pragma once

#include <QString>
#include <stdexcept>

namespace quorvane {

// A failure of a statement: what the platform or a component said went wrong.
// Every routine of the program that cannot do its work throws one of these; the
// error guard turns it into the "Application Error" report.
class Failure : public std::runtime_error
{
public:
    enum class Kind {
        Other,
        PermissionDenied, // stands for error 70
        PathNotFound,     // stands for error 76
        OfficeClosed,     // the office went away (closed, crashed, killed) while the program used it
    };

    // `description` is what the user reads; `detail`, when there is one, is the component's own
    // technical wording of the cause, which goes to the log file instead.
    explicit Failure(const QString& description, Kind kind = Kind::Other, const QString& detail = QString())
        : std::runtime_error(description.toStdString()), m_description(description), m_kind(kind),
          m_detail(detail)
    {
    }

    const QString& description() const { return m_description; }
    Kind kind() const { return m_kind; }
    const QString& detail() const { return m_detail; }

    // A failure built from errno, with the platform's own wording (strerror).
    static Failure fromErrno(int errorNumber);

private:
    QString m_description;
    Kind m_kind;
    QString m_detail;
};

} // namespace quorvane
