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
    //
    // A file that is there but is not a valid settings file (damaged, or something else altogether)
    // is never written through: the first read or write that meets it moves it aside, unchanged, to
    // "<file>.corrupt-<yyyyMMdd-HHmmss>" and throws a Failure that names the kept copy; the next write
    // starts a fresh file. When it cannot be moved, it stays as it is and every access fails.
    QString read(const QString& key, const QString& fallback) const;
    // Stores the text, replacing an earlier value. Throws Failure when the store refuses the write;
    // the earlier value then stays in place.
    void write(const QString& key, const QString& value);

    static QString defaultFileName();

private:
    [[noreturn]] void setAside() const;

    QString m_file;
};

} // namespace quorvane
