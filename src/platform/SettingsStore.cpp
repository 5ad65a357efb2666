#include "platform/SettingsStore.h"

#include "platform/Failure.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace quorvane {

namespace {
const QString kApplication = QStringLiteral("Tavistrel");
const QString kSection = QStringLiteral("Quorvane");

QString statusText(QSettings::Status status, const QString& file)
{
    if (status == QSettings::FormatError)
        return QStringLiteral("The settings file %1 is not a valid settings file").arg(file);
    return QStringLiteral("The settings file %1 cannot be written").arg(file);
}

// True when the file is there but is not a valid settings file. Qt reads a file's sections only when
// they are first used, so every key is asked for: only then is a fault anywhere in the file seen.
bool notASettingsFile(QSettings& settings)
{
    if (settings.status() != QSettings::FormatError)
        (void)settings.allKeys();
    return settings.status() == QSettings::FormatError;
}
} // namespace

SettingsStore::SettingsStore() : m_file(defaultFileName()) {}

SettingsStore::SettingsStore(const QString& iniFile) : m_file(iniFile) {}

QString SettingsStore::defaultFileName()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, kApplication, kApplication).fileName();
}

QString SettingsStore::read(const QString& key, const QString& fallback) const
{
    QFileInfo info(m_file);
    if (info.exists() && !info.isReadable())
        throw Failure(QStringLiteral("The settings file %1 cannot be read").arg(m_file),
                      Failure::Kind::PermissionDenied);
    QSettings settings(m_file, QSettings::IniFormat);
    if (notASettingsFile(settings))
        setAside();
    const QVariant value = settings.value(kSection + QLatin1Char('/') + key);
    if (!value.isValid())
        return fallback;
    // A hand-edited value with unquoted commas reads back as a list: give it back as it stands.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

void SettingsStore::write(const QString& key, const QString& value)
{
    QSettings settings(m_file, QSettings::IniFormat);
    // Writing through a file that could not be read would turn what it holds into keys and sections
    // of its own and lose the file's bytes.
    if (notASettingsFile(settings))
        setAside();
    if (!settings.isWritable())
        throw Failure(statusText(QSettings::AccessError, m_file), Failure::Kind::PermissionDenied);
    settings.setValue(kSection + QLatin1Char('/') + key, value);
    settings.sync();
    if (settings.status() != QSettings::NoError)
        throw Failure(statusText(settings.status(), m_file));
}

void SettingsStore::setAside() const
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString kept = m_file + QStringLiteral(".corrupt-") + stamp;
    for (int n = 2; QFileInfo::exists(kept); ++n)
        kept = m_file + QStringLiteral(".corrupt-%1-%2").arg(stamp).arg(n);
    if (!QFile::rename(m_file, kept))
        throw Failure(statusText(QSettings::FormatError, m_file));
    throw Failure(QStringLiteral("The settings file %1 could not be read. It is kept beside as %2, and a "
                                 "fresh settings file is started.")
                      .arg(m_file, QFileInfo(kept).fileName()));
}

} // namespace quorvane
