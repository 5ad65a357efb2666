#pragma once

#include <QString>

namespace quorvane::cli {

// A folder for the command line's office that no other run of the program uses while this object
// lives: the first of ROOT/1, ROOT/2, ... whose lock file (ROOT/N.lock) this process can take. Runs
// one after the other reuse the same folder, so the office's profile there is kept warm; runs at
// the same time each get a folder of their own, so no run ever reaches another's office. The lock
// goes with the process, also when it is killed.
class PrivateProfile
{
public:
    // Takes the first free folder under `root` (created when missing). Throws Failure when the
    // folders cannot be made or every one of them is taken.
    explicit PrivateProfile(const QString& root);
    ~PrivateProfile();
    PrivateProfile(const PrivateProfile&) = delete;
    PrivateProfile& operator=(const PrivateProfile&) = delete;

    // The folder taken; the office's profile goes in its "profile" sub-folder, its output beside.
    const QString& folder() const { return m_folder; }
    QString profileFolder() const;
    // Where the run notes what it leaves beside its output while it works.
    QString leftoversNote() const;
    // Ends the offices still running on the profile: an earlier run that held the folder left them
    // (it was killed before it could end them), and a start on the profile would join them. Waits a
    // few seconds at most for them to be gone. Never throws.
    void endLeftOverOffices() const noexcept;

    // How many folders may be in use at once.
    static constexpr int kMaxFolders = 64;

private:
    QString m_folder;
    int m_lock = -1;
};

} // namespace quorvane::cli
