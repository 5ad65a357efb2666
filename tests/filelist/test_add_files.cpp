/*
 * Tests adding files through the window's add button and its open-file dialog. Each test builds a
 * window on scripted dialogs, queues what the dialog will return, clicks the button, then checks
 * the file list and the messages and error reports that the dialogs recorded. A subclass of the
 * scripted dialogs makes the open-file dialog throw, which a real Qt dialog cannot do. One throw
 * must lead to a hint message and nothing added. The other must lead to an error report that names
 * the location and step.
 */
#include "commands/AppTitle.h"
#include "commands/FileList.h"
#include "commands/Locations.h"
#include "platform/SelectionTooLarge.h"
#include "support/TestWindow.h"
#include "window/MainWindow.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace quorvane;
using quorvane::test::ScriptedDialogs;
using quorvane::test::TestWindow;

namespace {
using Shown = ScriptedDialogs::Shown;

// The title the command must give the open-file dialog; expectOneOpenFileDialog compares each
// recorded open-file dialog with it.
const QString kTitle = QStringLiteral("Add File(s) - Hold Ctrl to select multiple files");

void clickAdd(MainWindow& form)
{
    QTest::mouseClick(form.addFilesButton, Qt::LeftButton);
}

// The one dialog the command opened, with its title and filters.
void expectOneOpenFileDialog(const ScriptedDialogs& dialogs)
{
    // Only open-file dialogs are counted, so other recorded dialogs are ignored; one click must
    // open exactly one.
    int opened = 0;
    for (const Shown& shown : dialogs.shown()) {
        if (shown.kind != Shown::Kind::OpenFiles)
            continue;
        ++opened;
        EXPECT_EQ(shown.text, kTitle);
        EXPECT_EQ(shown.filters, QStringList({"Text Files (*.txt)", "All Files (*)"}));
    }
    EXPECT_EQ(opened, 1);
}

// Scripted dialogs whose open-file dialog fails the way the test names: a real Qt dialog has no
// selection limit and cannot be made to fail.
class FailingOpenFileDialogDouble : public ScriptedDialogs
{
public:
    explicit FailingOpenFileDialogDouble(bool tooMany) : m_tooMany(tooMany) {}
    QStringList openFiles(const QString& title, const QStringList& filters) override
    {
        // Records the call through the base class before throwing, so shown() still lists the
        // dialog.
        ScriptedDialogs::openFiles(title, filters);
        // true throws SelectionTooLarge, which must end in the too-many-files hint; false throws a
        // plain Failure, which must end in an error report.
        if (m_tooMany)
            throw SelectionTooLarge();
        throw Failure(QStringLiteral("The file dialog could not be shown"));
    }

private:
    bool m_tooMany;
};
} // namespace

TEST(AddFilesByDialog, OneSeveralAndCancelledSelections)
{
    const struct
    {
        const char* name;
        QStringList picked; // what the dialog returns; empty = cancelled
        QStringList added;
    } table[] = {
        {"cancel adds nothing", {}, {}},
        // One file is appended exactly as returned, even with a doubled separator.
        {"one file", {"/srv//texts/a.txt"}, {"/srv//texts/a.txt"}},
        {"one file already listed is added again", {"/listed.txt"}, {"/listed.txt"}},
        // Several files: each one's doubled separators mended, in the dialog's order.
        {"several files",
         {"/srv/texts/c.txt", "/srv/texts/a.txt", "/srv/texts/b.txt"},
         {"/srv/texts/c.txt", "/srv/texts/a.txt", "/srv/texts/b.txt"}},
        {"several files at the root", {"//a.txt", "//b.md"}, {"/a.txt", "/b.md"}},
        {"several files with doubled separators and one listed already",
         {"/srv//texts///x.txt", "/listed.txt", "/ünï//名前.txt"},
         {"/srv/texts//x.txt", "/listed.txt", "/ünï/名前.txt"}},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        TestWindow t;
        MainWindow& form = t.load();
        form.show();
        // The list starts with one entry, so every row expects that entry followed by row.added;
        // the row that picks "/listed.txt" again expects it twice.
        form.fileList().append(QStringLiteral("/listed.txt"));
        // An empty pick queues nothing, which the table treats as a cancelled dialog.
        if (!row.picked.isEmpty())
            t.dialogs.queueFiles(row.picked);
        clickAdd(form);
        expectOneOpenFileDialog(t.dialogs);
        // Example: the root row picks "//a.txt" and "//b.md" and expects "/listed.txt", "/a.txt",
        // "/b.md". Each doubled separator is mended once, so "///" in a row with several files is
        // expected as "//".
        EXPECT_EQ(form.fileList().texts(), QStringList({"/listed.txt"}) + row.added);
        EXPECT_TRUE(t.dialogs.messages().isEmpty());
        EXPECT_TRUE(t.dialogs.errorReports().isEmpty());
    }
}

