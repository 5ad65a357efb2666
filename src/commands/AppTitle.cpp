/*
 * Holds the process-wide dialog title. It starts as the product name and is replaced by the
 * derived title when setAppTitle runs.
 */
#include "commands/AppTitle.h"

namespace quorvane {

namespace {
QString& currentTitle()
{
    static QString title = kProductName;
    return title;
}
} // namespace

QString appTitle()
{
    return currentTitle();
}

QString titleForProductName(const QString& productName)
{
    QString title = productName;
    if (!title.contains(QLatin1Char(' ')))
        return title;
    // For example, "Quorvane Desktop Suite" becomes "Quorvane Desktop". One word always goes; more
    // go only while the title is over 40 characters.
    do {
        const qsizetype space = title.lastIndexOf(QLatin1Char(' '));
        if (space < 0)
            break;
        title.truncate(space);
    } while (title.size() > 40);
    return title;
}

void setAppTitle()
{
    currentTitle() = titleForProductName(kProductName);
}

} // namespace quorvane
