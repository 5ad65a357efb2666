// The file-system layer on real files, folders, links, FIFOs and sockets in temporary folders.

#include "FsTestHelpers.h"
#include "support/FileSystemReference.h"
#include "support/RefusedSystemCalls.h"

#include "platform/DosAttributes.h"
#include "platform/Failure.h"
#include "platform/FileSystem.h"
#include "platform/MountNames.h"
#include "platform/NameOrder.h"
#include "platform/NativePath.h"
#include "platform/Wildcard.h"

#include <QDir>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>

using namespace quorvane;
using namespace quorvane::testing;
using quorvane::fs::attributes;

namespace {

// Fixture giving each test a fresh temporary folder; at() builds paths inside it, and SetUp stops
// the test body when the folder could not be made, so no helper writes to a path built from an
// empty folder name.
class FileSystemTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    // Plain concatenation with no cleaning, so trailing slashes, doubled slashes and embedded NULs
    // in the name reach the code under test unchanged; several cases rely on exactly that.
    QString at(const QString& name) const { return m_dir.path() + u'/' + name; }

    // Tests that need user extended attributes skip where the file system keeps none.
    void requireUserAttributes()
    {
        // The probe file stays in the folder afterwards; tests that list the whole folder with
        // "*.*" must count it, while patterns such as "*.txt" leave it out.
        writeBytes(at(QStringLiteral("probe")), "x");
        if (!setAttribute(at(QStringLiteral("probe")), "user.quorvane-probe", "1"))
            GTEST_SKIP() << "no user extended attributes on " << m_dir.path().toStdString();
    }

    // QTemporaryDir removes the folder and its contents when the fixture is destroyed, except
    // names it cannot carry as text, which RemoveByBytes handles.
    QTemporaryDir m_dir;
};

// Removes entries by their bytes when the test ends, however it ends: Qt cannot remove a name it
// cannot carry as text, so the temporary folder would stay behind.
class RemoveByBytes
{
public:
    // Takes native byte paths, listed innermost first, because they are removed in list order.
    explicit RemoveByBytes(QList<QByteArray> paths) : m_paths(std::move(paths)) {}
    // unlink is tried first and rmdir only when it fails, so one list can hold files and empty
    // folders alike; a file must come before the folder holding it, or rmdir finds the folder not
    // empty. Failures are ignored, since the test has already ended.
    ~RemoveByBytes()
    {
        for (const QByteArray& path : m_paths)
            if (::unlink(path.constData()) != 0)
                ::rmdir(path.constData());
    }

private:
    QList<QByteArray> m_paths;
};

// Runs the call and returns the kind of the Failure it throws, also expecting a non-empty
// description. When nothing is thrown it records a test failure and returns Other, so a case
// expecting Other still fails. Exceptions of other types are not caught and leave the test.
Failure::Kind kindOfFailure(const std::function<void()>& call)
{
    try {
        call();
    } catch (const Failure& failure) {
        EXPECT_FALSE(failure.description().isEmpty());
        return failure.kind();
    }
    ADD_FAILURE() << "no failure was thrown";
    return Failure::Kind::Other;
}

// The names the sub-folder listing gives, in its order.
QStringList subFolderNames(const QString& folder)
{
    QStringList names;
    // Drops the lookup data and keeps only names; a Failure thrown by the listing passes through,
    // which lets kindOfFailure check listing failures through this helper.
    for (const fs::SubFolder& sub : fs::subFoldersWithLookups(folder))
        names.append(sub.name);
    return names;
}

// Each expected value is a sum of Windows attribute bits: read-only 1, hidden 2, directory 16,
// archive 32, reparse point 1024. A leading dot adds hidden, as with ".profile" = 32 + 2 = 34;
// mode 0444 adds read-only, as with "locked.txt" = 33, and 0555 makes "frozen" 17. A link is
// reported as itself with 1024, plus 16 when it leads to a folder (1040) and 32 otherwise,
// dangling links included (1056). FIFOs and sockets count as plain files. A trailing slash keeps
// the link bit.
TEST_F(FileSystemTest, DerivesAttributesFromWhatTheEntryIs)
{
    writeBytes(at("a.txt"), "a");
    writeBytes(at(".profile"), "p");
    writeBytes(at("locked.txt"), "l");
    setMode(at("locked.txt"), 0444);
    makeFolder(at("dir"));
    makeFolder(at(".git"));
    makeFolder(at("frozen"));
    setMode(at("frozen"), 0555);
    makeLink(at("dir"), at("dirlink"));
    makeLink(at("a.txt"), at("filelink"));
    makeLink(at("missing"), at("dangling"));
    makeLink(at("dir"), at(".hiddenlink"));
    makeFifo(at("fifo"));
    makeSocket(at("sock"));

    const struct
    {
        const char* name;
        int expected;
    } cases[] = {
        {"a.txt", 32},  {".profile", 34},   {"locked.txt", 33}, {"dir", 16},        {".git", 18},
        {"frozen", 17}, {"dirlink", 1040},  {"filelink", 1056}, {"dangling", 1056}, {".hiddenlink", 1042},
        {"dir/", 16},   {"dirlink/", 1040}, {".git//", 18},     {"fifo", 32},       {"sock", 32},
    };
    // Each case is read through both the throwing and the non-throwing call, which must agree.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(attributes(at(QString::fromUtf8(c.name))), c.expected);
        // Starting at -1 makes a tryAttributes that reports success without writing the value show
        // up as a mismatch.
        int value = -1;
        EXPECT_TRUE(fs::tryAttributes(at(QString::fromUtf8(c.name)), &value));
        EXPECT_EQ(value, c.expected);
    }
    // The read-only bit is masked out because whether "/" is writable depends on who runs the
    // test; "//" must also be taken as the root.
    EXPECT_EQ(attributes(QStringLiteral("/")) & ~fs::attr::ReadOnly, 16);
    EXPECT_EQ(attributes(QStringLiteral("//")) & ~fs::attr::ReadOnly, 16);
}

