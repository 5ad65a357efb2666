#include "platform/NativePath.h"

#include <QFile>

namespace quorvane::fs {

bool toNativePath(const QString& path, QByteArray* native)
{
    if (path.isEmpty() || path.contains(QChar(u'\0')))
        return false;
    *native = QFile::encodeName(path);
    return true;
}

QString withoutTrailingSeparators(const QString& path)
{
    qsizetype end = path.size();
    while (end > 0 && path.at(end - 1) == u'/')
        --end;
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
        if (path.at(i) == QLatin1Char('/') && i + 1 < path.size() && path.at(i + 1) == QLatin1Char('/'))
            ++i;
    }
    return result;
}

} // namespace quorvane::fs
