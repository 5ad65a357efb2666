#pragma once

// Real folder trees in temporary folders for the folder-scanning tests, and a way to act at a chosen
// moment while a scan lets window events run.

#include "commands/YieldPoint.h"
#include "platform/DosAttributes.h"
#include "platform/FsTestHelpers.h"
#include "platform/NameOrder.h"
#include "platform/NativePath.h"

#include <QAbstractEventDispatcher>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

// Test messages show texts as texts.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace quorvane::testing {

// Removes everything inside the open folder, relative to it: also names that are not UTF-8 and
// paths longer than any single path may be, which QDir cannot remove.
inline void emptyFolder(int folder)
{
    const int listed = ::dup(folder);
    DIR* dir = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        struct stat st;
        if (::fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode)) {
            ::fchmodat(folder, name, 0700, 0);
            const int inner = ::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
            if (inner >= 0) {
                emptyFolder(inner);
                ::close(inner);
            }
            ::unlinkat(folder, name, AT_REMOVEDIR);
        } else {
            ::unlinkat(folder, name, 0);
        }
    }
    ::closedir(dir);
}

class Tree
{
public:
    Tree() { EXPECT_TRUE(m_dir.isValid()); }
    ~Tree()
    {
        const int folder = ::open(QFile::encodeName(m_dir.path()).constData(), O_RDONLY | O_DIRECTORY);
        if (folder >= 0) {
            emptyFolder(folder);
            ::close(folder);
        }
    }
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;

    // The tree's own folder, without a trailing separator.
    QString root() const { return m_dir.path(); }
    QString at(const QString& relative) const
    {
        return relative.isEmpty() ? root() : root() + u'/' + relative;
    }

    // Makes a folder with its parents.
    QString folder(const QString& relative) const
    {
        EXPECT_TRUE(QDir().mkpath(at(relative))) << relative.toStdString();
        return at(relative);
    }
    // Writes a small file, making its folder first.
    QString file(const QString& relative, const QByteArray& bytes = "text\n") const
    {
        QDir().mkpath(QFileInfo(at(relative)).absolutePath());
        writeBytes(at(relative), bytes);
        return at(relative);
    }

    // True when entries here can carry user extended attributes (the DOS attribute cases need them).
    bool keepsUserAttributes() const
    {
        const QString probe = file(QStringLiteral(".xattr-probe"));
        const bool kept =
            ::setxattr(QFile::encodeName(probe).constData(), "user.quorvane-probe", "1", 1, 0) == 0;
        QFile::remove(probe);
        return kept;
    }
    // Gives an entry Windows attributes as Samba keeps them ("0x16" and so on).
    void setDosAttributes(const QString& relative, int value) const
    {
        const QByteArray text = "0x" + QByteArray::number(value, 16) + '\0';
        ASSERT_TRUE(setAttribute(at(relative), fs::kSambaDosAttrib, text)) << relative.toStdString();
    }

private:
    QTemporaryDir m_dir;
};

// A file of the tree named by its bytes (names that are not UTF-8 too), with the folders on its way;
// gives its path as the program carries it.
inline QString fileByBytes(const Tree& tree, const QByteArray& relative, const QByteArray& contents)
{
    const QByteArray path = fs::encodePath(tree.root()) + '/' + relative;
    for (qsizetype slash = path.indexOf('/', 1); slash > 0; slash = path.indexOf('/', slash + 1))
        ::mkdir(path.left(slash).constData(), 0755);
    const int fd = ::open(path.constData(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    EXPECT_GE(fd, 0) << path.toStdString();
    EXPECT_EQ(::write(fd, contents.constData(), size_t(contents.size())), contents.size());
    ::close(fd);
    return fs::decodePath(path);
}

// The names in the order every listing gives them.
inline QStringList ntfsSorted(QStringList names)
{
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return fs::ntfsNameLess(a, b); });
    return names;
}

// The folder-list entries of a tree's folders, in the given order ("" is the tree's own folder).
inline QStringList folderEntries(const Tree& tree, const QStringList& relatives)
{
    QStringList entries;
    for (const QString& relative : relatives)
        entries.append(tree.at(relative) + u'/');
    return entries;
}

// Scans let window events run at every yield point while one of these lives.
class EveryYieldPoint
{
public:
    EveryYieldPoint() : m_saved(YieldPoint::interval()) { YieldPoint::setInterval({}); }
    ~EveryYieldPoint() { YieldPoint::setInterval(m_saved); }

private:
    std::chrono::nanoseconds m_saved;
};

// Counts the times window events are let run, and acts when the count reaches a chosen number.
class EventRounds
{
public:
    EventRounds()
    {
        m_connection =
            QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, [this] {
                ++m_count;
                if (m_action && m_count == m_at)
                    m_action();
            });
    }
    ~EventRounds() { QObject::disconnect(m_connection); }

    int count() const { return m_count; }
    void reset() { m_count = 0; }
    // Runs the action in the `round`th round from now (1 is the next one).
    void at(int round, std::function<void()> action)
    {
        m_count = 0;
        m_at = round;
        m_action = std::move(action);
    }

private:
    QMetaObject::Connection m_connection;
    int m_count = 0;
    int m_at = 0;
    std::function<void()> m_action;
};

} // namespace quorvane::testing