// Each case creates a file or folder, stores a value under the Samba attribute name and expects
// the attributes read back. The directory bit always follows what the entry really is:
// "claims-folder.txt" stores 0x30 = 48 and reads 48 − 16 = 32, while "forgets-folder" stores 0x6
// and reads 6 + 16 = 22. Values that parse to nothing fall back to the derived attributes, so
// ".empty-record" still gets 34 from its leading dot.
TEST_F(FileSystemTest, UsesWindowsAttributesKeptBySamba)
{
    requireUserAttributes();
    // The older form: the value as hexadecimal text, NUL-terminated, possibly followed by a record.
    const QByteArray oldStyle22 = QByteArray("0x16", 5);
    const QByteArray oldStyleWithRecord = QByteArray("0x22\0\0\3\0\3\0\0\0\x11\0\0\0\x22\0\0\0", 20);
    // Current Samba: an empty text, then version 5, valid flags 0x11 and the attributes 0x416.
    const QByteArray current1046 = QByteArray("\0\0\5\0\5\0\0\0\x11\0\0\0\x16\x04\0\0\0\0\0\0\0\0\0\0", 24);
    // ksmbd's version 4 record: attributes 0x36.
    const QByteArray ksmbd54 =
        QByteArray("\0\0\4\0\4\0\0\0\1\0\0\0\x36\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 32);

    const struct
    {
        const char* name;
        bool folder;
        QByteArray value;
        int expected;
    } cases[] = {
        {"hs", true, oldStyle22, 22},
        {"junctionlike", true, current1046, 1046},
        {"hsa", true, ksmbd54, 54},
        {"hidden-archive.txt", false, oldStyleWithRecord, 34},
        {"hidden-only.txt", false, QByteArray("0x2", 4), 2},
        {"text-without-nul.txt", false, QByteArray("0x21"), 33},
        // The directory flag is made to agree with what the entry is.
        {"claims-folder.txt", false, QByteArray("0x30", 5), 32},
        {"forgets-folder", true, QByteArray("0x6", 4), 22},
        // Values that hold no attributes are ignored: the attributes are derived.
        {"garbage.txt", false, QByteArray("hello"), 32},
        {".empty-record", false, QByteArray("\0", 1), 34},
        {"unknown-version", true, QByteArray("\0\0\x09\0\x09\0\0\0\1\0\0\0\x16\0\0\0", 16), 16},
        {"attrib-not-valid", true, QByteArray("\0\0\5\0\5\0\0\0\0\0\0\0\x16\0\0\0", 16), 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = at(QString::fromUtf8(c.name));
        // The entry's kind matters, because the directory bit is made to agree with it.
        if (c.folder)
            makeFolder(path);
        else
            writeBytes(path, "x");
        // A refused write ends the test here; otherwise the expectation would only be testing the
        // derived attributes.
        ASSERT_TRUE(setAttribute(path, fs::kSambaDosAttrib, c.value));
        EXPECT_EQ(attributes(path), c.expected);
    }
}

// The value is stored as four bytes in this machine's order, the form the SMB client's value is
// parsed in; it would give 34, yet the result is the derived 32 because this is not an SMB mount.
TEST_F(FileSystemTest, TheSmbClientsValueCountsOnlyOnAnSmbMount)
{
    // The SMB client presents "user.cifs.dosattrib" on its mounts; on a local file system it is an
    // ordinary attribute anybody may write, and says nothing about the file.
    requireUserAttributes();
    writeBytes(at("local.txt"), "x");
    const quint32 value = 0x22;
    ASSERT_TRUE(setAttribute(at("local.txt"), fs::kCifsDosAttrib,
                             QByteArray(reinterpret_cast<const char*>(&value), sizeof value)));
    EXPECT_EQ(attributes(at("local.txt")), 32);
}

TEST(DosAttributeValues, ParsesEveryForm)
{
    // Hexadecimal text is accepted with either "0x" or "0X", NUL-terminated or not.
    EXPECT_EQ(fs::parseSambaDosAttrib(QByteArray("0x416", 6)), 1046);
    EXPECT_EQ(fs::parseSambaDosAttrib(QByteArray("0X20", 5)), 32);
    EXPECT_EQ(fs::parseSambaDosAttrib(QByteArray("\0\0\xff\xff\xff\xff\0\0\x22\0\0\0", 12)), 34);
    EXPECT_EQ(fs::parseSambaDosAttrib(QByteArray("\0\0\1\0\1\0\0\0\x12\0\0\0", 12)), 18);
    EXPECT_EQ(fs::parseSambaDosAttrib(QByteArray("\0\0\2\0\2\0\0\0\0\0\0\0\x16\0\0\0", 16)), 22);
    // When the text part holds a value, that value is taken even though a record follows it: the
    // result is 1, from "0x1".
    EXPECT_EQ(fs::parseSambaDosAttrib(QByteArray("0x1\0\3\0\3\0\0\0\0\0\1\0\0\0\x20\0\0\0", 20)), 1);
    // Cut short, or nothing in it.
    EXPECT_EQ(fs::parseSambaDosAttrib(QByteArray("\0\0\5\0\5\0\0\0\x11\0", 10)), std::nullopt);
    EXPECT_EQ(fs::parseSambaDosAttrib(QByteArray()), std::nullopt);
    EXPECT_EQ(fs::parseSambaDosAttrib(QByteArray("0x", 3)), std::nullopt);
    EXPECT_EQ(fs::parseSambaDosAttrib(QByteArray("0xZZ", 5)), std::nullopt);

    // Four bytes read most significant first give 1046; two bytes are too few and give no value.
    EXPECT_EQ(fs::parseNtfsAttribBE(QByteArray("\0\0\x04\x16", 4)), 1046);
    EXPECT_EQ(fs::parseNtfsAttribBE(QByteArray("\0\x16", 2)), std::nullopt);
    // Built from a quint32 in native order, so the expectation holds on either byte order.
    const quint32 native = 0x36;
    EXPECT_EQ(fs::parseCifsDosAttrib(QByteArray(reinterpret_cast<const char*>(&native), 4)), 54);
}

// Missing entries, a path through a regular file, an empty path and an embedded NUL all report
// PathNotFound; only the over-long path reports Other.
TEST_F(FileSystemTest, AttributeReadFailuresCarryTheirKind)
{
    writeBytes(at("file.txt"), "x");
    makeFolder(at("dir"));
    EXPECT_EQ(kindOfFailure([&] { attributes(at("missing")); }), Failure::Kind::PathNotFound);
    EXPECT_EQ(kindOfFailure([&] { attributes(at("file.txt/inside")); }), Failure::Kind::PathNotFound);
    EXPECT_EQ(kindOfFailure([&] { attributes(QString()); }), Failure::Kind::PathNotFound);
    // A NUL would cut the path short at "dir" if it reached the system.
    EXPECT_EQ(kindOfFailure([&] { attributes(at(QStringLiteral("dir") + QChar(0) + QStringLiteral("x"))); }),
              Failure::Kind::PathNotFound);
    // The name alone is already longer than kPathMax, so the system refuses the path whatever
    // folder holds it.
    const QString tooLong = at(QString(fs::kPathMax + 10, u'a'));
    EXPECT_EQ(kindOfFailure([&] { attributes(tooLong); }), Failure::Kind::Other);

    // On failure tryAttributes must leave its output as it was, so -7 has to survive.
    int untouched = -7;
    EXPECT_FALSE(fs::tryAttributes(at("missing"), &untouched));
    EXPECT_EQ(untouched, -7);
    // isDirectory answers false instead of throwing for each input that makes attributes() fail.
    for (const QString& path : {at("missing"), QString(), tooLong, at(QStringLiteral("dir") + QChar(0))})
        EXPECT_FALSE(fs::isDirectory(path));
    EXPECT_TRUE(fs::isDirectory(at("dir")));
    EXPECT_TRUE(fs::isDirectory(at("dir/")));
    EXPECT_FALSE(fs::isDirectory(at("file.txt")));
}

// Windows matching rules: "*.*" also matches names with no dot, matching ignores case, and "?"
// takes exactly one character, so "?.txt" misses ".txt". "?" counts the emoji, a surrogate pair,
// as one character. Case folding maps one character to one: "é" matches "É", but "straße" does not
// match "STRASSE". An empty pattern matches nothing, and "a*.*" matches "abc" because the trailing
// ".*" may match nothing.
TEST(Wildcards, FollowTheWindowsRules)
{
    const struct
    {
        const char16_t* pattern;
        const char16_t* name;
        bool matches;
    } cases[] = {
        {u"*.*", u"a.txt", true},
        {u"*.*", u"README", true},
        {u"*.*", u".bashrc", true},
        {u"*.*", u"a.b.c", true},
        {u"*", u"anything at all", true},
        {u"*.txt", u"notes.txt", true},
        {u"*.txt", u"NOTES.TXT", true},
        {u"*.TXT", u"notes.Txt", true},
        {u"*.txt", u"notes.txt.bak", false},
        {u"*.txt", u"txt", false},
        {u"*.txt", u".txt", true},
        {u"*..txt", u"a.txt", false},
        {u"*..txt", u"a..txt", true},
        {u"?.txt", u"a.txt", true},
        {u"?.txt", u"ab.txt", false},
        {u"?.txt", u".txt", false},
        {u"a?c", u"abc", true},
        {u"a?c", u"ac", false},
        {u"a*.*", u"abc", true},
        {u"b*.*", u"abc", false},
        {u"*.log", u"a.txt", false},
        {u"", u"a", false},
        {u"abc", u"ABC", true},
        {u"abc", u"abcd", false},
        {u"*é*", u"CAFÉ.TXT", true},
        {u"straße", u"STRASSE", false},
        {u"?", u"\U0001F600", true},
        {u"??", u"\U0001F600", false},
        {u"*\U0001F600.txt", u"x\U0001F600.TXT", true},
        {u"**a**", u"bab", true},
        {u"*a*b*c", u"aXbYc", true},
        {u"*a*b*c", u"aXcYb", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.pattern).toStdString() + " / " +
                     QString::fromUtf16(c.name).toStdString());
        EXPECT_EQ(fs::wildcardMatch(QStringView(c.pattern), QStringView(c.name)), c.matches);
    }
}

// The name is 100000 letters long and the pattern repeats "*a" 30 times, so a backtracking matcher
// would retry the stars in a huge number of ways before failing on the missing "b".
TEST(Wildcards, PathologicalPatternsFinish)
{
    // Backtracking matchers take exponential time here; a hang shows as the test timing out.
    const QString name = QString(100000, u'a');
    QString pattern;
    for (int i = 0; i < 30; ++i)
        pattern += QStringLiteral("*a");
    EXPECT_FALSE(fs::wildcardMatch(pattern + QStringLiteral("*b"), name));
    // The appended upper-case 'B' matches the pattern's "b" because matching ignores case, so the
    // long path must also reach a match, not only a refusal.
    EXPECT_TRUE(fs::wildcardMatch(pattern + QStringLiteral("*b"), name + u'B'));
    // Fifty "?" wildcards before a star stress the single-character steps the same way.
    EXPECT_FALSE(fs::wildcardMatch(QString(50, u'?') + QStringLiteral("*b"), name));
}

// The expected list agrees with comparing names upper-cased, code unit by code unit: "10" comes
// before "9", "a.txt" before "ab" before "a_b" because '.' < 'B' < '_', "_x" and "~tilde" come
// after the letters, and accented letters come after ASCII. Names equal apart from case put the
// upper-case one first ("A" before "a").
TEST(NameOrder, SortsAsNtfsLists)
{
    const QStringList expected = {
        "10", "9", "A", "a", "a.txt", "ab", "a_b", "B", "b", "z1", "Z2", "_x", "~tilde", "ä", "É", "ö", "Ω",
    };
    QStringList shuffled = expected;
    // A fixed seed makes a failing order reproducible; twenty shuffles exercise the comparator
    // from many starting orders.
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        std::shuffle(shuffled.begin(), shuffled.end(), random);
        std::sort(shuffled.begin(), shuffled.end(),
                  [](const QString& a, const QString& b) { return fs::ntfsNameLess(a, b); });
        ASSERT_EQ(shuffled, expected);
    }
    // std::sort needs a strict ordering, so a name must not be less than itself.
    EXPECT_FALSE(fs::ntfsNameLess(u"same", u"same"));
}

