#pragma once

#include "platform/Dialogs.h"

#include <QPointer>
#include <QWidget>

namespace quorvane {

// The real dialogs: Qt's message box, input box and file dialogs, owned by the main window.
class QtDialogs : public Dialogs
{
public:
    void setOwner(QWidget* owner) { m_owner = owner; }

    Answer messageBox(const QString& text, const QString& title, Buttons buttons, Icon icon) override;
    QString inputBox(const QString& prompt, const QString& title, const QString& proposed) override;
    QStringList openFiles(const QString& title, const QStringList& filters) override;
    QString browseForFolder(const QString& title, const QString& startFolder) override;
    bool openFolder(const QString& path) override;

private:
    QPointer<QWidget> m_owner;
};

} // namespace quorvane
