/*
 * Checks that SettingsStore turns blocked file access into a Failure instead of hiding it, which
 * only works when permission bits apply, so not as root. The first test makes the file and its
 * folder read-only after one write, expects the next write to throw and the earlier value to be
 * read back; the second removes every permission bit, expects read and write to throw rather than
 * return the default, then reads the value again once access returns.
 */
#include "platform/Failure.h"
#include "platform/SettingsStore.h"
#include "support/TestWindow.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace quorvane;

// Runs as an unprivileged user: file permissions apply.
TEST(SettingsStoreAsUser, ReadOnlySettingsFileRefusesTheWriteAndKeepsTheOldValue)
{
    ASSERT_NE(geteuid(), 0u) << "must run unprivileged";
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/Tavistrel.ini");
    SettingsStore store(file);
    store.write(QStringLiteral("Extension"), QStringLiteral("md"));
    ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner));
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    EXPECT_THROW(store.write(QStringLiteral("Extension"), QStringLiteral("doc")), Failure);
    EXPECT_EQ(store.read(QStringLiteral("Extension"), QStringLiteral("txt")), QStringLiteral("md"));
    // Write permission on the folder comes back so that QTemporaryDir can delete the file inside
    // it when dir goes out of scope.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(SettingsStoreAsUser, UnreadableSettingsFileIsAFailureNotADefault)
{
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/Tavistrel.ini");
    SettingsStore store(file);
    store.write(QStringLiteral("Extension"), QStringLiteral("md"));
    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::Permissions()));
    EXPECT_THROW((void)store.read(QStringLiteral("Extension"), QStringLiteral("txt")), Failure);
    EXPECT_THROW(store.write(QStringLiteral("Extension"), QStringLiteral("doc")), Failure);
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(store.read(QStringLiteral("Extension"), QStringLiteral("txt")), QStringLiteral("md"));
}
