/*
 * Checks SettingsStore, which keeps string values under keys in the Quorvane section of an INI
 * file. The tests cover what absent keys return, that every kind of text comes back unchanged,
 * that a refused write throws Failure, and how a file that is not valid INI is moved aside to a
 * ".corrupt-" copy before a fresh file is started. QSettings reads the resulting file on its own
 * to confirm which keys it really holds. The last test follows the same path through start-up,
 * where the corrupt file is reported once at its step.
 */
#include "platform/Failure.h"
#include "platform/SettingsStore.h"
#include "support/TestWindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>

using namespace quorvane;

TEST(SettingsStore, AbsentKeysGiveTheirDefaultsTurnedIntoText)
{
    QTemporaryDir dir;
    // Neither the folder nor the file exists yet.
    SettingsStore store(dir.path() + QStringLiteral("/Tavistrel/Tavistrel.ini"));
    EXPECT_EQ(store.read(QStringLiteral("Snapshot"), QString()), QString());
    EXPECT_EQ(store.read(QStringLiteral("Snapshot"), QStringLiteral("False")), QStringLiteral("False"));
    EXPECT_EQ(store.read(QStringLiteral("Extension"), QStringLiteral("txt")), QStringLiteral("txt"));
    EXPECT_FALSE(QFile::exists(store.fileName())); // reading creates nothing
}

TEST(SettingsStore, ValuesComeBackExactlyAsWritten)
{
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/Tavistrel/Tavistrel.ini");
    QString everyLatin1;
    // Every Latin-1 character except NUL, including control characters, line breaks and the
    // characters INI syntax uses.
    for (int c = 1; c < 256; ++c)
        everyLatin1.append(QChar(c));
    // The values include text the QSettings INI format gives its own meaning to, such as a comma
    // list or "@Invalid()", as well as the empty string, padding spaces and a 20 000-character
    // string.
    const QString values[] = {
        QStringLiteral(" txt "),
        QStringLiteral("TXT"),
        QString(),
        QStringLiteral("a, b, c"),
        QStringLiteral("@Invalid()"),
        QStringLiteral("/home/user/My \"Texts\"/ünïcödé 名前\nsecond line\\back;semi=equals#hash"),
        everyLatin1,
        QString(20000, QChar(0xff)),
    };
    for (const QString& value : values) {
        SettingsStore writer(file);
        writer.write(QStringLiteral("Snapshot"), value);
        // A new store on the same file stands for a later run, so the value must come from the
        // file, not from memory.
        SettingsStore reader(file); // a later run
        EXPECT_EQ(reader.read(QStringLiteral("Snapshot"), QStringLiteral("absent")), value)
            << value.left(40).toStdString();
    }
    // Keys keep their own values, in section Quorvane.
    SettingsStore store(file);
    store.write(QStringLiteral("Extension"), QStringLiteral("md"));
    store.write(QStringLiteral("LastFolder"), QStringLiteral("/srv/texts"));
    EXPECT_EQ(store.read(QStringLiteral("Extension"), QString()), QStringLiteral("md"));
    EXPECT_EQ(store.read(QStringLiteral("LastFolder"), QString()), QStringLiteral("/srv/texts"));
    QFile ini(file);
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_TRUE(ini.readAll().contains("[Quorvane]"));
}

TEST(SettingsStore, RefusedWriteFailsAndKeepsTheEarlierValue)
{
    QTemporaryDir dir;
    // The store's folder is a plain file: no write can ever reach the store, even as root.
    test::writeFile(dir.path() + QStringLiteral("/blocked"), "not a folder");
    SettingsStore blocked(dir.path() + QStringLiteral("/blocked/Tavistrel.ini"));
    EXPECT_THROW(blocked.write(QStringLiteral("Extension"), QStringLiteral("md")), Failure);
    // The failed write leaves only the default to read.
    EXPECT_EQ(blocked.read(QStringLiteral("Extension"), QStringLiteral("txt")), QStringLiteral("txt"));
}

namespace {
QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The copies a store kept beside its file.
QStringList keptCopies(const QString& iniFile)
{
    const QFileInfo info(iniFile);
    // Lists files named like "<name>.corrupt-*" in the same folder, sorted by name.
    return info.dir().entryList({info.fileName() + QStringLiteral(".corrupt-*")}, QDir::Files, QDir::Name);
}

QByteArray randomBytes(int size, unsigned seed)
{
    // A fixed seed yields the same bytes on every run.
    std::mt19937 random(seed);
    QByteArray bytes;
    for (int i = 0; i < size; ++i)
        bytes.append(char(random() & 0xff));
    return bytes;
}
} // namespace

