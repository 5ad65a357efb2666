// The real Qt dialogs behind the folder chooser, the input box and the message box, answered by a
// timer from inside their own modal loops.

#include "ScanFixtures.h"

#include "platform/Dialogs.h"
#include "support/ScriptedDialogs.h"
#include "window/QtDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace quorvane;
using namespace quorvane::testing;

namespace {

// Runs `act` on the modal dialog once it is open.
template <class Dialog> void whenOpen(std::function<void(Dialog*)> act)
{
    // A zero timer fires only once the event loop is running again, which is inside the dialog's
    // own modal loop, because the call under test blocks until the dialog closes.
    QTimer::singleShot(0, [act] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        // A failed ASSERT here leaves only this lambda, not the test body.
        ASSERT_NE(dialog, nullptr);
        act(dialog);
    });
}

// A shown owner widget with dialogs parented to it, so each test can check the parent and modality
// of the real dialogs.
struct Owned
{
    QWidget owner;
    QtDialogs dialogs;
    Owned()
    {
        owner.show();
        dialogs.setOwner(&owner);
    }
};

TEST(FolderDialog, OpensAtTheStartFolderShowingFoldersOnlyAndGivesItBackWithoutTrailingSeparator)
{
    Tree tree;
    tree.folder("Texts/inner");
    tree.file("Texts/a.txt");
    Owned o;
    bool checked = false;
    // The checks run inside the open dialog, and "checked" proves afterwards that the timer really
    // fired.
    whenOpen<QFileDialog>([&](QFileDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Please select folder:");
        EXPECT_EQ(dialog->parentWidget(), &o.owner);
        EXPECT_TRUE(dialog->isModal());
        EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
        EXPECT_TRUE(dialog->testOption(QFileDialog::ShowDirsOnly));
        EXPECT_EQ(dialog->directory().absolutePath(), tree.at("Texts"));
        checked = true;
        // Accepting at once returns the start folder as the choice.
        static_cast<QDialog*>(dialog)->accept(); // OK at once
    });
    EXPECT_EQ(o.dialogs.browseForFolder("Please select folder:", tree.at("Texts")), tree.at("Texts"));
    EXPECT_TRUE(checked);

    whenOpen<QFileDialog>([&](QFileDialog* dialog) { static_cast<QDialog*>(dialog)->accept(); });
    // A start folder given with a trailing separator comes back without it.
    EXPECT_EQ(o.dialogs.browseForFolder("Please select folder:", tree.at("Texts") + u'/'), tree.at("Texts"));
}

TEST(FolderDialog, CancelAndCloseGiveTheEmptyTextAndTheRootKeepsItsSeparator)
{
    Owned o;
    // Cancel, and closing the window, both give the empty text.
    whenOpen<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
    EXPECT_EQ(o.dialogs.browseForFolder("Please select folder:", "/tmp"), QString());
    whenOpen<QFileDialog>([](QFileDialog* dialog) { dialog->close(); });
    EXPECT_EQ(o.dialogs.browseForFolder("Please select folder:", "/tmp"), QString());
    whenOpen<QFileDialog>([](QFileDialog* dialog) { static_cast<QDialog*>(dialog)->accept(); });
    // The root folder is not trimmed to an empty string: "/" stays "/".
    EXPECT_EQ(o.dialogs.browseForFolder("Please select folder:", "/"), "/");
}

TEST(FolderDialog, ThePassedTitleAndStartFolderReachTheDialog)
{
    test::ScriptedDialogs scripted;
    scripted.queueFolder("/chosen");
    EXPECT_EQ(scripted.browseForFolder("Title", "/start"), "/chosen");
    ASSERT_EQ(scripted.shown().size(), 1);
    EXPECT_EQ(scripted.shown()[0].text, "Title");
    EXPECT_EQ(scripted.shown()[0].proposed, "/start");
}

TEST(ShownTexts, CarriageReturnsBreakLinesOnScreenOnly)
{
    Owned o;
    const QString prompt = "Enter file extension to load:\r\r(* for all files, txt for all txt files, doc "
                           "for all doc files, etc.)";
    whenOpen<QInputDialog>([&](QInputDialog* dialog) {
        // Each lone CR in the prompt is shown as a line break.
        EXPECT_EQ(dialog->labelText(),
                  "Enter file extension to load:\n\n(* for all files, txt for all txt files, doc "
                  "for all doc files, etc.)");
        EXPECT_EQ(dialog->windowTitle(), "Quorvane");
        EXPECT_EQ(dialog->textValue(), "txt");
        // Spaces and a CR typed into the answer are returned untouched; only shown texts are
        // converted.
        dialog->setTextValue("  doc\r ");
        dialog->accept();
    });
    EXPECT_EQ(o.dialogs.inputBox(prompt, "Quorvane", "txt"), "  doc\r "); // the answer exactly as typed
    whenOpen<QInputDialog>([](QInputDialog* dialog) { dialog->reject(); });
    // Cancelling the input box gives the empty text.
    EXPECT_EQ(o.dialogs.inputBox(prompt, "Quorvane", "txt"), QString());

    whenOpen<QMessageBox>([](QMessageBox* box) {
        // CR LF becomes a single line break and CR CR becomes two, while the tags appear literally
        // because the text is plain.
        EXPECT_EQ(box->text(), "<b>not markup</b>\nin Ombrelith at line 1\n\nPlease email");
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        EXPECT_EQ(box->windowTitle(), "Application Error");
        EXPECT_EQ(box->icon(), QMessageBox::Warning);
        box->accept();
    });
    EXPECT_EQ(o.dialogs.messageBox("<b>not markup</b>\r\nin Ombrelith at line 1\r\rPlease email",
                                   "Application Error", Dialogs::Buttons::Ok, Dialogs::Icon::Warning),
              Dialogs::Answer::Ok);
}

} // namespace
