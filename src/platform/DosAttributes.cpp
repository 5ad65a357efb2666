#include "platform/DosAttributes.h"

#include <QtEndian>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace quorvane::fs {

namespace {

std::optional<quint32> readLE32(QByteArrayView value, qsizetype at)
{
    if (at < 0 || at + 4 > value.size())
        return std::nullopt;
    return qFromLittleEndian<quint32>(value.data() + at);
}

std::optional<quint16> readLE16(QByteArrayView value, qsizetype at)
{
    if (at < 0 || at + 2 > value.size())
        return std::nullopt;
    return qFromLittleEndian<quint16>(value.data() + at);
}

qsizetype alignedTo(qsizetype offset, qsizetype alignment)
{
    return (offset + alignment - 1) / alignment * alignment;
}

std::optional<int> fromHexText(QByteArrayView text)
{
    text = text.trimmed();
    if (!text.startsWith("0x") && !text.startsWith("0X"))
        return std::nullopt;
    bool ok = false;
    const uint value = text.sliced(2).toByteArray().toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    return int(value & 0x7fffffff);
}

// The binary record after the text, in the NDR layout Samba writes: a 16-bit version, a 16-bit copy
// of it selecting the record's form, then 32-bit fields aligned to 4 bytes from the value's start.
std::optional<int> fromBinaryRecord(QByteArrayView value, qsizetype afterText)
{
    qsizetype at = alignedTo(afterText, 2);
    const auto version = readLE16(value, at);
    if (!version)
        return std::nullopt;
    at = alignedTo(at + 4, 4); // the version and the form selector
    constexpr quint32 kAttribValid = 0x1;
    switch (*version) {
    case 0xFFFF: // compatibility form: the attributes only
    case 1:      // attributes first
        if (auto attrib = readLE32(value, at))
            return int(*attrib & 0x7fffffff);
        return std::nullopt;
    case 2: // flags, then the attributes
        if (auto attrib = readLE32(value, at + 4))
            return int(*attrib & 0x7fffffff);
        return std::nullopt;
    case 3:
    case 4:
    case 5: { // which fields are valid, then the attributes
        const auto valid = readLE32(value, at);
        const auto attrib = readLE32(value, at + 4);
        if (!valid || !attrib || !(*valid & kAttribValid))
            return std::nullopt;
        return int(*attrib & 0x7fffffff);
    }
    default:
        return std::nullopt;
    }
}

// getxattrat(2): reads an extended attribute of an entry named relative to an open folder. Linux
// 6.13 and later; C libraries of that time do not yet declare it.
#if defined(SYS_getxattrat)
constexpr long kGetXattrAt = SYS_getxattrat;
#elif defined(__x86_64__) || defined(__aarch64__)
constexpr long kGetXattrAt = 464;
#else
constexpr long kGetXattrAt = -1;
#endif

struct XattrArgs // struct xattr_args
{
    quint64 value;
    quint32 size;
    quint32 flags;
};

// Whether getxattrat is worth asking: not where the system lacks it or refuses it.
std::atomic<bool> g_relativeReads{kGetXattrAt >= 0};

// Reads an extended attribute of the entry itself (a symbolic link is not followed) into the
// buffer, like lgetxattr; -1 with errno on failure.
ssize_t readXattr(const EntryAt& entry, const char* name, void* buffer, std::size_t size)
{
    if (entry.folder >= 0 && entry.name && g_relativeReads.load(std::memory_order_relaxed)) {
        XattrArgs args{quint64(reinterpret_cast<quintptr>(buffer)), quint32(size), 0};
        const long got =
            ::syscall(kGetXattrAt, entry.folder, entry.name, AT_SYMLINK_NOFOLLOW, name, &args, sizeof args);
        if (got >= 0)
            return ssize_t(got);
        if (errno != ENOSYS && errno != EPERM)
            return -1;
        // Not there, or refused by a sandbox: by the whole path from now on.
        g_relativeReads.store(false, std::memory_order_relaxed);
    }
    return ::lgetxattr(entry.path, name, buffer, size);
}

// One extended attribute's value, parsed; error is 0 when it was read, else the errno of the read.
struct ParsedRead
{
    std::optional<int> attributes;
    int error = 0;
};

ParsedRead readParsed(const EntryAt& entry, const char* name, std::optional<int> (*parse)(QByteArrayView))
{
    char buffer[256];
    const ssize_t size = readXattr(entry, name, buffer, sizeof buffer);
    if (size >= 0)
        return {parse(QByteArrayView(buffer, qsizetype(size))), 0};
    if (errno != ERANGE)
        return {std::nullopt, errno};
    // A longer value than any writer produces today: ask for its size and read it whole.
    const ssize_t needed = readXattr(entry, name, nullptr, 0);
    if (needed <= 0 || needed > 65536)
        return {};
    QByteArray value(qsizetype(needed), Qt::Uninitialized);
    const ssize_t got = readXattr(entry, name, value.data(), std::size_t(value.size()));
    if (got < 0)
        return {};
    return {parse(QByteArrayView(value.constData(), qsizetype(got))), 0};
}

// Whether a failed read still tells for certain that the entry has no such attribute to give. Not
// a refusal (EACCES): it may be the folder that cannot be searched, so that the entry cannot be
// reached at all, rather than the entry's contents that cannot be read.
bool isCertainAbsence(int error)
{
    return error == 0 || error == ENODATA || error == ENOTSUP || error == EOPNOTSUPP;
}

enum class FileSystemKind { Other, NtfsOrFuse, Smb };

FileSystemKind kindOfMagic(quint32 magic)
{
    switch (magic) {
    case 0x7366746e: // ntfs3
    case 0x5346544e: // the older NTFS driver
    case 0x65735546: // FUSE (ntfs-3g)
        return FileSystemKind::NtfsOrFuse;
    case 0xFF534D42: // CIFS
    case 0xFE534D42: // SMB2/3
        return FileSystemKind::Smb;
    default:
        return FileSystemKind::Other;
    }
}

// The kind of file system the device holds, remembered per device: a scan asks for every entry.
FileSystemKind fileSystemKind(const char* nativePath, quint64 device, bool isLink)
{
    struct Known
    {
        quint64 device;
        FileSystemKind kind;
    };
    thread_local std::array<Known, 8> known{};
    thread_local std::size_t count = 0;
    thread_local std::size_t next = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (known[i].device == device)
            return known[i].kind;
    }
    // A link belongs to the file system of its folder; statfs would follow it.
    QByteArray probe(nativePath);
    if (isLink) {
        const qsizetype slash = probe.lastIndexOf('/');
        probe = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : probe.left(slash);
    }
    struct statfs info;
    if (::statfs(probe.constData(), &info) != 0)
        return FileSystemKind::Other; // not remembered: the next entry asks again
    const FileSystemKind kind = kindOfMagic(quint32(info.f_type));
    known[next] = {device, kind};
    next = (next + 1) % known.size();
    count = qMax(count, next == 0 ? known.size() : next);
    return kind;
}

} // namespace

