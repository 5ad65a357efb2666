// Permission cases of the file-system layer and the text reader. This program runs as an
// unprivileged user (root reads and lists everything, whatever the modes say).

#include "FsTestHelpers.h"

#include "platform/Failure.h"
#include "platform/FileSystem.h"
#include "platform/TextStream.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quorvane;
using namespace quorvane::testing;

namespace {

class AsUserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(::geteuid(), 0u) << "run through tests/run_unprivileged.sh";
        ASSERT_TRUE(m_dir.isValid());
    }
    void TearDown() override
    {
        // Give the folders their modes back so the temporary folder can be removed.
        for (const QString& path : m_locked)
            ::chmod(QFile::encodeName(path).constData(), 0755);
    }
    QString at(const QString& name) const { return m_dir.path() + u'/' + name; }
    void lock(const QString& path, mode_t mode)
    {
        setMode(path, mode);
        m_locked.append(path);
    }

    QTemporaryDir m_dir;
    QStringList m_locked;
};

Failure::Kind kindOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.description(), QString::fromLocal8Bit(strerror(EACCES)));
        return failure.kind();
    }
    ADD_FAILURE() << "no failure was thrown";
    return Failure::Kind::Other;
}

TEST_F(AsUserTest, FoldersThatDenyListingReportPermissionDenied)
{
    for (const char* name : {"closed", "write-search-only"}) {
        makeFolder(at(name));
        makeFolder(at(QString::fromUtf8(name) + "/inner"));
        writeBytes(at(QString::fromUtf8(name) + "/inner.txt"), "x");
    }
    lock(at("closed"), 0000);
    lock(at("write-search-only"), 0300);
    for (const char* name : {"closed", "write-search-only"}) {
        SCOPED_TRACE(name);
        const QString folder = at(QString::fromUtf8(name));
        EXPECT_EQ(kindOf([&] { fs::subFoldersWithLookups(folder); }), Failure::Kind::PermissionDenied);
        EXPECT_EQ(kindOf([&] { fs::findFiles(folder, "*.*", fs::kHiddenAndSystem); }),
                  Failure::Kind::PermissionDenied);
        // The folder itself can still be looked up: its parent is readable.
        EXPECT_TRUE(fs::isDirectory(folder));
        EXPECT_EQ(fs::folderInfo(folder).attributes, QString::fromUtf8(name) == "closed" ? 17 : 16);
    }
    // Inside a folder that cannot be searched, nothing can be reached.
    const QString inner = at("closed/inner.txt");
    EXPECT_EQ(kindOf([&] { fs::attributes(inner); }), Failure::Kind::PermissionDenied);
    EXPECT_EQ(kindOf([&] { fs::folderInfo(at("closed/inner")); }), Failure::Kind::PermissionDenied);
    EXPECT_FALSE(fs::isDirectory(at("closed/inner")));
    EXPECT_FALSE(fs::isExistingFile(inner));
    EXPECT_FALSE(fs::fileExists(inner));
    // A folder that may be searched but not listed still lets a known name through.
    EXPECT_TRUE(fs::isExistingFile(at("write-search-only/inner.txt")));
}

TEST_F(AsUserTest, UnreadableFilesPassTheOpenTestButCannotBeRead)
{
    // The open test asks for no access to the contents, so a file nobody may read still exists; the
    // reader then reports that it cannot be read.
    writeBytes(at("secret.txt"), "x");
    lock(at("secret.txt"), 0000);
    EXPECT_TRUE(fs::isExistingFile(at("secret.txt")));
    EXPECT_TRUE(fs::fileExists(at("secret.txt")));
    EXPECT_EQ(fs::attributes(at("secret.txt")), 33);
    EXPECT_EQ(kindOf([&] { TextFileReader reader(at("secret.txt")); }), Failure::Kind::PermissionDenied);
}

TEST_F(AsUserTest, ReadOnlyMeansTheOwnerMayNotWrite)
{
    const struct
    {
        const char* name;
        mode_t mode;
        int expected;
    } cases[] = {
        {"rw.txt", 0644, 32},           {"r.txt", 0444, 33},          {".r-hidden", 0400, 35},
        {"others-write.txt", 0466, 33}, {"write-only.txt", 0200, 32},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(at(QString::fromUtf8(c.name)), "x");
        lock(at(QString::fromUtf8(c.name)), c.mode);
        EXPECT_EQ(fs::attributes(at(QString::fromUtf8(c.name))), c.expected);
    }
}

} // namespace
