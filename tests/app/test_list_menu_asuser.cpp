// The list menu's two checkable separators and their settings. Runs as an unprivileged user, so a
// settings file without write permission really refuses the write.
#include "platform/SettingsStore.h"
#include "support/TestWindow.h"
#include "window/ListMenu.h"
#include "window/MainWindow.h"

#include <QAction>
#include <QFile>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace quorvane;
using quorvane::test::TestWindow;

namespace {

QString stored(TestWindow& t, const char* key)
{
    // "absent" comes back only when the key was never written, which tells an unset key apart from
    // a stored "0".
    return t.settings.read(QString::fromLatin1(key), QStringLiteral("absent"));
}

} // namespace

TEST(ListMenuSettings, BothEntriesAreOffUntilCheckedAndEachKeepsItsOwnKey)
{
    TestWindow t;
    MainWindow& form = t.load();
    ListMenu& menu = *form.listMenu;
    // With nothing stored, both checks show unchecked and nothing is written yet.
    menu.showStoredSettings();
    EXPECT_FALSE(menu.headingPerFileAction->isChecked());
    EXPECT_FALSE(menu.pageBreakPerFileAction->isChecked());
    EXPECT_EQ(stored(t, "HeadingPerFile"), QStringLiteral("absent"));

    // Each trigger flips the check and writes "1" or "0" under that entry's own key only.
    menu.headingPerFileAction->trigger();
    EXPECT_TRUE(menu.headingPerFileAction->isChecked());
    EXPECT_EQ(stored(t, "HeadingPerFile"), QStringLiteral("1"));
    EXPECT_EQ(stored(t, "PageBreakPerFile"), QStringLiteral("absent"));

    menu.pageBreakPerFileAction->trigger();
    // Turning the heading entry off stores "0"; the key is not removed.
    menu.headingPerFileAction->trigger();
    EXPECT_EQ(stored(t, "HeadingPerFile"), QStringLiteral("0"));
    EXPECT_EQ(stored(t, "PageBreakPerFile"), QStringLiteral("1"));
    EXPECT_TRUE(t.dialogs.shown().isEmpty());

    // What another run stored shows the next time the menu opens.
    SettingsStore(t.settingsFile()).write(QStringLiteral("HeadingPerFile"), QStringLiteral("true"));
    SettingsStore(t.settingsFile()).write(QStringLiteral("PageBreakPerFile"), QStringLiteral("no"));
    // The separate SettingsStore on the same file stands for another run. Emitting aboutToShow
    // makes the menu read the file again, and the test expects "true" to show checked and "no"
    // unchecked.
    Q_EMIT menu.aboutToShow();
    EXPECT_TRUE(menu.headingPerFileAction->isChecked());
    EXPECT_FALSE(menu.pageBreakPerFileAction->isChecked());
}

TEST(ListMenuSettings, ARefusedWriteIsReportedAndTheCheckShowsTheLastStoredValue)
{
    // Root ignores file permissions, so under root the read-only file would still accept the
    // write.
    ASSERT_NE(geteuid(), 0u) << "must run unprivileged";
    TestWindow t;
    MainWindow& form = t.load();
    ListMenu& menu = *form.listMenu;
    menu.pageBreakPerFileAction->trigger();
    ASSERT_EQ(stored(t, "PageBreakPerFile"), QStringLiteral("1"));
    // The owner may now only read the file, so the next write must be refused.
    ASSERT_TRUE(QFile::setPermissions(t.settingsFile(), QFile::ReadOwner));

    menu.pageBreakPerFileAction->trigger(); // asks for off
    // The refused write leaves the check on, matching the "1" still stored.
    EXPECT_TRUE(menu.pageBreakPerFileAction->isChecked());
    EXPECT_EQ(stored(t, "PageBreakPerFile"), QStringLiteral("1"));
    ASSERT_EQ(t.dialogs.errorReports().size(), 1);
    const auto report = test::parseReport(t.dialogs.errorReports().first().text);
    EXPECT_EQ(report.location, QStringLiteral("in Ombrelith2021/08/31.Form1.mnuPageBreakPerFile_Click "));
    EXPECT_EQ(report.step, 100);

    // The heading entry, off so far, is refused in the same way and gives a second report.
    menu.headingPerFileAction->trigger(); // asks for on: refused, stays off
    EXPECT_FALSE(menu.headingPerFileAction->isChecked());
    EXPECT_EQ(t.dialogs.errorReports().size(), 2);
    QFile::setPermissions(t.settingsFile(), QFile::ReadOwner | QFile::WriteOwner);
}

TEST(ListMenuSettings, UnreadableSettingsAreReportedAndShowUnchecked)
{
    TestWindow t;
    MainWindow& form = t.load();
    ListMenu& menu = *form.listMenu;
    menu.headingPerFileAction->trigger();
    // No permission bits at all, so even reading the settings fails.
    ASSERT_TRUE(QFile::setPermissions(t.settingsFile(), QFileDevice::Permissions()));
    Q_EMIT menu.aboutToShow();
    EXPECT_FALSE(menu.headingPerFileAction->isChecked());
    QList<int> steps;
    for (const auto& shown : t.dialogs.errorReports()) {
        const auto report = test::parseReport(shown.text);
        EXPECT_EQ(report.location, QStringLiteral("in Ombrelith2021/08/31.Form1.ListView1_ContextMenu "));
        steps << report.step;
    }
    // Opening the menu reads both keys. Each refused read is reported at its own step, 100 and
    // then 102, and the heading check falls back to off.
    EXPECT_EQ(steps, QList<int>({100, 102}));
    QFile::setPermissions(t.settingsFile(), QFile::ReadOwner | QFile::WriteOwner);
}
