/*
 * Applies an optional style-sheet skin to a window. A directory listing decides whether the skin
 * file is there. The window's palette is recoloured next, and the file is then read with a size
 * cap, checked and set. The check decodes the sheet as UTF-8 and rejects an empty sheet or one
 * with a NUL character. It then tries the sheet on a throwaway widget while a temporary Qt message
 * handler collects parse warnings; the earlier handler is put back before the result is judged.
 */
#include "window/Skin.h"

#include "platform/Failure.h"
#include "platform/FileSystem.h"
#include "platform/SmallFile.h"

#include <QStringDecoder>
#include <QWidget>

namespace quorvane {

namespace {
// Read limit passed to readSmallFile: 1,048,576 bytes.
constexpr qint64 kMaxSkinSize = 1024 * 1024;

// Qt reports a style sheet it cannot parse only as a warning; collect those while checking one.
QStringList* g_parseWarnings = nullptr;
QtMessageHandler g_previousHandler = nullptr;

// Only messages containing "Could not parse" are collected, and only while a check is under way;
// every other message goes on to the handler that was installed before, so ordinary logging
// continues.
void collectParseWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (g_parseWarnings && message.contains(QLatin1String("Could not parse"))) {
        g_parseWarnings->append(message);
        return;
    }
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}
} // namespace

void checkStyleSheet(const QByteArray& sheet, const QString& fileName)
{
    auto invalid = [&] {
        return Failure(QStringLiteral("The skin file %1 is not a valid style sheet").arg(fileName));
    };
    // A sheet of only whitespace counts as invalid too.
    if (sheet.trimmed().isEmpty())
        throw invalid();
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(sheet);
    // The decoder flags bytes that are not valid UTF-8.
    if (decoder.hasError() || text.contains(QChar(0)))
        throw invalid();

    QStringList warnings;
    g_parseWarnings = &warnings;
    // qInstallMessageHandler returns the handler it replaces, which is kept both for forwarding
    // and for reinstalling below.
    g_previousHandler = qInstallMessageHandler(collectParseWarnings);
    {
        // Polishing makes Qt parse the sheet now, while the collector is installed; the probe is
        // destroyed before the old handler returns.
        QWidget probe;
        probe.setStyleSheet(text);
        probe.ensurePolished();
    }
    qInstallMessageHandler(g_previousHandler);
    g_parseWarnings = nullptr;
    if (!warnings.isEmpty())
        throw invalid();
}

void ApplySkin(QWidget& window, const QString& programFolder)
{
    const QString folder = programFolder + QStringLiteral("/x");
    // A listing with default attributes: a hidden or system skin file counts as absent.
    if (fs::findFiles(folder, QStringLiteral("o.cjs"), 0).isEmpty())
        return;
    const QString path = folder + QStringLiteral("/o.cjs");

    QPalette palette = window.palette();
    // The palette changes before the read and the check, which may throw.
    palette.setColor(QPalette::Window, palette.color(QPalette::Button));
    palette.setColor(QPalette::WindowText, palette.color(QPalette::ButtonText));
    window.setPalette(palette);

    const QByteArray sheet = readSmallFile(path, kMaxSkinSize);
    checkStyleSheet(sheet, path);
    // The window gets the same bytes that passed the check.
    window.setStyleSheet(QString::fromUtf8(sheet));
}

} // namespace quorvane
