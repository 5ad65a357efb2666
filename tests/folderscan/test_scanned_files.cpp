// Listing one folder's files and the per-file filter, alone and in the batch form the adding
// commands use, on real files of every kind.

#include "ScanFixtures.h"

#include "commands/FileList.h"
#include "filelist/PendingItems.h"
#include "folderscan/AddFolder.h"
#include "platform/DosAttributes.h"
#include "platform/Failure.h"
#include "platform/FileSystem.h"
#include "platform/NativePath.h"
#include "support/FileSystemReference.h"
#include "support/RefusedSystemCalls.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace quorvane;
using namespace quorvane::testing;

namespace {

// A folder holding one file of every kind the filter must tell apart.
struct MixedFolder
{
    Tree tree;
    bool attributes = false;

    MixedFolder()
    {
        for (const char* name : {"b.txt", "A.TXT", "c.md", "noext", "~lock.txt", "~$word.doc", ".profile",
                                 "pipe|bar.txt", "ask?.txt", "new\nline.txt", "tab\t.txt"})
            tree.file(QString::fromUtf8(name));
        tree.file(QString(255 - 4, u'n') + QStringLiteral(".txt"));
        tree.file(".locked-dot.txt");
        setMode(tree.at(".locked-dot.txt"), 0444); // hidden + archive + read-only: 35, kept
        tree.folder("folder.txt");
        makeLink(tree.at("b.txt"), tree.at("link-to-file.txt"));
        makeLink(tree.at("folder.txt"), tree.at("link-to-folder"));
        makeLink(tree.at("gone"), tree.at("dangling.txt"));
        makeFifo(tree.at("fifo.txt"));
        makeSocket(tree.at("socket.txt"));
        const QByteArray native = QFile::encodeName(tree.root()) + "/bad\xfe.txt";
        EXPECT_EQ(::close(::open(native.constData(), O_CREAT | O_WRONLY, 0644)), 0);
        attributes = tree.keepsUserAttributes();
        if (attributes) {
            for (const auto& [name, value] : {std::pair{"hidden-archive.txt", 0x22},
                                              {"hidden.txt", 0x2},
                                              {"hidden-archive-ro.txt", 0x23},
                                              {"system.txt", 0x24},
                                              {"dot-but-plain.txt", 0x20}}) {
                tree.file(QString::fromUtf8(name));
                tree.setDosAttributes(QString::fromUtf8(name), value);
            }
            tree.file(".dot-stored-plain");
            tree.setDosAttributes(".dot-stored-plain", 0x20); // stored attributes win over the dot
        }
    }

