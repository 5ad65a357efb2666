#pragma once

#include "platform/SettingsStore.h"
#include "support/OfficeDouble.h"
#include "support/ScriptedDialogs.h"
#include "window/MainWindow.h"

#include <QTemporaryDir>
#include <memory>

namespace quorvane::test {

// A main window for a test: its own program folder and settings file in a temporary folder, and
// scripted dialogs. Nothing of the real user's is touched.
class TestWindow
{
public:
    TestWindow();

    const QString& programFolder() const { return m_programFolder; }
    QString settingsFile() const { return m_root.path() + QStringLiteral("/config/Tavistrel.ini"); }
    QString scratch() const { return m_root.path() + QStringLiteral("/scratch"); }

    // Puts a copy of one of the program's own files (HAND-M.CUR, drag.ico, Samples) beside the program.
    void installProgramFile(const QString& name);
    // Writes a file beside the program.
    void writeProgramFile(const QString& relativePath, const QByteArray& bytes);

    // Builds the window (not yet loaded or shown). Without an office of the test's own, the window
    // gets `office`, a double that starts and quits without a real office.
    MainWindow& create(WordAutomation* word = nullptr);
    // Builds the window and runs its start-up.
    MainWindow& load(WordAutomation* word = nullptr);

    MainWindow& form() { return *m_form; }
    ScriptedDialogs dialogs;
    SettingsStore settings;
    OfficeDouble office;

private:
    QTemporaryDir m_root;
    QString m_programFolder;
    std::unique_ptr<MainWindow> m_form;
};

// "/texts/1.txt" … "/texts/<count>.txt": list items for tests that only move or remove them.
QStringList numberedPaths(int count);

// Writes a file (creating its folders) and returns its path.
QString writeFile(const QString& path, const QByteArray& bytes);

// The location text and step number quoted by an error report.
struct ReportLine
{
    QString description;
    QString location;
    int step = -1;
};
ReportLine parseReport(const QString& reportText);

} // namespace quorvane::test
