#include "commands/AppTitle.h"
#include "commands/FileList.h"
#include "commands/Locations.h"
#include "folderscan/AddFolder.h"
#include "platform/NativePath.h"
#include "platform/SettingsStore.h"
#include "samples/Samples.h"
#include "support/TestWindow.h"
#include "window/MainWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace quorvane;
using quorvane::test::ScriptedDialogs;
using quorvane::test::TestWindow;
using quorvane::test::writeFile;

// Readable failure messages.
void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {
using Shown = ScriptedDialogs::Shown;

const QString kQuestion =
    QStringLiteral("Would you like this software to open the folder where these sample "
                   "files are stored (so that you can view them before working with them)?");

QString stored(TestWindow& t)
{
    return t.settings.read(QStringLiteral("Snapshot"), QStringLiteral("<absent>"));
}

QString plainList(TestWindow& t)
{
    return QString::fromUtf8(unscramble(snapshotBytes(stored(t)), kSampleKey));
}

// Sample files beside a program folder; returns their full paths in the given order.
QStringList makeSamples(const QString& programFolder, const QStringList& names)
{
    QStringList paths;
    for (const QString& name : names)
        paths << writeFile(programFolder + QStringLiteral("/Samples/") + name, "sample text\r\n");
    return paths;
}

void clickLoad(MainWindow& form)
{
    QTest::mouseClick(form.loadSamplesButton, Qt::LeftButton);
}

// No error report; the question was asked once, as it should be; and the sample folder was opened
// only when `openedFolder` names it.
void expectOnlyTheQuestion(const ScriptedDialogs& dialogs, const QString& openedFolder = QString())
{
    for (const Shown& report : dialogs.errorReports())
        ADD_FAILURE() << report.text.toStdString();
    const QList<Shown> messages = dialogs.messages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].text, kQuestion);
    EXPECT_EQ(messages[0].title, appTitle());
    EXPECT_EQ(messages[0].buttons, Dialogs::Buttons::YesNo);
    EXPECT_EQ(messages[0].icon, Dialogs::Icon::None);
    QStringList opened;
    for (const Shown& shown : dialogs.shown())
        if (shown.kind == Shown::Kind::OpenFolder)
            opened << shown.text;
    EXPECT_EQ(opened, openedFolder.isEmpty() ? QStringList() : QStringList({openedFolder}));
}

QByteArray ascending(qsizetype length)
{
    QByteArray bytes(length, Qt::Uninitialized);
    for (qsizetype i = 0; i < length; ++i)
        bytes[i] = char(i % 255 + 1); // 1..255 over and over
    return bytes;
}
} // namespace

TEST(scramble, RoundTripsEveryByteAtEveryKeyPositionAndNeverMakesZero)
{
    EXPECT_EQ(scramble(QByteArray(), kSampleKey), QByteArray());
    EXPECT_EQ(unscramble(QByteArray(), kSampleKey), QByteArray());

    // 255 and the key's 8 have no common factor: every byte value meets every key character.
    const QByteArray plain = ascending(255 * 8);
    const QByteArray scrambled = scramble(plain, kSampleKey);
    ASSERT_EQ(scrambled.size(), plain.size());
    EXPECT_FALSE(scrambled.contains('\0'));
    EXPECT_EQ(unscramble(scrambled, kSampleKey), plain);
    for (qsizetype i = 0; i < plain.size(); ++i) {
        const int c = static_cast<unsigned char>(plain[i]);
        const int k = static_cast<unsigned char>(kSampleKey[i % 8]);
        ASSERT_EQ(static_cast<unsigned char>(scrambled[i]), c + k > 255 ? c + k - 255 : c + k) << i;
    }

    // A byte 0 is shifted like any other and comes back as 255.
    const QByteArray zeros(16, '\0');
    const QByteArray shifted = scramble(zeros, kSampleKey);
    EXPECT_FALSE(shifted.contains('\0'));
    EXPECT_EQ(unscramble(shifted, kSampleKey), QByteArray(16, char(255)));

    // Far beyond 32,767 bytes.
    const QByteArray large = ascending(300001);
    EXPECT_EQ(unscramble(scramble(large, kSampleKey), kSampleKey), large);
}