    // The names the filter keeps for "*.*", in listing order.
    QStringList kept() const
    {
        QStringList names = {"b.txt",
                             "A.TXT",
                             "c.md",
                             "noext",
                             "pipe|bar.txt",
                             "ask?.txt",
                             "new\nline.txt",
                             "tab\t.txt",
                             ".locked-dot.txt",
                             "link-to-file.txt",
                             QString(255 - 4, u'n') + QStringLiteral(".txt"),
                             fs::decodePath(QByteArray("bad\xfe.txt"))};
        if (attributes)
            names << "hidden.txt"
                  << "hidden-archive-ro.txt"
                  << "system.txt"
                  << "dot-but-plain.txt"
                  << ".dot-stored-plain";
        std::sort(names.begin(), names.end(),
                  [](const QString& a, const QString& b) { return fs::ntfsNameLess(a, b); });
        return names;
    }
};

QStringList itemsOf(const FileList& list)
{
    return list.texts();
}

QStringList prefixed(const QString& prefix, const QStringList& names)
{
    QStringList paths;
    for (const QString& name : names)
        paths.append(prefix + name);
    return paths;
}

TEST(ScannedFiles, FileListingGivesExistingFilesOnlyInListingOrder)
{
    MixedFolder f;
    const QStringList all = listFilesInFolder(f.tree.root(), "*.*");
    // Everything that opens as a regular file, "~" names and hidden ones included; no folders, no
    // FIFOs, sockets or dangling links; a name that is not UTF-8 by its own bytes.
    QStringList expected = f.kept() + QStringList{"~lock.txt", "~$word.doc", ".profile"};
    if (f.attributes)
        expected << "hidden-archive.txt";
    std::sort(expected.begin(), expected.end(),
              [](const QString& a, const QString& b) { return fs::ntfsNameLess(a, b); });
    EXPECT_EQ(all, expected);
    EXPECT_EQ(listFilesInFolder(f.tree.root() + u'/', "*.*"), all);
    EXPECT_EQ(listFilesInFolder(f.tree.root(), "*.txt").filter(QStringLiteral("noext")), QStringList());
    EXPECT_TRUE(listFilesInFolder(f.tree.at("missing"), "*.*").isEmpty());
    EXPECT_TRUE(listFilesInFolder(f.tree.at("folder.txt"), "*.*").isEmpty());
}

TEST(ScannedFiles, FilterSkipsTildeNamesFilesThatDoNotOpenAndHiddenArchiveFiles)
{
    MixedFolder f;
    FileList list;
    for (const QString& name : listFilesInFolder(f.tree.root(), "*.*"))
        test::addScannedFile(list, f.tree.root(), name);
    EXPECT_EQ(itemsOf(list), prefixed(f.tree.root() + u'/', f.kept()));

    // Names that do not come from the listing: the open test decides.
    for (const char* name : {"fifo.txt", "socket.txt", "dangling.txt", "folder.txt", "missing.txt", ""})
        test::addScannedFile(list, f.tree.root(), QString::fromUtf8(name));
    EXPECT_EQ(list.count(), f.kept().size());
}

TEST(ScannedFiles, DoubledSeparatorsAreCollapsedAsTheItemIsAdded)
{
    Tree tree;
    tree.file("sub/a.txt");
    FileList list;
    test::addScannedFile(list, tree.at("sub/"), "a.txt"); // a folder that still ends in a separator
    test::addScannedFile(list, tree.root() + "//sub", "a.txt");
    EXPECT_EQ(itemsOf(list), QStringList({tree.at("sub/a.txt"), tree.at("sub/a.txt")}));
}

TEST(ScannedFiles, AFileOfTheRootFolderGetsOneSeparator)
{
    // The root's own folder path is "/": the item is "/" + name. Any regular file there will do.
    const QStringList names = listFilesInFolder("/", "*.*");
    QString plain;
    for (const QString& name : names)
        if (!name.startsWith(u'~') && !name.startsWith(u'.'))
            plain = name;
    if (plain.isEmpty())
        GTEST_SKIP() << "no plain regular file in /";
    FileList list;
    test::addScannedFile(list, "/", plain);
    EXPECT_EQ(itemsOf(list), QStringList({u'/' + plain}));

    PendingItems items(list);
    scanFolderFiles([&](const QString& path) { items.add(path); }, "/", plain,
                    [](std::exception_ptr) { ADD_FAILURE(); });
    items.flush();
    EXPECT_EQ(itemsOf(list), QStringList({u'/' + plain, u'/' + plain}));
}

TEST(ScannedFiles, BatchFormAddsWhatTheSingleFormAddsInTheSameOrder)
{
    MixedFolder f;
    f.tree.file("sub/x.txt");
    for (const QString& folder : {f.tree.root(), f.tree.root() + u'/', f.tree.at("sub"), f.tree.at("missing"),
                                  f.tree.at("b.txt"), f.tree.root() + QStringLiteral("//sub")})
        for (const char* pattern : {"*.*", "*.txt", "*.TXT", "*..txt", "?.txt", "*", "noext", "*.md"}) {
            SCOPED_TRACE(folder.toStdString() + " " + pattern);
            FileList one;
            for (const QString& name : listFilesInFolder(folder, pattern))
                test::addScannedFile(one, folder, name);
            FileList batch;
            {
                PendingItems items(batch);
                scanFolderFiles([&](const QString& path) { items.add(path); }, folder, pattern,
                                [](std::exception_ptr) { ADD_FAILURE(); });
            }
            EXPECT_EQ(itemsOf(batch), itemsOf(one));
        }
}

TEST(ScannedFiles, BatchFormKeepsWhatTheFilterKeepsWhetherAttributesAreReadByFolderOrByPath)
{
    // Regular files are not looked up in the batch form: only their stored attributes are read, by
    // the folder where the system allows it and by the whole path where it does not.
    MixedFolder f;
    const auto check = [&] {
        FileList batch;
        {
            PendingItems items(batch);
            scanFolderFiles([&](const QString& path) { items.add(path); }, f.tree.root(), "*.*",
                            [](std::exception_ptr) { ADD_FAILURE(); });
        }
        // Hidden + archive kept by Samba and dot-files (derived 34) left out, a link to a file kept,
        // FIFOs, sockets and links to nothing never listed.
        EXPECT_EQ(itemsOf(batch), prefixed(f.tree.root() + u'/', f.kept()));
    };
    {
        SCOPED_TRACE("by folder");
        check();
    }
    SCOPED_TRACE("by path");
    // Where the system cannot read extended attributes relative to a folder.
    if (!test::runRefusing({test::Refused::RelativeAttributeReads}, check))
        GTEST_SKIP() << "attributes were read by folder only: no system call filter can be set here";
}

TEST(ScannedFiles, PendingItemsReachTheViewAsOneInsertionPerBatch)
{
    Tree tree;
    for (int i = 0; i < 500; ++i)
        tree.file(QStringLiteral("f%1.txt").arg(i, 3, 10, QLatin1Char('0')));
    FileList list;
    list.append("earlier");
    QSignalSpy inserted(&list.model(), &QAbstractItemModel::rowsInserted);
    {
        PendingItems items(list);
        scanFolderFiles([&](const QString& path) { items.add(path); }, tree.root(), "*.*",
                        [](std::exception_ptr) {});
        EXPECT_EQ(list.count(), 1); // nothing appended yet
        items.flush();
        EXPECT_EQ(list.count(), 501);
        items.add("later");
        items.flush();
        items.flush(); // nothing pending: no change
        items.add("at the end");
    } // what is still pending is appended when the batch ends
    ASSERT_EQ(inserted.size(), 3);
    EXPECT_EQ(inserted[0][1].toInt(), 1);
    EXPECT_EQ(inserted[0][2].toInt(), 500);
    EXPECT_EQ(list.text(2), tree.at("f000.txt"));
    EXPECT_EQ(list.text(502), "later");
    EXPECT_EQ(list.text(503), "at the end");
}

TEST(ScannedFiles, ListingFailureOfTheBatchThrowsAndAddsNothing)
{
    Tree tree;
    tree.file("real/a.txt");
    makeLink(QStringLiteral("loop"), tree.at("loop")); // listing it fails: too many levels of links
    FileList list;
    PendingItems items(list);
    EXPECT_THROW(scanFolderFiles([&](const QString& path) { items.add(path); }, tree.at("loop"), "*.*",
                                 [](std::exception_ptr) {}),
                 Failure);
    EXPECT_EQ(items.pendingCount(), 0);
    EXPECT_THROW(listFilesInFolder(tree.at("loop"), "*.*"), Failure);
}

TEST(ScannedFiles, OpenTestAndDirectoryTest)
{
    MixedFolder f;
    const struct
    {
        const char* name;
        bool existingFile;
        bool directory;
    } cases[] = {
        {"b.txt", true, false},          {"link-to-file.txt", true, false}, {"folder.txt", false, true},
        {"link-to-folder", false, true}, {"dangling.txt", false, false},    {"fifo.txt", false, false},
        {"socket.txt", false, false},    {"missing", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fs::isExistingFile(f.tree.at(QString::fromUtf8(c.name))), c.existingFile);
        EXPECT_EQ(fs::isDirectory(f.tree.at(QString::fromUtf8(c.name))), c.directory);
    }
    EXPECT_FALSE(fs::isExistingFile(QString()));
    EXPECT_FALSE(fs::isDirectory(QString()));
    EXPECT_TRUE(fs::isDirectory(f.tree.root() + u'/'));
}

} // namespace
