#pragma once

#include "commands/ListViewPort.h"
#include "platform/Dialogs.h"

#include <QString>
#include <QStringList>
#include <cstdio>

namespace quorvane::bench {

// Answers every box at once, as a user who always goes on would: Yes to questions, OK to the rest.
// Error reports are counted and printed to stderr.
class AnsweringDialogs : public Dialogs
{
public:
    int errorReports = 0;

    Answer messageBox(const QString& text, const QString& title, Buttons buttons, Icon) override
    {
        if (title == QLatin1String("Application Error")) {
            ++errorReports;
            std::fprintf(stderr, "report: %s\n", qPrintable(text));
        }
        return buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok;
    }
    QString inputBox(const QString&, const QString&, const QString&) override { return {}; }
    QStringList openFiles(const QString&, const QStringList&) override { return {}; }
    QString browseForFolder(const QString&, const QString&) override { return {}; }
    bool openFolder(const QString&) override { return true; }
};

// A list without a view: scrolling and focus go nowhere.
class NoView : public ListViewPort
{
public:
    void ensureVisible(int) override {}
    void giveFocus() override {}
    void setColumnWidthTwips(int, int) override {}
};

} // namespace quorvane::bench