TEST(AddFilesByDialog, NoLimitOnHowManyFilesArePicked)
{
    TestWindow t;
    MainWindow& form = t.load();
    form.show();
    // Far more than the old 30,000-character name buffer held.
    QStringList picked;
    // 20,000 paths of about sixty characters each come to more than a million characters in all.
    for (int i = 1; i <= 20000; ++i)
        picked << QStringLiteral("/srv/a rather long folder name for texts/file number %1.txt").arg(i);
    t.dialogs.queueFiles(picked);
    clickAdd(form);
    EXPECT_EQ(form.fileList().texts(), picked);
    EXPECT_TRUE(t.dialogs.messages().isEmpty());
    EXPECT_TRUE(t.dialogs.errorReports().isEmpty());
}

TEST(AddFilesByDialog, DialogDoubleReportingTooManyFilesShowsTheHintAndAddsNothing)
{
    TestWindow t;
    FailingOpenFileDialogDouble dialogs(true);
    // The window is built directly with the failing dialogs in place of t.dialogs, so startUp must
    // be called here; the ASSERT stops the test if start-up fails.
    MainWindow form(AppServices{dialogs, t.settings, &t.office, t.programFolder()});
    ASSERT_TRUE(form.startUp());
    form.show();
    form.fileList().append(QStringLiteral("/listed.txt"));
    clickAdd(form);
    EXPECT_EQ(form.fileList().texts(), QStringList({"/listed.txt"}));
    EXPECT_TRUE(dialogs.errorReports().isEmpty());
    const QList<Shown> messages = dialogs.messages();
    ASSERT_EQ(messages.size(), 1);
    // The hint uses "\r\r" between its sentences and must come with the program's title, an OK
    // button and no icon.
    EXPECT_EQ(messages[0].text, QStringLiteral("You've selected too many files to add.\r\r"
                                               "Please try adding via the \"Add All\" button."));
    EXPECT_EQ(messages[0].title, appTitle());
    EXPECT_EQ(messages[0].buttons, Dialogs::Buttons::Ok);
    EXPECT_EQ(messages[0].icon, Dialogs::Icon::None);
}

TEST(AddFilesByDialog, DialogDoubleFailingOtherwiseIsReportedAtTheDialogStep)
{
    TestWindow t;
    FailingOpenFileDialogDouble dialogs(false);
    MainWindow form(AppServices{dialogs, t.settings, &t.office, t.programFolder()});
    ASSERT_TRUE(form.startUp());
    form.show();
    clickAdd(form);
    EXPECT_EQ(form.fileList().count(), 0);
    EXPECT_TRUE(dialogs.messages().isEmpty());
    const QList<Shown> reports = dialogs.errorReports();
    ASSERT_EQ(reports.size(), 1);
    const test::ReportLine line = test::parseReport(reports[0].text);
    EXPECT_EQ(line.description, QStringLiteral("The file dialog could not be shown"));
    EXPECT_EQ(line.location, location::AddTextFiles);
    // parseReport splits the report text, which must name the add-text-files location and step
    // 112.
    EXPECT_EQ(line.step, 112);
    EXPECT_EQ(reports[0].icon, Dialogs::Icon::Warning);
}

TEST(AddFilesByDialog, AddsWhileTheHourglassShows)
{
    // Adding does not wait for a running import or folder scan.
    TestWindow t;
    MainWindow& form = t.load();
    form.show();
    // A busy pointer, as during an import or folder scan, must not stop the click from adding
    // files.
    form.pointer().setValue(PointerState::Busy);
    t.dialogs.queueFiles({QStringLiteral("/a.txt"), QStringLiteral("/b.txt")});
    clickAdd(form);
    EXPECT_EQ(form.fileList().texts(), QStringList({"/a.txt", "/b.txt"}));
}
