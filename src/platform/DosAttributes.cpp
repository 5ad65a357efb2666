#include "platform/DosAttributes.h"

#include <QtEndian>
#include <array>
#include <cerrno>
#include <cstring>
#include <sys/statfs.h>
#include <sys/xattr.h>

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

// Reads one extended attribute of the entry itself; nothing when it is absent or unreadable.
std::optional<QByteArray> readAttribute(const char* nativePath, const char* name)
{
    char buffer[256];
    const ssize_t size = ::lgetxattr(nativePath, name, buffer, sizeof buffer);
    if (size >= 0)
        return QByteArray(buffer, qsizetype(size));
    if (errno != ERANGE)
        return std::nullopt;
    // A longer value than any writer produces today: ask for its size and read it whole.
    const ssize_t needed = ::lgetxattr(nativePath, name, nullptr, 0);
    if (needed <= 0 || needed > 65536)
        return std::nullopt;
    QByteArray value(qsizetype(needed), Qt::Uninitialized);
    const ssize_t got = ::lgetxattr(nativePath, name, value.data(), size_t(value.size()));
    if (got < 0)
        return std::nullopt;
    value.truncate(qsizetype(got));
    return value;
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

std::optional<int> storedDosAttributes(const char* nativePath, quint64 device, bool isLink)
{
    const FileSystemKind kind = fileSystemKind(nativePath, device, isLink);
    if (kind == FileSystemKind::Smb) {
        if (auto value = readAttribute(nativePath, kCifsDosAttrib))
            return parseCifsDosAttrib(*value);
        return std::nullopt;
    }
    if (auto value = readAttribute(nativePath, kSambaDosAttrib)) {
        if (auto attrib = parseSambaDosAttrib(*value))
            return attrib;
    }
    if (kind == FileSystemKind::NtfsOrFuse) {
        if (auto value = readAttribute(nativePath, kNtfsAttribBE))
            return parseNtfsAttribBE(*value);
    }
    return std::nullopt;
}

} // namespace quorvane::fs
