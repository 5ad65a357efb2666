#pragma once

#include <QString>
#include <QStringList>

namespace quorvane {

// Every modal box and dialog the program shows goes through this one interface, so that tests can
// answer them (tests/support/ScriptedDialogs) and nothing ever blocks on a modal window there.
class Dialogs
{
public:
    enum class Buttons { Ok, YesNo };
    enum class Icon { None, Warning };
    enum class Answer { Ok, Yes, No };

    virtual ~Dialogs() = default;

    // A message box; waits until the user answers. Closing a Yes/No box without choosing answers No.
    virtual Answer messageBox(const QString& text, const QString& title, Buttons buttons, Icon icon) = 0;

    // The text-input box (one field, OK and Cancel). Cancel gives the empty text.
    virtual QString inputBox(const QString& prompt, const QString& title, const QString& proposed) = 0;

    // The open-file dialog with multi-selection. Gives the full paths in the dialog's order, or an
    // empty list on cancel. `filters` are Qt name filters, the first one preselected.
    virtual QStringList openFiles(const QString& title, const QStringList& filters) = 0;

    // The folder chooser: folders only, opening at `startFolder`. Gives the chosen folder's path
    // without a trailing separator ("/" stays "/"), or the empty text on cancel.
    virtual QString browseForFolder(const QString& title, const QString& startFolder) = 0;

    // Shows a folder in the desktop's file manager. False when the desktop could not do it.
    virtual bool openFolder(const QString& path) = 0;
};

} // namespace quorvane
