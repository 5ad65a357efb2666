#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

namespace quorvane::fs {

// The Windows attribute flags, as whole numbers.
namespace attr {
inline constexpr int ReadOnly = 1;
inline constexpr int Hidden = 2;
inline constexpr int System = 4;
inline constexpr int Directory = 16;
inline constexpr int Archive = 32;
inline constexpr int ReparsePoint = 1024;
} // namespace attr

// The extended attributes in which Linux file systems keep the Windows attributes of an entry.
inline constexpr char kSambaDosAttrib[] = "user.DOSATTRIB";      // Samba (and ksmbd)
inline constexpr char kNtfsAttribBE[] = "system.ntfs_attrib_be"; // ntfs-3g, big-endian 32-bit
inline constexpr char kCifsDosAttrib[] = "user.cifs.dosattrib";  // the SMB client, 32-bit native order

// The attributes held in a Samba "user.DOSATTRIB" value. The value begins with a NUL-terminated
// text; older writers put the attributes there in hexadecimal ("0x22"). Current Samba leaves the
// text empty and follows it with a binary record (version, then the attributes), which is read when
// the text holds no number. Nothing when the value holds neither.
std::optional<int> parseSambaDosAttrib(QByteArrayView value);

// The attributes of a 4-byte value of "system.ntfs_attrib_be" / "user.cifs.dosattrib".
std::optional<int> parseNtfsAttribBE(QByteArrayView value);
std::optional<int> parseCifsDosAttrib(QByteArrayView value);

// The Windows attributes the file system keeps for the entry itself (a symbolic link is not
// followed), from the first extended attribute above that holds a readable value. Only the ones the
// entry's file system can hold are asked for (device: the entry's st_dev): the SMB client's value on
// an SMB mount, Samba's value and then the NTFS driver's elsewhere (the latter only on NTFS and FUSE
// file systems). isLink tells that the entry is a symbolic link. Nothing when the entry carries none,
// or the file system keeps no such attributes.
std::optional<int> storedDosAttributes(const char* nativePath, quint64 device, bool isLink);

// An entry named relative to an open folder, with its whole path. Where the system can read an
// entry's extended attributes relative to a folder (Linux 6.13 and later), only the folder and the
// name are used, which spares the system walking the whole path for every file of a large folder;
// elsewhere the whole path is read, as storedDosAttributes does.
struct EntryAt
{
    int folder = -1;            // a descriptor of the folder that holds the entry
    const char* name = nullptr; // the entry's name in that folder
    const char* path = nullptr; // the entry's whole path
};

// What storedDosAttributes gives for the entry, read as EntryAt describes. *uncertain is set to
// true (and nothing given) when a read failed for another reason than the entry carrying no such
// attribute or its file system keeping none: the entry may have gone since its folder was listed, or
// may not be reachable, so the caller looks it up in full.
std::optional<int> storedDosAttributesAt(const EntryAt& entry, quint64 device, bool isLink, bool* uncertain);

} // namespace quorvane::fs
