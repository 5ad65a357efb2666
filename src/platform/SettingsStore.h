#pragma once

#include <QString>

namespace quorvane {

// The per-user store of named text values: application "Tavistrel" (the INI file), section
// "Quorvane" (the INI group), one key per value. Nothing is cached: every read goes to the file,
// every write reaches it at once.
class SettingsStore
{
public:
    // The user's own store under $XDG_CONFIG_HOME (normally ~/.config/Tavistrel/Tavistrel.ini).
    SettingsStore();
    // A store kept in the given INI file (tests point it at a temporary folder).
    explicit SettingsStore(const QString& iniFile);

    const QString& fileName() const { return m_file; }

    // The stored text, or `fallback` when the key (or the file, or the section) is absent. Throws
    // Failure when the store exists but cannot be read.
    QString read(const QString& key, const QString& fallback) const;
    // Stores the text, replacing an earlier value. Throws Failure when the store refuses the write;
    // the earlier value then stays in place.
    void write(const QString& key, const QString& value);

    static QString defaultFileName();

private:
    QString m_file;
};

} // namespace quorvane