// Only folders and links to folders are listed; the file, the FIFO, the link to a file and the
// dangling link are left out. "self" points at "." and is listed like any folder link. A doubled
// trailing slash gives the same listing, and an empty folder gives an empty one.
TEST_F(FileSystemTest, ListsSubFoldersInNtfsOrder)
{
    for (const char* name : {"b", "A", "_x", "Z", ".git", "a b", "ñ"})
        makeFolder(at(QString::fromUtf8(name)));
    writeBytes(at("file"), "x");
    makeFifo(at("fifo"));
    makeLink(at("b"), at("c-link"));
    makeLink(at("file"), at("d-filelink"));
    makeLink(at("gone"), at("e-dangling"));
    makeLink(QStringLiteral("."), at("self"));
    EXPECT_EQ(subFolderNames(m_dir.path()),
              QStringList({".git", "A", "a b", "b", "c-link", "self", "Z", "_x", "ñ"}));
    EXPECT_EQ(subFolderNames(m_dir.path() + QStringLiteral("//")), subFolderNames(m_dir.path()));
    EXPECT_TRUE(subFolderNames(at("b")).isEmpty());

    // A link back to the folder is a folder; its identity shows where it leads.
    const fs::FolderInfo self = fs::folderInfo(at("self/"));
    const fs::FolderInfo parent = fs::folderInfo(m_dir.path() + u'/');
    EXPECT_EQ(self.device, parent.device);
    EXPECT_EQ(self.inode, parent.inode);
    EXPECT_EQ(self.attributes, 1040);
    EXPECT_FALSE(self.isRoot);
    // A real sub-folder has its own inode, so equal inodes above are not just a default value.
    EXPECT_NE(fs::folderInfo(at("A")).inode, parent.inode);
}

TEST_F(FileSystemTest, SubFolderListingFailuresCarryTheirKind)
{
    writeBytes(at("file"), "x");
    // A missing folder, a regular file and an empty path report PathNotFound, both for the listing
    // and for folderInfo.
    EXPECT_EQ(kindOfFailure([&] { subFolderNames(at("missing")); }), Failure::Kind::PathNotFound);
    EXPECT_EQ(kindOfFailure([&] { subFolderNames(at("file")); }), Failure::Kind::PathNotFound);
    EXPECT_EQ(kindOfFailure([&] { subFolderNames(QString()); }), Failure::Kind::PathNotFound);
    EXPECT_EQ(kindOfFailure([&] { fs::folderInfo(at("missing")); }), Failure::Kind::PathNotFound);
    EXPECT_EQ(kindOfFailure([&] { fs::folderInfo(at("file")); }), Failure::Kind::PathNotFound);
}

TEST_F(FileSystemTest, FolderInfoKnowsTheRoot)
{
    // "/" and "//" are both the root.
    EXPECT_TRUE(fs::folderInfo(QStringLiteral("/")).isRoot);
    EXPECT_TRUE(fs::folderInfo(QStringLiteral("//")).isRoot);
    EXPECT_FALSE(fs::folderInfo(m_dir.path()).isRoot);
    // The temporary folder is writable and its name has no leading dot, so only the directory bit
    // 16 is set.
    EXPECT_EQ(fs::folderInfo(m_dir.path()).attributes, 16);
    EXPECT_FALSE(subFolderNames(QStringLiteral("//")).isEmpty());
}

TEST_F(FileSystemTest, UnusualNamesComeBackAsTheyAre)
{
    // Two UTF-8 bytes per é times 127, plus one for 'x', fills exactly kNameMax.
    const QString longName = QString(127, QChar(0xE9)) + u'x'; // 255 bytes in UTF-8
    ASSERT_EQ(longName.toUtf8().size(), fs::kNameMax);
    // Newline, pipe, '?', tab and '*' cannot appear in Windows names, yet must come back unchanged
    // here.
    QStringList names = {longName, "new\nline", "pipe|name", "what?", "tab\tname", "star*"};
    // Sorted by the same order the listings use, so the lists can be compared directly.
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return fs::ntfsNameLess(a, b); });
    makeFolder(at("folders"));
    makeFolder(at("files"));
    for (const QString& name : names) {
        makeFolder(at("folders/" + name));
        writeBytes(at("files/" + name), "x");
    }
    EXPECT_EQ(subFolderNames(at("folders")), names);
    EXPECT_EQ(fs::findFiles(at("files"), "*.*", fs::kHiddenAndSystem), names);
    for (const QString& name : names) {
        EXPECT_TRUE(fs::isExistingFile(at("files/" + name)));
        EXPECT_TRUE(fs::isDirectory(at("folders/" + name)));
    }
    // One byte more than a name can hold.
    EXPECT_FALSE(fs::fileExists(at("files/" + longName + u'x')));
}

