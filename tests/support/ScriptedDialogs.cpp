#include "support/ScriptedDialogs.h"

namespace quorvane::test {

Dialogs::Answer ScriptedDialogs::messageBox(const QString& text, const QString& title, Buttons buttons,
                                            Icon icon)
{
    Shown shown{Shown::Kind::Message, text, title, buttons, icon, {}, {}};
    m_shown.append(shown);
    if (m_onMessage)
        m_onMessage(shown);
    if (buttons == Buttons::Ok)
        return Answer::Ok;
    if (m_answers.empty())
        return Answer::No;
    const Answer answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

QString ScriptedDialogs::inputBox(const QString& prompt, const QString& title, const QString& proposed)
{
    m_shown.append({Shown::Kind::Input, prompt, title, Buttons::Ok, Icon::None, proposed, {}});
    if (m_inputs.empty())
        return QString();
    const QString answer = m_inputs.front();
    m_inputs.pop_front();
    return answer;
}

QStringList ScriptedDialogs::openFiles(const QString& title, const QStringList& filters)
{
    m_shown.append({Shown::Kind::OpenFiles, title, {}, Buttons::Ok, Icon::None, {}, filters});
    if (m_files.empty())
        return {};
    const QStringList files = m_files.front();
    m_files.pop_front();
    return files;
}

QString ScriptedDialogs::browseForFolder(const QString& title, const QString& startFolder)
{
    m_shown.append({Shown::Kind::BrowseFolder, title, {}, Buttons::Ok, Icon::None, startFolder, {}});
    if (m_folders.empty())
        return QString();
    const QString folder = m_folders.front();
    m_folders.pop_front();
    return folder;
}

bool ScriptedDialogs::openFolder(const QString& path)
{
    m_shown.append({Shown::Kind::OpenFolder, path, {}, Buttons::Ok, Icon::None, {}, {}});
    return true;
}

QList<ScriptedDialogs::Shown> ScriptedDialogs::errorReports() const
{
    QList<Shown> reports;
    for (const Shown& s : m_shown)
        if (s.kind == Shown::Kind::Message && s.title == QLatin1String("Application Error"))
            reports.append(s);
    return reports;
}

QList<ScriptedDialogs::Shown> ScriptedDialogs::messages() const
{
    QList<Shown> result;
    for (const Shown& s : m_shown)
        if (s.kind == Shown::Kind::Message && s.title != QLatin1String("Application Error"))
            result.append(s);
    return result;
}

} // namespace quorvane::test
