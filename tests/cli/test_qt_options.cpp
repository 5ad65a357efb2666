// Qt's own options (for the window) against the command line's arguments: which of a start's
// arguments are left for the command line once Qt's options are taken out. Nothing left starts the
// window.
#include "cli/CommandLineMain.h"
#include "cli/QtOptions.h"

#include <gtest/gtest.h>

using namespace quorvane::cli;

TEST(QtOptions, AreTakenOutAndTheCommandLineDecidesOnWhatIsLeft)
{
    struct Case
    {
        const char* arguments;
        const char* left;
    };
    const Case cases[] = {
        // Qt's options alone: the window.
        {"-style Fusion", ""},
        {"-platform offscreen", ""},
        {"--platform offscreen", ""},
        {"-platform offscreen:fontconfig -reverse", ""},
        {"-qwindowgeometry 300x200+0+0", ""},
        {"-geometry 300x200+0+0 -title x -icon y", ""},
        {"-qwindowtitle Title -qwindowicon icon.png", ""},
        {"-name x", ""},
        {"-display :1 -session abc -visual 33", ""},
        {"-platformtheme gtk3 -platformpluginpath /p -plugin evdevmouse", ""},
        {"-style=Fusion -stylesheet=a.qss -qmljsdebugger=port:1234", ""},
        {"-stylesheet a.qss -widgetcount -nograb -dograb -sync -testability", ""},
        // The command line's own, around Qt's options.
        {"--output out.odt a.txt", "--output out.odt a.txt"},
        {"-style Fusion --output out.odt a.txt", "--output out.odt a.txt"},
        {"--output out.odt -reverse a.txt -platform offscreen", "--output out.odt a.txt"},
        {"a.txt b.txt", "a.txt b.txt"},
        {"--help", "--help"},
        {"--version -reverse", "--version"},
        // A value of the command line's own options is never Qt's.
        {"--output -reverse a.txt", "--output -reverse a.txt"},
        {"-o -name a.txt", "-o -name a.txt"},
        {"--ext -style --sort -title --output=o.odt a.txt",
         "--ext -style --sort -title --output=o.odt a.txt"},
        {"--output", "--output"},
        // After "--", every argument is a file, whatever it is named.
        {"--output o.odt -- -reverse -style Fusion", "--output o.odt -- -reverse -style Fusion"},
        {"-reverse -- -platform", "-- -platform"},
        // Names that only look like Qt's options, and options that are nobody's, stay for the command
        // line (which refuses what it does not know).
        {"-stylex", "-stylex"},
        {"--styles Fusion", "--styles Fusion"},
        {"-reverse=1", "-reverse=1"},
        {"-nosuchoption", "-nosuchoption"},
        {"-", "-"},
        {"reverse style", "reverse style"},
        // An option of Qt's that lacks its value is not Qt's to take.
        {"-style", "-style"},
        {"-reverse -platform", "-platform"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const QStringList arguments = QString::fromUtf8(c.arguments).split(u' ', Qt::SkipEmptyParts);
        const QStringList left = withoutQtOptions(arguments);
        EXPECT_EQ(left.join(u' ').toStdString(), c.left);
        EXPECT_EQ(wantsCommandLine(left), *c.left != '\0');
    }
}
