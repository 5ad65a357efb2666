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
    };

    explicit Failure(const QString& description, Kind kind = Kind::Other)
        : std::runtime_error(description.toStdString()), m_description(description), m_kind(kind)
    {
    }

    const QString& description() const { return m_description; }
    Kind kind() const { return m_kind; }

    // A failure built from errno, with the platform's own wording (strerror).
    static Failure fromErrno(int errorNumber);

private:
    QString m_description;
    Kind m_kind;
};

} // namespace quorvane