TEST(scramble, KeyCyclesEveryEightCharacters)
{
    const QByteArray text(24, 'A');
    const QByteArray scrambled = scramble(text, kSampleKey);
    // Characters 1, 9 and 17 use the key's first character "v"; 2, 10 and 18 its second, "e".
    for (int i : {0, 8, 16})
        EXPECT_EQ(static_cast<unsigned char>(scrambled[i]), 'A' + 'v') << i;
    for (int i : {1, 9, 17})
        EXPECT_EQ(static_cast<unsigned char>(scrambled[i]), 'A' + 'e') << i;
    EXPECT_EQ(scrambled.mid(0, 8), scrambled.mid(8, 8));
    EXPECT_EQ(scrambled.mid(8, 8), scrambled.mid(16, 8));
    EXPECT_EQ(scramble(QByteArrayLiteral("AAAAAAAA"), kSampleKey),
              QByteArrayLiteral("\xb7\xa6\xad\xad\xb6\xae\xaa\xb9"));
}

TEST(scramble, LetsPendingEventsRunWhileItWorks)
{
    for (qsizetype length : {qsizetype(1), qsizetype(100000)}) {
        int ran = 0;
        QObject receiver;
        QMetaObject::invokeMethod(
            &receiver, [&] { ++ran; }, Qt::QueuedConnection);
        const QByteArray scrambled = scramble(ascending(length), kSampleKey);
        EXPECT_EQ(ran, 1) << length;
        QMetaObject::invokeMethod(
            &receiver, [&] { ++ran; }, Qt::QueuedConnection);
        unscramble(scrambled, kSampleKey);
        EXPECT_EQ(ran, 2) << length;
    }
}

TEST(recordSamples, StoresTheScrambledBarSeparatedPathsInTheFoldersOrder)
{
    TestWindow t;
    const QString p = t.programFolder();
    makeSamples(p, {"b.txt", "a.txt"});
    recordSamples(t.settings, p);
    const QByteArray plain = (p + "/Samples/a.txt|" + p + "/Samples/b.txt").toUtf8();
    const QString value = stored(t);
    EXPECT_EQ(value, snapshotText(scramble(plain, kSampleKey)));
    EXPECT_EQ(value.size(), plain.size());
    for (QChar c : value)
        ASSERT_TRUE(c.unicode() >= 1 && c.unicode() <= 255);
    EXPECT_EQ(plainList(t), QString::fromUtf8(plain));

    // No sample files (empty folder, or none at all) is the empty text.
    TestWindow empty;
    QDir().mkpath(empty.programFolder() + QStringLiteral("/Samples"));
    recordSamples(empty.settings, empty.programFolder());
    EXPECT_EQ(stored(empty), QString());
    TestWindow none;
    recordSamples(none.settings, none.programFolder());
    EXPECT_EQ(stored(none), QString());
}

TEST(recordSamples, PathsWithABarAreLeftOutAndTheOthersKeptWhole)
{
    TestWindow t;
    const QString p = t.programFolder();
    makeSamples(p, {"a|b.txt", "c.txt", "|", "d.txt", "e|.txt"});
    recordSamples(t.settings, p);
    EXPECT_EQ(plainList(t), p + "/Samples/c.txt|" + p + "/Samples/d.txt");

    MainWindow& form = t.load();
    recordSamples(t.settings, p);
    clickLoad(form);
    EXPECT_EQ(form.fileList().texts(), QStringList({p + "/Samples/c.txt", p + "/Samples/d.txt"}));
    expectOnlyTheQuestion(t.dialogs);
}

TEST(loadSamples, TheBundledSamplesLoadInTheFoldersOrderAndYesOpensTheirFolder)
{
    TestWindow t;
    t.installProgramFile(QStringLiteral("Samples"));
    MainWindow& form = t.load();
    form.show();
    recordSamples(t.settings, t.programFolder());
    t.dialogs.queueAnswer(Dialogs::Answer::Yes);
    clickLoad(form);
    QStringList expected;
    const QString folder = t.programFolder() + QStringLiteral("/Samples");
    for (const QString& name : listFilesInFolder(folder, QStringLiteral("*.*")))
        expected << folder + QLatin1Char('/') + name;
    EXPECT_GE(expected.size(), 3);
    EXPECT_TRUE(expected.contains(folder + QStringLiteral("/01 Welcome.txt")));
    EXPECT_EQ(form.fileList().texts(), expected);
    expectOnlyTheQuestion(t.dialogs, folder);

    // Loading again adds nothing and asks again.
    t.dialogs.clear();
    clickLoad(form);
    EXPECT_EQ(form.fileList().texts(), expected);
    expectOnlyTheQuestion(t.dialogs);
}

