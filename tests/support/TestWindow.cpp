#include "support/TestWindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace quorvane::test {

namespace {
QString makeRoot(QTemporaryDir& dir)
{
    EXPECT_TRUE(dir.isValid());
    QDir(dir.path()).mkpath(QStringLiteral("program"));
    QDir(dir.path()).mkpath(QStringLiteral("config"));
    QDir(dir.path()).mkpath(QStringLiteral("scratch"));
    return dir.path() + QStringLiteral("/program");
}

void copyRecursively(const QString& from, const QString& to)
{
    QFileInfo info(from);
    if (info.isDir()) {
        QDir().mkpath(to);
        for (const QString& name :
             QDir(from).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            copyRecursively(from + QLatin1Char('/') + name, to + QLatin1Char('/') + name);
    } else {
        QFile::remove(to);
        ASSERT_TRUE(QFile::copy(from, to)) << from.toStdString();
    }
}
} // namespace

TestWindow::TestWindow() : settings(QString()), m_programFolder(makeRoot(m_root))
{
    settings = SettingsStore(settingsFile());
}

void TestWindow::installProgramFile(const QString& name)
{
    copyRecursively(QStringLiteral(QUORVANE_RESOURCE_DIR "/") + name,
                    m_programFolder + QLatin1Char('/') + name);
}

void TestWindow::writeProgramFile(const QString& relativePath, const QByteArray& bytes)
{
    writeFile(m_programFolder + QLatin1Char('/') + relativePath, bytes);
}

MainWindow& TestWindow::create(WordAutomation* word)
{
    m_form =
        std::make_unique<MainWindow>(AppServices{dialogs, settings, word ? word : &office, m_programFolder});
    return *m_form;
}

MainWindow& TestWindow::load(WordAutomation* word)
{
    create(word);
    EXPECT_TRUE(m_form->startUp());
    return *m_form;
}

QStringList numberedPaths(int count)
{
    QStringList result;
    for (int i = 1; i <= count; ++i)
        result << QStringLiteral("/texts/%1.txt").arg(i);
    return result;
}

QString writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
    return path;
}

ReportLine parseReport(const QString& reportText)
{
    static const QRegularExpression pattern(
        QStringLiteral("^(.*)\r\n(in .* )at line (\\d+)\r\rPlease email screenshot of this message to .+$"),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = pattern.match(reportText);
    if (!match.hasMatch())
        return {};
    return {match.captured(1), match.captured(2), match.captured(3).toInt()};
}

} // namespace quorvane::test
