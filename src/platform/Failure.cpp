/*
 * Maps an errno to a Failure described by strerror: EACCES and EPERM become PermissionDenied,
 * ENOENT and ENOTDIR PathNotFound, and anything else Other.
 */
#include "platform/Failure.h"

#include <cerrno>
#include <cstring>

namespace quorvane {

Failure Failure::fromErrno(int errorNumber)
{
    Kind kind = Kind::Other;
    if (errorNumber == EACCES || errorNumber == EPERM)
        kind = Kind::PermissionDenied;
    else if (errorNumber == ENOENT || errorNumber == ENOTDIR)
        kind = Kind::PathNotFound;
    return Failure(QString::fromLocal8Bit(std::strerror(errorNumber)), kind);
}

} // namespace quorvane
