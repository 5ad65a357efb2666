#pragma once

#include <QByteArrayView>
#include <memory>
#include <string>
#include <vector>

namespace quorvane::fs {

// The last names of the mount points in this process's mount table.
//
// A folder listing tells each entry's type as its own file system has it; an entry on which another
// file system (or another file, bound there) is mounted may be of another type, and on another file
// system, than the listing says. A listing that trusts the listed type asks the system about every
// entry whose name is one of these instead.
class MountNames
{
public:
    // The names as the table stands now. The table is read once, and again whenever the system
    // reports that it changed (and afresh in a child process, which may have a mount namespace of
    // its own). When it cannot be read, every name may be a mount point.
    static std::shared_ptr<const MountNames> current();

    // The names of a table in the form of /proc/self/mountinfo.
    static MountNames fromMountInfo(QByteArrayView table);
    // A table that could not be read: every name may be a mount point.
    static MountNames unknown();

    // True when an entry of this name may be a mount point.
    bool mayBeMountPoint(const char* name) const;

private:
    bool m_known = false;
    std::vector<std::string> m_names; // sorted, without repeats
};

} // namespace quorvane::fs