// A name's bytes that are not UTF-8 are carried as lone surrogates that stand for them, so that the
// text of every name gives its bytes back, and a name shows with those bytes as Windows-1252.
TEST(NativePaths, EveryNameComesBackToItsBytes)
{
    const struct
    {
        const char* name;
        QByteArray bytes;
        QString readable;
    } cases[] = {
        {"ASCII", "plain.txt", QStringLiteral("plain.txt")},
        {"UTF-8", "Grüße €\xF0\x9F\x98\x80.txt", QStringLiteral("Grüße €\U0001F600.txt")},
        {"a Latin-1 letter", "05 caf\xE9 latin1.txt", QStringLiteral("05 café latin1.txt")},
        {"a character that breaks off", "a\xE2\x82z", QStringLiteral("aâ‚z")},
        {"a character cut at the end", "z\xF0\x9F\x98", QStringLiteral("zðŸ˜")},
        {"bytes that only look like a surrogate", "\xED\xB3\xA9", QStringLiteral("í³©")},
        {"the escape of a byte, written out", "\xED\xB3\xA9\xE9", QStringLiteral("í³©é")},
        {"overlong and out of range", "\xC0\xAF\xF4\x90\x80\x80", QStringLiteral("À¯ô\u0090€€")},
        {"every high byte", QByteArray("\x80\x9F\xA0\xFF"), QStringLiteral("€Ÿ\u00A0ÿ")},
    };
    // Each case decodes the bytes to text and expects toNativePath and encodePath to give the same
    // bytes back, and readablePath the given display form.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = fs::decodePath(c.bytes);
        QByteArray native;
        ASSERT_TRUE(fs::toNativePath(text, &native));
        EXPECT_EQ(native, c.bytes);
        EXPECT_EQ(fs::encodePath(text), c.bytes);
        EXPECT_EQ(fs::readablePath(text), c.readable);
        // Joined with a folder, the parts keep their bytes.
        EXPECT_EQ(fs::encodePath(QStringLiteral("/d\u00E9/") + text), QByteArray("/d\xC3\xA9/") + c.bytes);
    }
    // Two names differ as text whenever their bytes differ.
    EXPECT_NE(fs::decodePath(QByteArray("caf\xE9")), fs::decodePath(QByteArray("caf\xC3\xA9")));
    // A lone surrogate that stands for no byte names nothing.
    QByteArray native;
    // toNativePath refuses a high surrogate followed by an ordinary character, and a low surrogate
    // that stands for no byte.
    EXPECT_FALSE(fs::toNativePath(QString(QChar(0xD800)) + u'x', &native));
    EXPECT_FALSE(fs::toNativePath(QString(QChar(0xDC41)), &native));
    // encodePath does not fail on such text: it writes '?' in its place, so only toNativePath
    // tells such a name apart from a real one.
    EXPECT_EQ(fs::encodePath(QString(QChar(0xDC41)) + u'x'), QByteArray("?x"));
}

TEST_F(FileSystemTest, NamesThatAreNotUtf8NameTheirEntries)
{
    // These entries are made with system calls on raw bytes because their names cannot be carried
    // through Qt's file names.
    const QByteArray folder = QFile::encodeName(m_dir.path());
    // Declared before the entries exist so they are removed however the test ends; the inner file
    // comes first so its folder is empty by the time rmdir runs.
    const RemoveByBytes cleanup(
        {folder + "/bad\377dir/inner\351.txt", folder + "/bad\377dir", folder + "/bad\376.txt"});
    ASSERT_EQ(::mkdir((folder + "/bad\377dir").constData(), 0755), 0);
    writeBytes(QFile::decodeName(folder + "/ok.txt"), "x");
    ASSERT_EQ(::close(::open((folder + "/bad\376.txt").constData(), O_CREAT | O_WRONLY, 0644)), 0);
    ASSERT_EQ(::close(::open((folder + "/bad\377dir/inner\351.txt").constData(), O_CREAT | O_WRONLY, 0644)),
              0);

    const QList<fs::SubFolder> folders = fs::subFoldersWithLookups(m_dir.path());
    // The only folder in the temporary folder is the one with the non-UTF-8 name.
    ASSERT_EQ(folders.size(), 1);
    EXPECT_EQ(fs::encodePath(folders.first().name), "bad\377dir");
    ASSERT_TRUE(folders.first().info.has_value());
    const QString subFolder = at(folders.first().name);
    EXPECT_TRUE(fs::isDirectory(subFolder));
    // The inode from the listing must equal one looked up by the decoded path, so the text found
    // its way back to the same folder.
    EXPECT_EQ(folders.first().info->inode, fs::folderInfo(subFolder).inode);

    const QStringList files = fs::findFiles(m_dir.path(), "*.txt", fs::kHiddenAndSystem);
    ASSERT_EQ(files.size(), 2);
    // The order of the two names depends on where the decoded name sorts, so the non-UTF-8 one is
    // picked without assuming it.
    const QString bad = files.first() == u"ok.txt" ? files.last() : files.first();
    EXPECT_EQ(fs::encodePath(bad), "bad\376.txt");
    EXPECT_TRUE(fs::isExistingFile(at(bad)));
    EXPECT_TRUE(fs::fileExists(at(bad)));

    // Scans inside a folder whose own name is not UTF-8, so the path given to the scan also has to
    // round-trip.
    const QList<fs::ScannedFile> inner = fs::scanFiles(subFolder, "*.txt");
    ASSERT_EQ(inner.size(), 1);
    EXPECT_EQ(fs::encodePath(inner.first().name), "inner\351.txt");
    EXPECT_TRUE(inner.first().isExistingFile);
    EXPECT_TRUE(fs::isExistingFile(subFolder + u'/' + inner.first().name));
}

// findFiles lists entries that are not folders or links to folders: regular files, links to files,
// dangling links, FIFOs and sockets. "*..txt" matches nothing here and "?.txt" only the one-letter
// names. A folder with a trailing slash lists the same entries. For a folder, a missing path, a
// regular file or an empty path the result is empty rather than a Failure, unlike scanFiles.
TEST_F(FileSystemTest, FindsFilesByWildcardAndMask)
{
    for (const char* name : {"b.txt", "A.TXT", "c.log", "noext", ".hidden.txt", "~lock.txt"})
        writeBytes(at(QString::fromUtf8(name)), "x");
    makeFolder(at("folder.txt"));
    makeFolder(at(".dotfolder"));
    makeLink(at("folder.txt"), at("linked-folder.txt"));
    makeLink(at("b.txt"), at("linked-file.txt"));
    makeLink(at("gone"), at("dangling.txt"));
    makeFifo(at("pipe.txt"));
    makeSocket(at("sock"));

    const QStringList everything = {".hidden.txt",     "A.TXT", "b.txt",    "c.log", "dangling.txt",
                                    "linked-file.txt", "noext", "pipe.txt", "sock",  "~lock.txt"};
    EXPECT_EQ(fs::findFiles(m_dir.path(), "*.*", fs::kHiddenAndSystem), everything);
    EXPECT_EQ(fs::findFiles(m_dir.path() + u'/', "*.*", fs::kHiddenAndSystem), everything);
    EXPECT_EQ(fs::findFiles(m_dir.path(), "*", fs::kHiddenAndSystem), everything);
    EXPECT_EQ(fs::findFiles(m_dir.path(), "*.txt", fs::kHiddenAndSystem),
              QStringList({".hidden.txt", "A.TXT", "b.txt", "dangling.txt", "linked-file.txt", "pipe.txt",
                           "~lock.txt"}));
    EXPECT_EQ(fs::findFiles(m_dir.path(), "*..txt", fs::kHiddenAndSystem), QStringList());
    EXPECT_EQ(fs::findFiles(m_dir.path(), "?.txt", fs::kHiddenAndSystem), QStringList({"A.TXT", "b.txt"}));
    // Without hidden in the mask, the dot-file stays out.
    EXPECT_EQ(fs::findFiles(m_dir.path(), "*.txt", 0).contains(".hidden.txt"), false);
    EXPECT_EQ(fs::findFiles(m_dir.path(), "*.txt", fs::attr::Hidden).contains(".hidden.txt"), true);

    EXPECT_EQ(fs::findFiles(at("folder.txt"), "*.*", fs::kHiddenAndSystem), QStringList());
    EXPECT_EQ(fs::findFiles(at("missing"), "*.*", fs::kHiddenAndSystem), QStringList());
    EXPECT_EQ(fs::findFiles(at("b.txt"), "*.*", fs::kHiddenAndSystem), QStringList());
    EXPECT_EQ(fs::findFiles(QString(), "*.*", fs::kHiddenAndSystem), QStringList());
}

