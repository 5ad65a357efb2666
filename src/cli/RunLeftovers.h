#pragma once

#include <QList>
#include <QString>
#include <sys/types.h>

namespace quorvane::cli {

// What a run leaves beside its output while it works: the file the document is stored into first
// (made at the run's start), and while the office stores into it, the office's own files for it: its
// lock file (".~lock.NAME#") and its temporary files ("lu<office process id>....tmp"). Noted in a
// file of the run's profile folder, so that what a run ended outright leaves behind is removed by the
// next run that takes the folder; only files that are provably the ended run's are removed: the very
// file it made (same path, device and inode), and the office's files named after that file or after
// an office process of the run that no longer runs.
class RunLeftovers
{
public:
    // `noteFile`: where the note is kept; `officeProfile`: the profile the run's office runs on.
    RunLeftovers(QString noteFile, QString officeProfile);

    // Removes what the run that held the profile folder before left behind, as its note tells, and
    // drops the note. Only while holding the folder (no run that could still work on the files does).
    // Never throws.
    void removeEndedRunsFiles() noexcept;
    // Notes the file beside the output that this run has just made. Never throws.
    void noteTemporary(const QString& path) noexcept;
    // Notes the run's office processes (those on the profile) as storing into the noted file. Never
    // throws.
    void noteStoringOffice() noexcept;
    // Removes the office's own files for the noted file once the office no longer stores into it
    // (waiting a moment for processes of it that were killed to be gone). Never throws.
    void removeOfficeFiles() noexcept;
    // Drops the note: the noted file is in place or removed. Never throws.
    void forget() noexcept;
    // A place in the run's own folder where the office may store a document called `name` (the next
    // run that takes the folder removes what is left there).
    QString spareFile(const QString& name) const;

private:
    struct Note
    {
        QByteArray temporary; // as the system names it
        dev_t device = 0;
        ino_t inode = 0;
        QList<pid_t> offices;
    };
    void write() noexcept;
    static void removeOfficeFiles(const Note& note) noexcept;

    QString m_noteFile;
    QString m_officeProfile;
    Note m_note;
};

} // namespace quorvane::cli
