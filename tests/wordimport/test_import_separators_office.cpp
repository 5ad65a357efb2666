// "Start Importing" with the list menu's separators on and off: the real window, real files and a
// real headless office on private temporary profiles; the document is read back with its styles.
#include "commands/FileList.h"
#include "platform/office/UnoWordAutomation.h"
#include "platform/office/UnoWriterApplication.h"
#include "support/TestOffice.h"
#include "support/TestWindow.h"
#include "window/ListMenu.h"
#include "window/MainWindow.h"

#include <QAction>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quorvane;
using quorvane::test::TestWindow;

namespace {

// One temporary folder for the whole suite, made on first call and removed at program exit; it
// holds the office's private profiles.
QTemporaryDir& profiles()
{
    static QTemporaryDir dir;
    return dir;
}

class ImportSeparators : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        UnoWordAutomation::Options options = test::testOfficeOptions(profiles().path());
        // Retained instances stay open after an import, so `import` can count them to see that a
        // document was made and then read that document back.
        options.retainInstances = true;
        office = new UnoWordAutomation(options);
    }
    static void TearDownTestSuite()
    {
        // Started offices are shut down before the automation object is deleted, once all tests of
        // the suite have run.
        office->killStartedOffices();
        delete office;
        office = nullptr;
    }

    // Checks the menu's entries as asked, imports the files and reads the new document back.
    test::StyledDocument import(bool heading, bool pageBreak, const QStringList& paths)
    {
        TestWindow t;
        MainWindow& form = t.create(office);
        form.startUp();
        ListMenu& menu = *form.listMenu;
        menu.showStoredSettings();
        // Triggering a checkable action flips it, so each entry is toggled only when its shown
        // state differs from the one the row asks for.
        if (menu.headingPerFileAction->isChecked() != heading)
            menu.headingPerFileAction->trigger();
        if (menu.pageBreakPerFileAction->isChecked() != pageBreak)
            menu.pageBreakPerFileAction->trigger();
        form.fileList().appendMany(paths);
        t.dialogs.queueAnswer(Dialogs::Answer::Yes); // the office of the last import still runs
        // A successful import adds exactly one retained instance, and its index is the old count;
        // for example, with two already kept, the new one is at index 2.
        const int before = office->retainedInstanceCount();
        form.startImport();
        for (const test::ScriptedDialogs::Shown& report : t.dialogs.errorReports())
            ADD_FAILURE() << "error report: " << report.text.toStdString();
        if (office->retainedInstanceCount() != before + 1) {
            ADD_FAILURE() << "no document was made";
            // An empty document makes the row's checks fail as well, rather than reading an
            // instance that does not exist.
            return {};
        }
        return test::readStyledDocument(*office->retainedInstance(before));
    }

    // Shared by every test of the suite; set and cleared only by the suite setup and teardown.
    static inline UnoWordAutomation* office = nullptr;
    // A fresh folder for each test, holding the files to import.
    QTemporaryDir files;
};

} // namespace

TEST_F(ImportSeparators, HeadingsAndNewPagesAreTypedOnlyWhenTheirEntriesAreChecked)
{
    const QStringList paths = {test::writeFile(files.filePath(QStringLiteral("a.txt")), "alpha"),
                               test::writeFile(files.filePath(QStringLiteral("sub/b.txt")), "\nbeta"),
                               test::writeFile(files.filePath(QStringLiteral("c.txt")), "gamma\n")};
    // Indexes in `headings` and `pageBreaks` point into `paragraphs`; with breaks only, 1 is
    // b.txt's leading empty line and 3 is "gamma", the first paragraph of each later file.
    const struct
    {
        const char* name;
        bool heading;
        bool pageBreak;
        QStringList paragraphs;
        QList<int> headings;
        QList<int> pageBreaks;
    } table[] = {
        // Off, the files' text alone; a file that begins with a line end keeps it.
        {"both off", false, false, {"alpha", "", "beta", "gamma", "", ""}, {}, {}},
        {"names above the text",
         true,
         false,
         {"a.txt", "alpha", "b.txt", "", "beta", "c.txt", "gamma", "", ""},
         {0, 2, 5},
         {}},
        {"each file after the first on a new page",
         false,
         true,
         {"alpha", "", "beta", "gamma", "", ""},
         {},
         {1, 3}},
        {"both on: the name opens the page",
         true,
         true,
         {"a.txt", "alpha", "b.txt", "", "beta", "c.txt", "gamma", "", ""},
         {0, 2, 5},
         {2, 5}},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        // Each row opens a new window and makes its own document.
        const test::StyledDocument document = import(row.heading, row.pageBreak, paths);
        EXPECT_EQ(document.paragraphs, row.paragraphs);
        EXPECT_EQ(document.headings, row.headings);
        EXPECT_EQ(document.pageBreaks, row.pageBreaks);
        EXPECT_TRUE(document.otherStyles.isEmpty()) << document.otherStyles.join(u',').toStdString();
    }
}