TEST_F(FileSystemTest, MaskAdmitsSystemFilesOnlyWhenAsked)
{
    requireUserAttributes();
    writeBytes(at("system.txt"), "x");
    writeBytes(at("plain.txt"), "x");
    // 0x24 = 36 = system 4 + archive 32, with no hidden bit.
    ASSERT_TRUE(setAttribute(at("system.txt"), fs::kSambaDosAttrib, QByteArray("0x24", 5)));
    EXPECT_EQ(fs::findFiles(m_dir.path(), "*.txt", fs::kHiddenAndSystem),
              QStringList({"plain.txt", "system.txt"}));
    // A file with the system bit is admitted only when the mask holds System; Hidden alone is not
    // enough for it.
    EXPECT_EQ(fs::findFiles(m_dir.path(), "*.txt", fs::attr::Hidden), QStringList({"plain.txt"}));
    EXPECT_EQ(fs::findFiles(m_dir.path(), "*.txt", fs::attr::System),
              QStringList({"plain.txt", "system.txt"}));
}

// For each mask and pattern, findFiles and test::findFileEntries must give the same names in the
// same order, and each entry's file test and attributes must match the separate calls made by
// path. "?ock" picks the socket, an entry that is not a file.
TEST_F(FileSystemTest, EntryListingAgreesWithTheSeparateTests)
{
    for (const char* name : {"b.txt", "A.TXT", ".hidden", "~lock.txt", "noext"})
        writeBytes(at(QString::fromUtf8(name)), "x");
    writeBytes(at("locked.txt"), "x");
    setMode(at("locked.txt"), 0444);
    makeFolder(at("folder.txt"));
    makeLink(at("folder.txt"), at("linked-folder"));
    makeLink(at("b.txt"), at("linked-file"));
    makeLink(at("gone"), at("dangling"));
    makeFifo(at("pipe"));
    makeSocket(at("sock"));
    const QByteArray native = QFile::encodeName(m_dir.path());
    const RemoveByBytes cleanup({native + "/bad\376.txt"});
    ASSERT_EQ(::close(::open((native + "/bad\376.txt").constData(), O_CREAT | O_WRONLY, 0644)), 0);
    writeBytes(at("probe"), "x");
    // Probed here rather than skipped: without user attributes the test still runs, just without
    // the two entries with stored values.
    const bool userAttributes = setAttribute(at("probe"), "user.quorvane-probe", "1");
    if (userAttributes) {
        writeBytes(at("system.txt"), "x");
        writeBytes(at("hidden-archive.txt"), "x");
        ASSERT_TRUE(setAttribute(at("system.txt"), fs::kSambaDosAttrib, QByteArray("0x24", 5)));
        ASSERT_TRUE(setAttribute(at("hidden-archive.txt"), fs::kSambaDosAttrib, QByteArray("0x22", 5)));
    }

    for (const int mask : {fs::kHiddenAndSystem, 0, fs::attr::Hidden})
        for (const char* pattern : {"*.*", "*.txt", "?ock"}) {
            SCOPED_TRACE(std::string(pattern) + " mask " + std::to_string(mask));
            const QStringList names = fs::findFiles(m_dir.path(), pattern, mask);
            const QList<test::FileEntry> entries = test::findFileEntries(m_dir.path(), pattern, mask);
            ASSERT_EQ(entries.size(), names.size());
            for (qsizetype i = 0; i < entries.size(); ++i) {
                SCOPED_TRACE(entries[i].name.toStdString());
                EXPECT_EQ(entries[i].name, names[i]);
                const QString path = at(entries[i].name);
                EXPECT_EQ(entries[i].isExistingFile, fs::isExistingFile(path));
                // Stays -1 if tryAttributes fails, so a failed read shows as a mismatch with the
                // listed attributes.
                int value = -1;
                fs::tryAttributes(path, &value);
                if (!entries[i].name.contains(QChar(0xFFFD))) {
                    EXPECT_EQ(entries[i].attributes, value);
                }
            }
        }
    // With a trailing slash this time; counts as existing files the regular files and the link to
    // one, read-only and non-UTF-8 names included, but not the folder link, the dangling link, the
    // FIFO or the socket.
    const QList<test::FileEntry> all =
        test::findFileEntries(m_dir.path() + u'/', "*.*", fs::kHiddenAndSystem);
    QStringList existing;
    for (const test::FileEntry& entry : all)
        if (entry.isExistingFile)
            existing.append(entry.name);
    QStringList expected = {".hidden",    "A.TXT", "b.txt", "linked-file",
                            "locked.txt", "noext", "probe", "~lock.txt"};
    expected << fs::decodePath(QByteArray("bad\376.txt")); // a name that is not UTF-8 opens too
    if (userAttributes)
        expected << "hidden-archive.txt"
                 << "system.txt";
    // The listing comes in the name order, so the expected names are sorted the same way.
    std::sort(expected.begin(), expected.end(),
              [](const QString& a, const QString& b) { return fs::ntfsNameLess(a, b); });
    EXPECT_EQ(existing, expected);
    EXPECT_TRUE(test::findFileEntries(at("missing"), "*.*", fs::kHiddenAndSystem).isEmpty());
}

