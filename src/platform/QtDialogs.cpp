/*
 * Implements the Dialogs calls with Qt's standard dialogs, each parented to m_owner. Qt results
 * are mapped to the program's Answer, and a cancelled text or path dialog returns an empty string.
 */
#include "platform/QtDialogs.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QUrl>

namespace quorvane {

Dialogs::Answer QtDialogs::messageBox(const QString& text, const QString& title, Buttons buttons, Icon icon)
{
    QMessageBox box(icon == Icon::Warning ? QMessageBox::Warning : QMessageBox::NoIcon, title, text,
                    buttons == Buttons::YesNo ? (QMessageBox::Yes | QMessageBox::No) : QMessageBox::Ok,
                    m_owner);
    // Escape or closing the box counts as No.
    if (buttons == Buttons::YesNo)
        box.setEscapeButton(QMessageBox::No);
    const int result = box.exec();
    // An Ok box answers Ok however it was closed.
    if (buttons == Buttons::Ok)
        return Answer::Ok;
    return result == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

QString QtDialogs::inputBox(const QString& prompt, const QString& title, const QString& proposed)
{
    bool ok = false;
    const QString answer = QInputDialog::getText(m_owner, title, prompt, QLineEdit::Normal, proposed, &ok);
    // A cancel gives a null string; accepting an empty field gives an empty one.
    return ok ? answer : QString();
}

QStringList QtDialogs::openFiles(const QString& title, const QStringList& filters)
{
    // ";;" is the separator QFileDialog expects between filters.
    return QFileDialog::getOpenFileNames(m_owner, title, QString(), filters.join(QStringLiteral(";;")));
}

QString QtDialogs::browseForFolder(const QString& title, const QString& startFolder)
{
    const QString chosen =
        QFileDialog::getExistingDirectory(m_owner, title, startFolder, QFileDialog::ShowDirsOnly);
    if (chosen.isEmpty())
        return QString();
    QString path = QDir::cleanPath(chosen);
    // The size check keeps the root "/" as it is.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

bool QtDialogs::openFolder(const QString& path)
{
    // Returns whether the desktop services accepted the request to open the folder.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace quorvane
