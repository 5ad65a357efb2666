#include "platform/SettingsStore.h"

#include "platform/Failure.h"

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
    if (settings.status() == QSettings::FormatError)
        throw Failure(statusText(QSettings::FormatError, m_file));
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
    if (settings.status() == QSettings::FormatError)
        throw Failure(statusText(QSettings::FormatError, m_file));
    if (!settings.isWritable())
        throw Failure(statusText(QSettings::AccessError, m_file), Failure::Kind::PermissionDenied);
    settings.setValue(kSection + QLatin1Char('/') + key, value);
    settings.sync();
    if (settings.status() != QSettings::NoError)
        throw Failure(statusText(settings.status(), m_file));
}

} // namespace quorvane