// isExistingFile is true only for regular files, empty ones and links to them included; fileExists
// is true for anything reached after following links, folders, FIFOs, sockets and /dev/null
// included. Both are false for a dangling link, a missing entry, a trailing slash after a file, an
// empty path, an embedded NUL and a name over the length limit.
TEST_F(FileSystemTest, OpenTestIsTrueOnlyForRegularFiles)
{
    writeBytes(at("file.txt"), "x");
    writeBytes(at("empty.txt"), "");
    makeFolder(at("dir"));
    makeFifo(at("fifo"));
    makeSocket(at("sock"));
    makeLink(at("file.txt"), at("filelink"));
    makeLink(at("dir"), at("dirlink"));
    makeLink(at("fifo"), at("fifolink"));
    makeLink(at("gone"), at("dangling"));

    const struct
    {
        QString path;
        bool existingFile;
        bool exists;
    } cases[] = {
        {at("file.txt"), true, true},
        {at("empty.txt"), true, true},
        {at("filelink"), true, true},
        {at("dir"), false, true},
        {at("dir/"), false, true},
        {at("dirlink"), false, true},
        {at("fifo"), false, true},
        {at("fifolink"), false, true},
        {at("sock"), false, true},
        {QStringLiteral("/dev/null"), false, true},
        {at("dangling"), false, false},
        {at("missing"), false, false},
        {at("file.txt/"), false, false},
        {QString(), false, false},
        {at(QStringLiteral("file.txt") + QChar(0) + QStringLiteral("x")), false, false},
        {at(QString(fs::kPathMax, u'a')), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(fs::isExistingFile(c.path), c.existingFile);
        EXPECT_EQ(fs::fileExists(c.path), c.exists);
    }
}

// Runs `check` as this system reads extended attributes (relative to the folder, where it can), then
// in a child process on which the system lacks the call for that, so that every read there goes by
// the whole path. False when no such child can be made here (only the first run was made).
bool byFolderAndByPath(const std::function<void()>& check)
{
    {
        // Kept in its own braces so the "by folder" label covers only the first run.
        SCOPED_TRACE("by folder");
        check();
    }
    SCOPED_TRACE("by path");
    // Returns whatever runRefusing reports; the second label stays in force for the rest of the
    // caller's scope.
    return test::runRefusing({test::Refused::RelativeAttributeReads}, check);
}

// Tests skip with this message only after their checks have run, so failures in the first run
// still count.
constexpr char kByFolderOnly[] = "attributes were read by folder only: no system call filter can be set here";

// A folder holding an entry of every kind the scan's file tests tell apart, with the Windows
// attributes Samba keeps where the file system can hold them.
void fillWithEveryKindOfEntry(const std::function<QString(const QString&)>& at, bool userAttributes)
{
    // The folder is reached through the given at, so any folder can be filled. Entries are named
    // so that patterns such as "*.txt" catch most of them.
    for (const char* name : {"plain.txt", "A.TXT", "noext", ".dot.txt", "~lock.txt"})
        writeBytes(at(QString::fromUtf8(name)), "x");
    writeBytes(at(".dot-read-only.txt"), "x");
    // 35 = 32 + 2 + 1: hidden and archive plus read-only, which is not exactly 34, so the scan
    // keeps it.
    setMode(at(".dot-read-only.txt"), 0444); // 35: kept
    writeBytes(at("read-only.txt"), "x");
    setMode(at("read-only.txt"), 0444);
    makeFolder(at("folder.txt"));
    makeLink(at("folder.txt"), at("link-to-folder.txt"));
    makeLink(at("plain.txt"), at("link-to-file.txt"));
    makeLink(at("gone"), at("dangling.txt"));
    makeFifo(at("fifo.txt"));
    makeSocket(at("sock.txt"));
    makeLink(at("fifo.txt"), at("link-to-fifo.txt"));
    // Without user attributes only the derived cases are made.
    if (!userAttributes)
        return;
    const struct
    {
        const char* name;
        QByteArray value;
    } stored[] = {
        {"hidden-archive.txt", QByteArray("0x22", 5)},
        {"hidden-archive-record.txt", QByteArray("\0\0\4\0\4\0\0\0\1\0\0\0\x22\0\0\0", 16)},
        {"hidden-archive-claims-folder.txt", QByteArray("0x32", 5)}, // 34 once the folder flag goes
        {"hidden-only.txt", QByteArray("0x2", 4)},
        {"hidden-archive-read-only.txt", QByteArray("0x23", 5)},
        {".dot-stored-plain.txt", QByteArray("0x20", 5)},
        {".dot-stored-garbage.txt", QByteArray("zzz")}, // ignored: derived, 34
        {"garbage.txt", QByteArray("zzz")},
        // Longer than any writer makes: read whole all the same.
        {"long-value.txt", QByteArray("0x22") + QByteArray(1, '\0') + QByteArray(400, 'x')},
    };
    for (const auto& c : stored) {
        writeBytes(at(QString::fromUtf8(c.name)), "x");
        EXPECT_TRUE(setAttribute(at(QString::fromUtf8(c.name)), fs::kSambaDosAttrib, c.value));
    }
    // Made after the stored values so its target exists; the link reports its own attributes, not
    // its target's 34.
    makeLink(at("hidden-archive.txt"), at("link-to-hidden-archive.txt")); // the link's own: 1056
}

// Each check compares scanFiles against findFileEntries for both spellings of the folder and
// several patterns, in this process and then in a child where attributes can only be read by full
// path. isHiddenArchive must mean attributes equal to exactly 34, so 35 does not count. The kept
// list then shows what a caller filtering on both flags would take.
TEST_F(FileSystemTest, FileScanAgreesWithTheEntryListingWhetherAttributesAreReadByFolderOrByPath)
{
    writeBytes(at("probe"), "x");
    const bool userAttributes = setAttribute(at("probe"), "user.quorvane-probe", "1");
    fillWithEveryKindOfEntry([&](const QString& name) { return at(name); }, userAttributes);
    const QByteArray native = QFile::encodeName(m_dir.path());
    const RemoveByBytes cleanup({native + "/bad\376.txt"});
    ASSERT_EQ(::close(::open((native + "/bad\376.txt").constData(), O_CREAT | O_WRONLY, 0644)), 0);

    const bool byPath = byFolderAndByPath([&] {
        for (const QString& folder : {m_dir.path(), m_dir.path() + u'/'})
            for (const char* pattern : {"*.*", "*.txt", "*.TXT", "?ock.txt", "link*", "noext"}) {
                SCOPED_TRACE(pattern);
                const QList<fs::ScannedFile> scanned = fs::scanFiles(folder, pattern);
                const QList<test::FileEntry> entries =
                    test::findFileEntries(folder, pattern, fs::kHiddenAndSystem);
                ASSERT_EQ(scanned.size(), entries.size());
                for (qsizetype i = 0; i < entries.size(); ++i) {
                    SCOPED_TRACE(entries[i].name.toStdString());
                    EXPECT_EQ(scanned[i].name, entries[i].name);
                    EXPECT_EQ(scanned[i].isExistingFile, entries[i].isExistingFile);
                    EXPECT_EQ(scanned[i].isHiddenArchive, entries[i].attributes == 34);
                }
            }
    });

    // What the filter keeps of it: regular files and links to them, not hidden + archive (34).
    QStringList kept;
    for (const fs::ScannedFile& file : fs::scanFiles(m_dir.path(), "*.*"))
        if (file.isExistingFile && !file.isHiddenArchive)
            kept.append(file.name);
    // "probe" is here because it was written before the folder was filled; ".dot-stored-plain.txt"
    // is kept because its stored 0x20 = 32 replaces the hidden bit the dot would give.
    QStringList expected = {"plain.txt",          "A.TXT",         "noext", "~lock.txt",
                            ".dot-read-only.txt", "read-only.txt", "probe", "link-to-file.txt"};
    expected << fs::decodePath(QByteArray("bad\376.txt"));
    if (userAttributes)
        expected << "hidden-only.txt"
                 << "hidden-archive-read-only.txt"
                 << ".dot-stored-plain.txt"
                 << "garbage.txt"
                 << "link-to-hidden-archive.txt";
    std::sort(expected.begin(), expected.end(),
              [](const QString& a, const QString& b) { return fs::ntfsNameLess(a, b); });
    EXPECT_EQ(kept, expected);
    if (!byPath)
        GTEST_SKIP() << kByFolderOnly;
}

// scanFiles throws where the folder itself cannot be read: missing, a regular file or empty gives
// PathNotFound, a link that leads to itself gives Other. A pattern that matches nothing gives an
// empty list, not a Failure.
TEST_F(FileSystemTest, FileScanFailsLikeTheSearchOnlyWhereTheFolderCannotBeRead)
{
    writeBytes(at("file"), "x");
    makeLink(QStringLiteral("loop"), at("loop"));
    EXPECT_EQ(kindOfFailure([&] { fs::scanFiles(at("missing"), "*.*"); }), Failure::Kind::PathNotFound);
    EXPECT_EQ(kindOfFailure([&] { fs::scanFiles(at("file"), "*.*"); }), Failure::Kind::PathNotFound);
    EXPECT_EQ(kindOfFailure([&] { fs::scanFiles(QString(), "*.*"); }), Failure::Kind::PathNotFound);
    EXPECT_EQ(kindOfFailure([&] { fs::scanFiles(at("loop"), "*.*"); }), Failure::Kind::Other);
    EXPECT_EQ(fs::scanFiles(m_dir.path(), "*.none").size(), 0);
}

// The information the listing gathers for each sub-folder must equal a separate folderInfo by
// path, for plain, hidden, read-only, linked and stored-attribute folders and one with a non-UTF-8
// name, whether attributes are read relative to the folder or by full path.
TEST_F(FileSystemTest, SubFolderLookupsMadeWhileListingGiveWhatLookupsByPathGive)
{
    writeBytes(at("probe"), "x");
    const bool userAttributes = setAttribute(at("probe"), "user.quorvane-probe", "1");
    for (const char* name : {"plain", ".hidden", "frozen", "B", "a"})
        makeFolder(at(QString::fromUtf8(name)));
    setMode(at("frozen"), 0555);
    makeLink(at("plain"), at("link-to-folder"));
    makeLink(QStringLiteral("."), at("self"));
    makeLink(at("probe"), at("link-to-file"));
    makeLink(at("gone"), at("dangling"));
    makeFifo(at("fifo"));
    if (userAttributes) {
        for (const auto& [name, value] : {std::pair{"hidden-system-22", "0x16"},
                                          {"junction-1046", "0x416"},
                                          {"hidden-18", "0x12"},
                                          {"garbage", "zzz"}}) {
            makeFolder(at(QString::fromUtf8(name)));
            // The text is stored with its terminating NUL, the older form; the names give the
            // attributes expected from it.
            ASSERT_TRUE(setAttribute(at(QString::fromUtf8(name)), fs::kSambaDosAttrib,
                                     QByteArray(value, qsizetype(std::strlen(value)) + 1)));
        }
    }
    const QByteArray native = QFile::encodeName(m_dir.path());
    const RemoveByBytes cleanup({native + "/bad\377dir"});
    ASSERT_EQ(::mkdir((native + "/bad\377dir").constData(), 0755), 0);

    const bool byPath = byFolderAndByPath([&] {
        const QList<fs::SubFolder> found = fs::subFoldersWithLookups(m_dir.path() + u'/');
        const QStringList names = test::subFolderNames(m_dir.path());
        ASSERT_EQ(found.size(), names.size());
        for (qsizetype i = 0; i < found.size(); ++i) {
            SCOPED_TRACE(found[i].name.toStdString());
            EXPECT_EQ(found[i].name, names[i]);
            ASSERT_TRUE(found[i].info.has_value());
            const fs::FolderInfo byPathInfo = fs::folderInfo(at(found[i].name));
            EXPECT_EQ(found[i].info->attributes, byPathInfo.attributes);
            EXPECT_EQ(found[i].info->isRoot, byPathInfo.isRoot);
            EXPECT_EQ(found[i].info->device, byPathInfo.device);
            EXPECT_EQ(found[i].info->inode, byPathInfo.inode);
        }
    });
    // Mode restored before the failure checks.
    setMode(at("frozen"), 0755);
    EXPECT_EQ(kindOfFailure([&] { fs::subFoldersWithLookups(at("missing")); }), Failure::Kind::PathNotFound);
    // A regular file is no folder to list, so the listing reports PathNotFound for it.
    EXPECT_EQ(kindOfFailure([&] { fs::subFoldersWithLookups(at("probe")); }), Failure::Kind::PathNotFound);
    if (!byPath)
        GTEST_SKIP() << kByFolderOnly;
}

// Reads the stored value through an open folder together with the full path, so either way of
// reading can be taken. No stored value gives nullopt with uncertain left false; an entry that has
// gone also gives nullopt, but with uncertain set.
TEST_F(FileSystemTest, StoredAttributesReadRelativeToAFolderTellAnEntryThatIsGone)
{
    requireUserAttributes();
    writeBytes(at("plain.txt"), "x");
    writeBytes(at("stored.txt"), "x");
    ASSERT_TRUE(setAttribute(at("stored.txt"), fs::kSambaDosAttrib, QByteArray("0x22", 5)));
    const int folder = ::open(QFile::encodeName(m_dir.path()).constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(folder, 0);
    struct stat self;
    // The folder's device is passed on to the read.
    ASSERT_EQ(::fstat(folder, &self), 0);
    const bool byPath = byFolderAndByPath([&] {
        const auto read = [&](const char* name, bool* uncertain) {
            const QByteArray path = QFile::encodeName(at(QString::fromUtf8(name)));
            return fs::storedDosAttributesAt(fs::EntryAt{folder, name, path.constData()},
                                             quint64(self.st_dev), false, uncertain);
        };
        // Set once before all three reads, so the false check after "plain.txt" covers both
        // earlier reads.
        bool uncertain = false;
        EXPECT_EQ(read("stored.txt", &uncertain), 34);
        EXPECT_EQ(read("plain.txt", &uncertain), std::nullopt);
        EXPECT_FALSE(uncertain);
        EXPECT_EQ(read("gone.txt", &uncertain), std::nullopt);
        EXPECT_TRUE(uncertain);
    });
    ::close(folder);
    if (!byPath)
        GTEST_SKIP() << kByFolderOnly;
}

// A reading kept from the sub-folder listing may stand in for a new one only while the folder is
// unchanged. Each case makes one kind of change after the reading, and the scan with the kept
// reading must then agree with a scan made without it. Every folder holds two files, a sub-folder
// and a link to a folder.
TEST_F(FileSystemTest, AKeptReadingServesTheFileScanOnlyWhileTheFolderIsUnchanged)
{
    // One folder for each change made between the reading and the scan.
    const QStringList cases = {"unchanged",   "added",           "removed",      "renamed",    "file-to-fifo",
                               "link-target", "replaced-folder", "mode-changed", "times-reset"};
    for (const QString& name : cases) {
        makeFolder(at(name));
        writeBytes(at(name + "/a.txt"), "x");
        writeBytes(at(name + "/b.txt"), "x");
        makeFolder(at(name + "/sub"));
        makeFolder(at(name + "-target"));
        makeLink(at(name + "-target"), at(name + "/link.txt")); // a link to a folder: no file
    }
    // Only a folder whose times are two seconds old is kept: a later change cannot share their tick.
    QThread::msleep(2100);

    std::vector<fs::FolderNames> kept(std::size_t(cases.size()));
    for (qsizetype i = 0; i < cases.size(); ++i) {
        // Where even the first reading is not kept, the file system cannot support the test, so it
        // is skipped.
        fs::subFoldersWithLookups(at(cases[i]), &kept[std::size_t(i)]);
        if (!kept[std::size_t(i)].kept)
            GTEST_SKIP() << "readings are not kept on this file system";
    }
    // A fresh reading right away is not kept: its times are too recent.
    makeFolder(at("fresh"));
    fs::FolderNames fresh;
    fs::subFoldersWithLookups(at("fresh"), &fresh);
    EXPECT_FALSE(fresh.kept);

    writeBytes(at("added/c.txt"), "x");
    ASSERT_TRUE(QFile::remove(at("removed/b.txt")));
    ASSERT_TRUE(QFile::rename(at("renamed/b.txt"), at("renamed/z.txt")));
    ASSERT_TRUE(QFile::remove(at("file-to-fifo/b.txt")));
    makeFifo(at("file-to-fifo/b.txt"));
    // The folder itself does not change when what a link in it leads to does.
    ASSERT_TRUE(QDir(at("link-target-target")).removeRecursively());
    writeBytes(at("link-target-target"), "x");
    // The folder is replaced by a new one at the same path, so path and contents alone cannot
    // vouch for the old reading.
    ASSERT_TRUE(QDir(m_dir.path()).rename("replaced-folder", "replaced-folder-old"));
    makeFolder(at("replaced-folder"));
    writeBytes(at("replaced-folder/new.txt"), "x");
    // Changing the mode changes the folder's status-change time but not its listing.
    setMode(at("mode-changed"), 0700);
    // Setting the modification time back leaves the status-change time new.
    writeBytes(at("times-reset/c.txt"), "x");
    // Access time left alone; modification time set back to the kept value, given in nanoseconds
    // and split here: 5'250'000'000 would become 5 seconds and 250'000'000 nanoseconds.
    const struct timespec times[2] = {
        {0, UTIME_OMIT},
        {kept[std::size_t(cases.indexOf("times-reset"))].modified / 1'000'000'000,
         long(kept[std::size_t(cases.indexOf("times-reset"))].modified % 1'000'000'000)}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(at("times-reset")).constData(), times, 0), 0);

    // Names not counted as files are marked, so a wrong file test shows in the compared lists.
    const auto names = [](const QList<fs::ScannedFile>& files) {
        QStringList listed;
        for (const fs::ScannedFile& file : files)
            listed.append(file.name + (file.isExistingFile ? "" : " (not a file)"));
        return listed;
    };
    for (qsizetype i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].toStdString());
        const QList<fs::ScannedFile> now = fs::scanFiles(at(cases[i]), "*.*");
        EXPECT_EQ(names(fs::scanFiles(at(cases[i]), "*.*", &kept[std::size_t(i)])), names(now));
    }
    // The sub-folder and the link to a folder are not listed at all; only the two files remain.
    EXPECT_EQ(names(fs::scanFiles(at("unchanged"), "*.*", &kept[0])), QStringList({"a.txt", "b.txt"}));
    // The folder did not change, yet link.txt now leads to a file and is listed as one, so link
    // targets are looked up again even with a kept reading.
    EXPECT_EQ(
        names(fs::scanFiles(at("link-target"), "*.*", &kept[std::size_t(cases.indexOf("link-target"))])),
        QStringList({"a.txt", "b.txt", "link.txt"}));
    // The FIFO that replaced b.txt is listed, but not as a file.
    EXPECT_EQ(
        names(fs::scanFiles(at("file-to-fifo"), "*.*", &kept[std::size_t(cases.indexOf("file-to-fifo"))])),
        QStringList({"a.txt", "b.txt (not a file)"}));
    // A kept reading of another folder is not taken for this one.
    EXPECT_EQ(names(fs::scanFiles(at("added"), "*.*", &kept[0])), names(fs::scanFiles(at("added"), "*.*")));
    // A folder that cannot be opened any more fails as the search does, whatever was kept.
    ASSERT_TRUE(QDir(at("unchanged")).removeRecursively());
    EXPECT_EQ(kindOfFailure([&] { fs::scanFiles(at("unchanged"), "*.*", &kept[0]); }),
              Failure::Kind::PathNotFound);
}

// Each line's mount point field is split to its last name with octal escapes decoded: \040 to
// space, \134 to backslash, \012 to newline. Parent names, the still-escaped form, device names
// and file-system types do not count, and a file bound over another counts like a folder.
TEST(MountNames, AreTheLastNamesOfTheMountPointsInTheTable)
{
    const QByteArray table = "22 28 0:21 / /proc rw,relatime - proc proc rw\n"
                             "28 1 254:0 / / rw,relatime - ext4 /dev/vda rw\n"
                             "40 28 0:40 / /mnt/with\\040space rw - tmpfs tmpfs rw\n"
                             "41 28 0:41 /file /srv/data/bound.txt rw - ext4 /dev/vdb rw\n"
                             "42 28 0:42 / /mnt/back\\134slash rw - tmpfs tmpfs rw\n"
                             "43 28 0:43 / /mnt/new\\012line rw - tmpfs tmpfs rw";
    const fs::MountNames names = fs::MountNames::fromMountInfo(table);
    for (const char* name : {"proc", "with space", "bound.txt", "back\\slash", "new\nline"})
        EXPECT_TRUE(names.mayBeMountPoint(name)) << name;
    for (const char* name : {"", "mnt", "srv", "data", "with\\040space", "vda", "ext4", "plain.txt"})
        EXPECT_FALSE(names.mayBeMountPoint(name)) << name;

    // A table that cannot be read: any name may be one.
    EXPECT_TRUE(fs::MountNames::unknown().mayBeMountPoint("plain.txt"));
    // This process's own table holds its root, whose last name is empty, and whatever else.
    EXPECT_FALSE(fs::MountNames::current()->mayBeMountPoint(""));
}

// In a child process with a mount namespace of its own (so that nothing shows outside the test):
// a FIFO bound over a regular file, and a file that keeps hidden + archive bound over a plain one.
// The listing tells both as the regular files beneath; the scan must look them up in full. The exit
// status tells what failed (0: nothing; 77: mounts are not allowed here).
int scanOverMountedFiles(const QString& folder)
{
    // A private mount namespace, made recursively private, keeps the bind mounts below from
    // showing outside this child; 77 is returned where that is refused.
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return 77;
    // True only when the scan lists the name as an existing file that is not exactly hidden +
    // archive.
    const auto isListed = [&](const QString& name) {
        for (const fs::ScannedFile& file : fs::scanFiles(folder, "*.*"))
            if (file.name == name)
                return file.isExistingFile && !file.isHiddenArchive;
        return false;
    };
    // The mount table is read before the mounts, and must be read again after them.
    if (!isListed("over-fifo.txt") || !isListed("over-stored.txt"))
        return 1;
    const QByteArray base = QFile::encodeName(folder) + '/';
    if (::mount((base + "fifo").constData(), (base + "over-fifo.txt").constData(), nullptr, MS_BIND,
                nullptr) != 0)
        return 77;
    if (::mount((base + "sub/stored.txt").constData(), (base + "over-stored.txt").constData(), nullptr,
                MS_BIND, nullptr) != 0)
        return 77;
    // Each check sets its own bit, so the parent's message can name every check that failed.
    int failed = 0;
    if (isListed("over-fifo.txt"))
        failed |= 2;
    if (isListed("over-stored.txt"))
        failed |= 4;
    if (!isListed("plain.txt"))
        failed |= 8;
    return failed;
}

// A child process binds a FIFO and a file that keeps hidden + archive over two plain files, then
// checks that the scan no longer lists either as a plain file, while an untouched file stays
// listed.
TEST_F(FileSystemTest, AFileWithAnotherMountedOverItIsLookedUpInFull)
{
    requireUserAttributes();
    writeBytes(at("plain.txt"), "x");
    writeBytes(at("over-fifo.txt"), "x");
    writeBytes(at("over-stored.txt"), "x");
    makeFifo(at("fifo"));
    makeFolder(at("sub"));
    writeBytes(at("sub/stored.txt"), "x");
    ASSERT_TRUE(setAttribute(at("sub/stored.txt"), fs::kSambaDosAttrib, QByteArray("0x22", 5)));
    // Reading the mount table here before the fork means the child starts from a table that
    // predates its mounts.
    fs::scanFiles(m_dir.path(), "*.*"); // the parent has read the mount table already

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        ::_exit(scanOverMountedFiles(m_dir.path()));
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child that crashed or was killed instead of exiting fails here.
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "mounts are not allowed here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: listed wrongly before the mounts; 2: the FIFO was listed; "
                                         "4: the hidden + archive file was listed; 8: the plain file was not";
}

} // namespace