std::optional<int> parseSambaDosAttrib(QByteArrayView value)
{
    const qsizetype nul = value.indexOf('\0');
    const QByteArrayView text = nul < 0 ? value : value.first(nul);
    if (auto fromText = fromHexText(text))
        return fromText;
    if (nul < 0)
        return std::nullopt;
    return fromBinaryRecord(value, nul + 1);
}

std::optional<int> parseNtfsAttribBE(QByteArrayView value)
{
    if (value.size() != 4)
        return std::nullopt;
    return int(qFromBigEndian<quint32>(value.data()) & 0x7fffffff);
}

std::optional<int> parseCifsDosAttrib(QByteArrayView value)
{
    if (value.size() != 4)
        return std::nullopt;
    quint32 attrib = 0;
    std::memcpy(&attrib, value.data(), 4);
    return int(attrib & 0x7fffffff);
}

std::optional<int> storedDosAttributesAt(const EntryAt& entry, quint64 device, bool isLink, bool* uncertain)
{
    const auto read = [&](const char* name, std::optional<int> (*parse)(QByteArrayView)) {
        const ParsedRead got = readParsed(entry, name, parse);
        if (!isCertainAbsence(got.error) && uncertain)
            *uncertain = true;
        return got.attributes;
    };
    const FileSystemKind kind = fileSystemKind(entry.path, device, isLink);
    if (kind == FileSystemKind::Smb)
        return read(kCifsDosAttrib, parseCifsDosAttrib);
    if (auto attrib = read(kSambaDosAttrib, parseSambaDosAttrib))
        return attrib;
    if (kind == FileSystemKind::NtfsOrFuse)
        return read(kNtfsAttribBE, parseNtfsAttribBE);
    return std::nullopt;
}

std::optional<int> storedDosAttributes(const char* nativePath, quint64 device, bool isLink)
{
    return storedDosAttributesAt(EntryAt{-1, nullptr, nativePath}, device, isLink, nullptr);
}

} // namespace quorvane::fs
