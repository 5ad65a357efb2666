/*
 * Converts between the bytes of paths on disk and the text the program carries, keeping each byte
 * that is not UTF-8 as an escaped lone surrogate. Alongside this it does string work on paths.
 * decodePath and encodeEscaped are the two directions of the round trip. readablePath turns
 * escapes into display characters. absolutePath is the only function that consults the system, for
 * the current folder.
 */
#include "platform/NativePath.h"

#include "platform/TextDecoding.h"

#include <QDir>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace quorvane::fs {

QString decodePath(const char* bytes, qsizetype size)
{
    // Each input byte yields at most one UTF-16 unit (a four-byte sequence gives a pair), so
    // `size` units always suffice; the text is then cut to what was written.
    QString text(size, Qt::Uninitialized);
    const text::DecodeStep step =
        text::decodeUtf8(reinterpret_cast<const uchar*>(bytes), size, true,
                         reinterpret_cast<char16_t*>(text.data()), size, text::StrayBytes::Escaped);
    text.truncate(step.written);
    return text;
}

QString decodePath(const QByteArray& bytes)
{
    return decodePath(bytes.constData(), bytes.size());
}

namespace {

// The bytes of the path; false when it holds a lone surrogate that stands for no byte.
bool encodeEscaped(const QString& path, QByteArray* native)
{
    const char16_t* units = reinterpret_cast<const char16_t*>(path.constData());
    const qsizetype size = path.size();
    // plainFrom is where the run not yet converted begins; runs without stray surrogates are
    // converted by one toUtf8 call each.
    qsizetype plainFrom = 0;
    bool faithful = true;
    native->clear();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = units[i];
        if (!QChar::isSurrogate(unit))
            continue;
        // A well-formed pair stays inside the plain run.
        if (QChar::isHighSurrogate(unit) && i + 1 < size && QChar::isLowSurrogate(units[i + 1])) {
            ++i; // a pair: a character like any other
            continue;
        }
        // Flush the run before the surrogate, so the bytes keep their order.
        native->append(QStringView(units + plainFrom, i - plainFrom).toUtf8());
        if (text::isEscapedByte(unit)) {
            // The unit's offset from kEscapedByte is the byte it was read from.
            native->append(char(unit - text::kEscapedByte));
        } else {
            // A surrogate that stands for no byte becomes "?", and the result is marked false.
            native->append('?');
            faithful = false;
        }
        plainFrom = i + 1;
    }
    // No lone surrogate was met: the whole path is converted at once.
    if (plainFrom == 0)
        *native = path.toUtf8();
    else
        native->append(QStringView(units + plainFrom, size - plainFrom).toUtf8());
    return faithful;
}

} // namespace

bool toNativePath(const QString& path, QByteArray* native)
{
    if (path.isEmpty() || path.contains(QChar(u'\0')))
        return false;
    return encodeEscaped(path, native);
}

QByteArray encodePath(const QString& path)
{
    QByteArray native;
    // The faithful flag is ignored here, so any "?" stays in the bytes.
    encodeEscaped(path, &native);
    return native;
}

QString readablePath(const QString& path)
{
    QString readable = path;
    for (QChar& c : readable) {
        if (text::isEscapedByte(c.unicode()))
            c = QChar(text::windows1252ToUnicode(uchar(c.unicode() - text::kEscapedByte)));
    }
    return readable;
}

QString absolutePath(const QString& path)
{
    if (path.startsWith(u'/'))
        return QDir::cleanPath(path);
    QString current;
    // getcwd with a null buffer allocates the name; decoding it with decodePath keeps stray bytes
    // of the current folder escaped. QDir::currentPath is the fallback when getcwd fails.
    if (char* folder = ::getcwd(nullptr, 0)) {
        current = decodePath(folder, qsizetype(std::strlen(folder)));
        std::free(folder);
    } else {
        current = QDir::currentPath();
    }
    return QDir::cleanPath(current + u'/' + path);
}

QString folderOf(const QString& absolute)
{
    const qsizetype slash = absolute.lastIndexOf(u'/');
    // No slash, or only the leading one, gives "/": "/a" has its slash at 0.
    return slash <= 0 ? QStringLiteral("/") : absolute.left(slash);
}

QString withoutTrailingSeparators(const QString& path)
{
    qsizetype end = path.size();
    while (end > 0 && path.at(end - 1) == u'/')
        --end;
    // Only separators: "///" gives "/", while "" stays "".
    if (end == 0)
        return path.isEmpty() ? path : QStringLiteral("/");
    return path.left(end);
}

QString lastName(const QString& path)
{
    const QString trimmed = withoutTrailingSeparators(path);
    if (trimmed == u"/")
        return QString();
    const qsizetype slash = trimmed.lastIndexOf(u'/');
    return slash < 0 ? trimmed : trimmed.mid(slash + 1);
}

QString collapseSeparators(const QString& path)
{
    QString result;
    result.reserve(path.size());
    for (qsizetype i = 0; i < path.size(); ++i) {
        result.append(path.at(i));
        // The skipped separator is not looked at again, so "a///b" keeps two.
        if (path.at(i) == QLatin1Char('/') && i + 1 < path.size() && path.at(i + 1) == QLatin1Char('/'))
            ++i;
    }
    return result;
}

} // namespace quorvane::fs
