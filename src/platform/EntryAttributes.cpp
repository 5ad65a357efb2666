/*
 * Works out an entry's Windows attribute value: the stored attributes when the file system keeps
 * them, otherwise a value derived from the mode, the name and the entry's type. readAttributes
 * looks at the link itself and, for a link, at its target, then passes that status to
 * attributesAt. attributes turns a failure's errno into a Failure, while tryAttributes just
 * returns false.
 */
#include "platform/EntryAttributes.h"

#include "platform/Failure.h"
#include "platform/NativePath.h"

#include <cerrno>

namespace quorvane::fs {

namespace {

bool isHiddenName(const QString& name)
{
    // "." and ".." are not hidden, but "..x" is.
    return name.startsWith(u'.') && name != u"." && name != u"..";
}

// The attribute value of the entry, or the errno of the failure.
int readAttributes(const QString& path, int* out)
{
    const QString entry = withoutTrailingSeparators(path);
    QByteArray native;
    // A path with no native form (empty or holding a NUL) fails as not found.
    if (!toNativePath(entry, &native))
        return ENOENT;
    struct stat own;
    if (::lstat(native.constData(), &own) != 0)
        return errno;
    bool isFolder = S_ISDIR(own.st_mode);
    if (S_ISLNK(own.st_mode)) {
        struct stat target;
        // A broken link fails this stat and so counts as a file.
        isFolder = ::stat(native.constData(), &target) == 0 && S_ISDIR(target.st_mode);
    }
    *out = attributesAt(EntryAt{-1, nullptr, native.constData()}, isHiddenName(lastName(entry)), own,
                        isFolder, nullptr);
    return 0;
}

} // namespace

int attributesAt(const EntryAt& at, bool hiddenName, const struct stat& own, bool isFolder, bool* uncertain)
{
    const bool isLink = S_ISLNK(own.st_mode);
    if (const auto stored = storedDosAttributesAt(at, quint64(own.st_dev), isLink, uncertain)) {
        int value = *stored;
        // For example, a stored 0x30 on a plain file becomes 0x20.
        value = isFolder ? (value | attr::Directory) : (value & ~attr::Directory);
        if (isLink)
            value |= attr::ReparsePoint;
        return value;
    }
    int value = isFolder ? attr::Directory : attr::Archive;
    if (hiddenName)
        value |= attr::Hidden;
    // A file with mode 0444 gives 32 | 1 = 33.
    if (!(own.st_mode & S_IWUSR))
        value |= attr::ReadOnly;
    if (isLink)
        value |= attr::ReparsePoint;
    return value;
}

int attributes(const QString& path)
{
    int value = 0;
    if (const int error = readAttributes(path, &value))
        throw Failure::fromErrno(error);
    return value;
}

bool tryAttributes(const QString& path, int* out)
{
    int value = 0;
    if (readAttributes(path, &value) != 0)
        return false;
    *out = value;
    return true;
}

} // namespace quorvane::fs