TEST(loadSamples, RecordThenLoad)
{
    enum class Change { None, DeleteOne, AllListed, SettingAbsent, ProgramMoved, ProgramMovedOneLeft };
    const struct
    {
        const char* name;
        Change change;
    } table[] = {
        {"nothing changed", Change::None},
        {"a sample deleted after recording", Change::DeleteOne},
        {"everything already listed", Change::AllListed},
        {"setting absent (False)", Change::SettingAbsent},
        {"program folder moved", Change::ProgramMoved},
        {"program folder moved, one old sample still there", Change::ProgramMovedOneLeft},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        TestWindow t;
        MainWindow& form = t.load();
        form.show();
        // The names hold letters beyond any single-byte code page: they survive recording.
        const QString oldFolder = t.scratch() + QStringLiteral("/old program");
        const bool moved = row.change == Change::ProgramMoved || row.change == Change::ProgramMovedOneLeft;
        const QString recordedFrom = moved ? oldFolder : t.programFolder();
        // In the order the folder lists them (by upper-cased name).
        const QStringList samples = makeSamples(recordedFrom, {"a.txt", "Grüße.txt", "z.md", "名前 😀.txt"});
        recordSamples(t.settings, recordedFrom);
        form.fileList().append(QStringLiteral("/listed/first.txt"));

        QStringList expected = {QStringLiteral("/listed/first.txt")};
        switch (row.change) {
        case Change::None:
            expected += samples;
            break;
        case Change::DeleteOne:
            ASSERT_TRUE(QFile::remove(samples[1]));
            expected += QStringList({samples[0], samples[2], samples[3]});
            break;
        case Change::AllListed:
            form.fileList().appendMany({samples[2], samples[0], samples[3], samples[1]});
            expected = form.fileList().texts();
            break;
        case Change::SettingAbsent:
            ASSERT_TRUE(QFile::remove(t.settingsFile()));
            ASSERT_EQ(stored(t), QStringLiteral("<absent>"));
            makeSamples(t.programFolder(), {"a.txt"}); // files there, but nothing recorded
            break;
        case Change::ProgramMoved:
            ASSERT_TRUE(QDir().rename(oldFolder, t.scratch() + QStringLiteral("/new program")));
            makeSamples(t.programFolder(), {"a.txt"}); // the program's own samples are not recorded
            break;
        case Change::ProgramMovedOneLeft:
            ASSERT_TRUE(QDir().rename(oldFolder, t.scratch() + QStringLiteral("/new program")));
            makeSamples(oldFolder, {"z.md"});
            expected << samples[2];
            break;
        }
        clickLoad(form);
        EXPECT_EQ(form.fileList().texts(), expected);
        expectOnlyTheQuestion(t.dialogs);
    }
}

// A sample whose name is not UTF-8 is recorded by its bytes and loaded again, named by them.
TEST(loadSamples, ASampleNamedByBytesThatAreNotUtf8IsRecordedAndLoaded)
{
    TestWindow t;
    MainWindow& form = t.load();
    const QStringList samples = makeSamples(t.programFolder(), {"a.txt"});
    const QByteArray latin = fs::encodePath(samples[0]).replace("a.txt", "caf\xe9.txt");
    ASSERT_EQ(::close(::open(latin.constData(), O_CREAT | O_WRONLY, 0644)), 0);
    recordSamples(t.settings, t.programFolder());
    clickLoad(form);
    EXPECT_EQ(form.fileList().texts(), QStringList({samples[0], fs::decodePath(latin)}));
    expectOnlyTheQuestion(t.dialogs);
}

TEST(loadSamples, ALargeSampleFolderIsRecordedAndLoadedWhole)
{
    TestWindow t;
    MainWindow& form = t.load();
    QStringList names;
    for (int i = 0; i < 450; ++i)
        names << QStringLiteral("sample text number %1 with a long descriptive name.txt")
                     .arg(i, 5, 10, QLatin1Char('0'));
    const QStringList samples = makeSamples(t.programFolder(), names);
    recordSamples(t.settings, t.programFolder());
    EXPECT_GT(stored(t).size(), 40000); // beyond 32,767
    clickLoad(form);
    EXPECT_EQ(form.fileList().texts(), samples);
    expectOnlyTheQuestion(t.dialogs);
}