// A file that is not a valid settings file is never written through: the first access moves it
// aside unchanged, says where, and the store starts afresh.
TEST(SettingsStore, CorruptFileIsKeptBesideUnchangedAndAFreshOneIsStarted)
{
    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"random bytes", randomBytes(3000, 1)},
        {"other random bytes", randomBytes(300, 2)},
        {"a line that is no key", "[Quorvane]\nExtension=md\n\x01\x02 not a setting\n"},
        {"a section never closed", "[Quorvane\nExtension=md\n"},
    };
    for (const auto& c : cases) {
        // The damage must be caught whether the first access is a read or a write.
        for (const bool readFirst : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (readFirst ? ", read first" : ", written first"));
            QTemporaryDir dir;
            const QString file = dir.path() + QStringLiteral("/Tavistrel.ini");
            test::writeFile(file, c.bytes);
            SettingsStore store(file);
            try {
                if (readFirst)
                    (void)store.read(QStringLiteral("Extension"), QStringLiteral("txt"));
                else
                    store.write(QStringLiteral("Extension"), QStringLiteral("doc"));
                // Reaching this line means the access did not throw.
                ADD_FAILURE() << "no failure";
            } catch (const Failure& failure) {
                const QStringList kept = keptCopies(file);
                ASSERT_EQ(kept.size(), 1);
                // The copy's name is the original name, ".corrupt-", eight digits, a dash and six
                // digits.
                EXPECT_TRUE(QRegularExpression(QStringLiteral("^Tavistrel\\.ini\\.corrupt-\\d{8}-\\d{6}$"))
                                .match(kept[0])
                                .hasMatch())
                    << kept[0].toStdString();
                EXPECT_EQ(
                    failure.description(),
                    QStringLiteral("The settings file %1 could not be read. It is kept beside as %2, and a "
                                   "fresh settings file is started.")
                        .arg(file, kept[0]));
                // The copy holds the original bytes exactly.
                EXPECT_EQ(contentsOf(dir.filePath(kept[0])), c.bytes);
            }
            // The damaged file no longer exists under its own name.
            EXPECT_FALSE(QFile::exists(file));
            // The store starts afresh, holding only what is written from now on.
            EXPECT_EQ(store.read(QStringLiteral("Extension"), QStringLiteral("txt")), QStringLiteral("txt"));
            store.write(QStringLiteral("Extension"), QStringLiteral("md"));
            EXPECT_EQ(SettingsStore(file).read(QStringLiteral("Extension"), QStringLiteral("txt")),
                      QStringLiteral("md"));
            // Only the key written after the reset is in the fresh file. The "md" inside the
            // damaged text did not carry over.
            EXPECT_EQ(QSettings(file, QSettings::IniFormat).allKeys(), QStringList({"Quorvane/Extension"}));
            // Later accesses find a readable file and make no second copy.
            EXPECT_EQ(keptCopies(file).size(), 1);
        }
    }
}

TEST(SettingsStore, GoodFileKeepsWhatElseItHolds)
{
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/Tavistrel.ini");
    // A valid file that also holds another section, with keys the store never touches.
    test::writeFile(file, "[Quorvane]\nExtension=md\n\n[Other]\nKey=value with spaces\nCount=3\n");
    SettingsStore store(file);
    store.write(QStringLiteral("LastFolder"), QStringLiteral("/srv/texts"));
    QSettings settings(file, QSettings::IniFormat);
    QStringList keys = settings.allKeys();
    keys.sort();
    // Writing one key keeps the other section and the existing key.
    EXPECT_EQ(keys, QStringList({"Other/Count", "Other/Key", "Quorvane/Extension", "Quorvane/LastFolder"}));
    EXPECT_EQ(settings.value(QStringLiteral("Other/Key")).toString(), QStringLiteral("value with spaces"));
    EXPECT_EQ(store.read(QStringLiteral("Extension"), QString()), QStringLiteral("md"));
    // A good file is never copied aside.
    EXPECT_TRUE(keptCopies(file).isEmpty());
}

// As the user meets it: one warning at start naming the kept copy, then a good settings file, and
// later starts say nothing.
TEST(StartUp, CorruptSettingsFileWarnsOnceAndIsKeptBeside)
{
    test::TestWindow t;
    const QByteArray garbage = randomBytes(4000, 7);
    test::writeFile(t.settingsFile(), garbage);
    t.load();
    const auto reports = t.dialogs.errorReports();
    ASSERT_EQ(reports.size(), 1);
    const auto line = test::parseReport(reports[0].text);
    EXPECT_EQ(line.location, QStringLiteral("in Ombrelith2021/08/31.Form1.Form_Load "));
    // The corrupt settings file is reported at start-up step 108.
    EXPECT_EQ(line.step, 108);
    const QStringList kept = keptCopies(t.settingsFile());
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(line.description.contains(kept[0]));
    EXPECT_EQ(contentsOf(QFileInfo(t.settingsFile()).dir().filePath(kept[0])), garbage);
    QSettings fresh(t.settingsFile(), QSettings::IniFormat);
    // Afterwards the fresh file holds only the Snapshot key.
    EXPECT_EQ(fresh.allKeys(), QStringList({"Quorvane/Snapshot"}));
    EXPECT_EQ(fresh.status(), QSettings::NoError);

    test::TestWindow later;
    // The second window starts from the repaired file, standing for the next start, and must show
    // no box.
    QFile::copy(t.settingsFile(), later.settingsFile());
    later.load();
    EXPECT_TRUE(later.dialogs.shown().isEmpty());
}
