#pragma once

#include "platform/Dialogs.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>

namespace quorvane::test {

// A stand-in for the real dialogs: every box and dialog is recorded, and answered from what the
// test queued (or with the plain default: OK, No, Cancel) without ever showing a window.
class ScriptedDialogs : public Dialogs
{
public:
    struct Shown
    {
        enum class Kind { Message, Input, OpenFiles, BrowseFolder, OpenFolder } kind;
        QString text;  // message text, input prompt, dialog title, or folder opened
        QString title; // box title (message and input boxes)
        Buttons buttons = Buttons::Ok;
        Icon icon = Icon::None;
        QString proposed;    // input box proposal, folder dialog start folder
        QStringList filters; // open-file dialog filters
    };

    Answer messageBox(const QString& text, const QString& title, Buttons buttons, Icon icon) override;
    QString inputBox(const QString& prompt, const QString& title, const QString& proposed) override;
    QStringList openFiles(const QString& title, const QStringList& filters) override;
    QString browseForFolder(const QString& title, const QString& startFolder) override;
    bool openFolder(const QString& path) override;

    void queueAnswer(Answer answer) { m_answers.push_back(answer); }
    void queueInput(const QString& text) { m_inputs.push_back(text); }
    void queueFiles(const QStringList& files) { m_files.push_back(files); }
    void queueFolder(const QString& folder) { m_folders.push_back(folder); }
    // Runs while a message box is "open" (to act from inside a modal wait).
    void onMessage(std::function<void(const Shown&)> hook) { m_onMessage = std::move(hook); }

    const QList<Shown>& shown() const { return m_shown; }
    // Only the "Application Error" reports, in order.
    QList<Shown> errorReports() const;
    // Every message box that is not an error report.
    QList<Shown> messages() const;
    void clear() { m_shown.clear(); }

private:
    QList<Shown> m_shown;
    std::deque<Answer> m_answers;
    std::deque<QString> m_inputs;
    std::deque<QStringList> m_files;
    std::deque<QString> m_folders;
    std::function<void(const Shown&)> m_onMessage;
};

} // namespace quorvane::test