TEST(loadSamples, ASnapshotThatIsNotAValidRecordingAddsOnlyExistingPaths)
{
    const auto scrambled = [](const QString& plain) {
        return snapshotText(scramble(plain.toUtf8(), kSampleKey));
    };
    QString binary;
    quint32 state = 7;
    for (int i = 0; i < 5000; ++i) {
        state = state * 1103515245u + 12345u;
        binary.append(QChar(char16_t((state >> 16) % 255 + 1)));
    }

    const struct
    {
        const char* name;
        std::function<QString(const QString& a, const QString& b)> value;
        bool addsA;
        bool addsB;
    } table[] = {
        {"hand-edited plain text", [](const QString& a, const QString&) { return a; }, false, false},
        {"hand-edited words", [](const QString&, const QString&) { return QStringLiteral("True, yes; |||"); },
         false, false},
        {"cut off inside the second path",
         [&](const QString& a, const QString& b) { return scrambled(a + "|" + b).chopped(3); }, true, false},
        {"cut off inside a two-byte letter",
         [&](const QString& a, const QString& b) {
             const QString full = scrambled(a + "|" + b);
             return full.left(full.size() - QStringLiteral("ü.txt").toUtf8().size() + 1);
         },
         true, false},
        {"junk after a valid list",
         [&](const QString& a, const QString& b) {
             return scrambled(a + "|" + b) + QStringLiteral("\x01\xff junk");
         },
         true, false},
        {"characters beyond 255 inside the second path",
         [&](const QString& a, const QString& b) {
             QString value = scrambled(a + "|" + b);
             value[value.size() - 4] = QChar(0x540d);
             return value + QStringLiteral("😀");
         },
         true, false},
        {"characters beyond 255 only", [](const QString&, const QString&) { return QStringLiteral("名前😀"); },
         false, false},
        {"binary", [&](const QString&, const QString&) { return binary; }, false, false},
        {"empty separators around a valid list",
         [&](const QString& a, const QString& b) { return scrambled("||" + a + "|||" + b + "|"); }, true,
         true},
        {"missing paths among existing ones",
         [&](const QString& a, const QString& b) {
             return scrambled("/nowhere/x.txt|" + a + "|relative.txt||" + b + "|" + a);
         },
         true, true},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        TestWindow t;
        MainWindow& form = t.load();
        const QStringList samples = makeSamples(t.programFolder(), {"a.txt", "bü.txt"});
        t.settings.write(QStringLiteral("Snapshot"), row.value(samples[0], samples[1]));
        clickLoad(form);
        QStringList expected;
        if (row.addsA)
            expected << samples[0];
        if (row.addsB)
            expected << samples[1];
        EXPECT_EQ(form.fileList().texts(), expected);
        expectOnlyTheQuestion(t.dialogs);
    }
}

TEST(loadSamples, ABinarySettingsFileAddsNothingAndNeverCrashes)
{
    // Bytes of every value, NULs and line ends included, written over the store by hand.
    TestWindow t;
    MainWindow& form = t.load();
    makeSamples(t.programFolder(), {"a.txt"});
    QByteArray junk("[Quorvane]\nSnapshot=");
    for (int i = 0; i < 4096; ++i)
        junk.append(char((i * 37 + 11) % 256));
    writeFile(t.settingsFile(), junk);
    clickLoad(form);
    EXPECT_EQ(form.fileList().count(), 0);
    // Either the store reads something, which names no file, and the question comes as usual; or
    // it cannot read the file at all, which is reported as the command's one step.
    const QList<Shown> reports = t.dialogs.errorReports();
    if (reports.isEmpty()) {
        expectOnlyTheQuestion(t.dialogs);
    } else {
        ASSERT_EQ(reports.size(), 1);
        const test::ReportLine line = test::parseReport(reports[0].text);
        EXPECT_EQ(line.location, location::LoadSampleFiles);
        EXPECT_EQ(line.step, 100);
    }
}
