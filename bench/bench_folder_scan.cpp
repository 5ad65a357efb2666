// Speed of "Add All Text File(s) In Folder" with the answer "*" on a large tree.
//
// Times, in one run and on the same tree, the program's whole gather-list-filter pass (gathering the
// folders, listing each one's files, the per-file filter, and appending the items to the list that
// the main window's view shows) against `find DIR -type f`. Each is run several times, alternately,
// after one warm-up run of each; the best time of each counts. Also shows the pass in its parts, how
// many insertions the view saw, the floor: a walk that reads each folder once and the stored
// attributes of each regular file once, which any pass honouring them must do at least (on one
// thread, and shared by two threads as the pass shares its reading with a second thread), the floor
// in the command's own order of work (every folder gathered, with its lookups, before any folder's
// files are listed and tested; names as text in their order), on one thread and on two, and last
// the pass with every extended attribute read by its whole path, as where the system cannot read
// them relative to a folder (the system is made to refuse that call for the rest of the run).
// Prints "name: value" lines; the ratio of the pass against find comes last.
//
// Usage: bench_folder_scan TREE [RUNS]
//   TREE: a folder tree to scan, for instance one made by bench/folder_scan.sh (100,000 files in
//   about 10,000 folders). Nothing in it is changed.

#include "commands/CommandContext.h"
#include "commands/FileList.h"
#include "filelist/AddAllCommand.h"
#include "filelist/PendingItems.h"
#include "folderscan/AddFolder.h"
#include "platform/Dialogs.h"
#include "platform/DosAttributes.h"
#include "platform/FolderReader.h"
#include "platform/NameOrder.h"
#include "platform/SettingsStore.h"
#include "window/MainWindow.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <iterator>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <numeric>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// Answers the command's two questions: "*", then the tree.
class Answers : public quorvane::Dialogs
{
public:
    explicit Answers(QString folder) : m_folder(std::move(folder)) {}
    // The start-up's message that no word processor is there is of no concern here.
    Answer messageBox(const QString&, const QString&, Buttons, Icon) override { return Answer::Ok; }
    QString inputBox(const QString&, const QString&, const QString&) override { return QStringLiteral("*"); }
    QStringList openFiles(const QString&, const QStringList&) override { return {}; }
    QString browseForFolder(const QString&, const QString&) override { return m_folder; }
    bool openFolder(const QString&) override { return false; }

private:
    QString m_folder;
};

// Runs `find TREE -type f` with its output thrown away; the seconds it took, or -1.
double timeFind(const QByteArray& tree)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const char* argv[] = {"find", tree.constData(), "-type", "f", nullptr};
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "find", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

int countFind(const QByteArray& tree)
{
    const QByteArray command = "find '" + tree + "' -type f | wc -l";
    FILE* pipe = ::popen(command.constData(), "r");
    int count = -1;
    if (pipe) {
        if (std::fscanf(pipe, "%d", &count) != 1)
            count = -1;
        ::pclose(pipe);
    }
    return count;
}

// Hands each entry of the folder open as `folder` but "." and ".." to `visit`: of them, only those
// whose position in its listing leaves `part` when divided by `parts`.
template <typename Visit> void forEachEntry(int folder, int part, int parts, Visit visit)
{
    char buffer[32768];
    int position = 0;
    for (;;) {
        const ssize_t got = ::getdents64(folder, buffer, sizeof buffer);
        if (got <= 0)
            return;
        for (ssize_t at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
            at += entry->d_reclen;
            const char* name = entry->d_name;
            if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
                continue;
            if (position++ % parts == part)
                visit(entry);
        }
    }
}

// The least any pass that honours the Windows attributes kept in extended attributes can do: a
// walk of the tree that reads each folder once, as find does, and asks for the stored attributes of
// every regular file once, the way the pass does. Walks the folder open as `folder` (its path in
// `path`), counting its regular files in *files; of its own entries only those whose position in
// its listing leaves `part` when divided by `parts` (everything beneath them is walked whole).
void floorWalk(int folder, QByteArray& path, int* files, int part = 0, int parts = 1)
{
    forEachEntry(folder, part, parts, [&](const dirent64* entry) {
        const char* name = entry->d_name;
        const qsizetype length = path.size();
        path.append('/').append(name);
        if (entry->d_type == DT_DIR) {
            const int inner = ::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (inner >= 0) {
                floorWalk(inner, path, files);
                ::close(inner);
            }
        } else if (entry->d_type == DT_REG) {
            ++*files;
            quorvane::fs::storedDosAttributesAt(quorvane::fs::EntryAt{folder, name, path.constData()}, 0,
                                                false, nullptr);
        }
        path.truncate(length);
    });
}

// The floor walk over the tree by `threads` threads at once, each taking its share of the tree's
// own entries; the seconds it took. *files counts the regular files.
double timeFloorWalk(const QByteArray& tree, int threads, int* files)
{
    std::vector<int> counts(std::size_t(threads), 0);
    std::vector<std::thread> walkers;
    QElapsedTimer timer;
    timer.start();
    for (int part = 0; part < threads; ++part)
        walkers.emplace_back([&, part] {
            const int top = ::open(tree.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (top < 0)
                return;
            QByteArray path = tree;
            floorWalk(top, path, &counts[std::size_t(part)], part, threads);
            ::close(top);
        });
    for (std::thread& walker : walkers)
        walker.join();
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    *files = std::accumulate(counts.begin(), counts.end(), 0);
    return seconds;
}

// The least a pass in the command's own order of work can do: first a gathering walk that reads each
// folder once and looks up each sub-folder (its identity, for links that lead back, and its stored
// attributes, for the expandable test: here on the sub-folder opened for its own reading), the
// sub-folders' names made text in NTFS order; then, once every folder is known, each folder opened
// again (its files must be tested as they are then, and whether it changed since is read from the
// open folder; here relative to its parent, opened again on the way down) and every regular file's
// stored attributes read, the files' names made text in NTFS order and joined to their folder's
// path. What it leaves out that the pass does: the wildcard and name filters, the chain of folders
// for each folder, the mount table, the list and its view, and any hand-over between the threads.
struct GatheredFolder
{
    QString path;                        // ends with "/"
    QByteArray native;                   // without the trailing separator
    QByteArray name;                     // its name in its parent; the whole path for the top folder
    QByteArray files;                    // the names of its other entries, each followed by a NUL
    std::vector<std::size_t> subFolders; // their positions in the gathered folders
};

// The gathering walk of the folder open as `folder`, gathered[at]: appends everything beneath it to
// `gathered`. Of the folder's own entries, only those whose position in its listing leaves `part`
// when divided by `parts`.
void gatheringWalk(int folder, std::vector<GatheredFolder>& gathered, std::size_t at, int part = 0,
                   int parts = 1)
{
    struct SubFolder
    {
        QString name;
        QByteArray raw;
        int open;
    };
    std::vector<SubFolder> subFolders;
    forEachEntry(folder, part, parts, [&](const dirent64* entry) {
        const char* name = entry->d_name;
        if (entry->d_type != DT_DIR) {
            gathered[at].files.append(name, qsizetype(std::strlen(name)) + 1);
            return;
        }
        const int inner = ::openat(folder, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (inner < 0)
            return;
        struct stat status;
        ::fstat(inner, &status);
        char value[256];
        ::fgetxattr(inner, "user.DOSATTRIB", value, sizeof value);
        subFolders.push_back({quorvane::fs::nameOf(name), QByteArray(name), inner});
    });
    std::sort(subFolders.begin(), subFolders.end(), [](const SubFolder& a, const SubFolder& b) {
        return quorvane::fs::ntfsNameLess(a.name, b.name);
    });
    for (const SubFolder& sub : subFolders) {
        const std::size_t inner = gathered.size();
        gathered.push_back(
            {gathered[at].path + sub.name + u'/', gathered[at].native + '/' + sub.raw, sub.raw, {}, {}});
        gathered[at].subFolders.push_back(inner);
        gatheringWalk(sub.open, gathered, inner);
        ::close(sub.open);
    }
}

// The listing of gathered[at]'s files and of every folder beneath it, the folder opened relative to
// its parent (`parent`, or by its path for the top folder); the paths go to `paths`.
void listingWalk(int parent, const std::vector<GatheredFolder>& gathered, std::size_t at, QStringList& paths)
{
    const GatheredFolder& folder = gathered[at];
    const int open = parent < 0
                         ? ::open(folder.name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                         : ::openat(parent, folder.name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (open < 0)
        return;
    struct stat self;
    ::fstat(open, &self);
    QStringList names;
    QByteArray entryPath = folder.native;
    for (const char* raw = folder.files.constData(); raw != folder.files.constEnd();
         raw += std::strlen(raw) + 1) {
        entryPath.truncate(folder.native.size());
        entryPath.append('/').append(raw);
        quorvane::fs::storedDosAttributesAt(quorvane::fs::EntryAt{open, raw, entryPath.constData()},
                                            quint64(self.st_dev), false, nullptr);
        names.append(quorvane::fs::nameOf(raw));
    }
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return quorvane::fs::ntfsNameLess(a, b); });
    for (const QString& name : names)
        paths.append(folder.path + name);
    for (const std::size_t sub : folder.subFolders)
        listingWalk(open, gathered, sub, paths);
    ::close(open);
}

// The floor in the command's order of work by `threads` threads, each taking its share of the tree's
// own entries, then listing the folders it gathered; the seconds it took. *files counts the paths.
double timeOrderedFloor(const QByteArray& tree, int threads, int* files)
{
    std::vector<std::vector<GatheredFolder>> gathered{std::size_t(threads)};
    std::vector<QStringList> paths{std::size_t(threads)};
    const QString path = QFile::decodeName(tree) + u'/';
    std::vector<std::thread> workers;
    QElapsedTimer timer;
    timer.start();
    for (int part = 0; part < threads; ++part)
        workers.emplace_back([&, part] {
            std::vector<GatheredFolder>& mine = gathered[std::size_t(part)];
            mine.push_back({path, tree, tree, {}, {}});
            const int top = ::open(tree.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (top < 0)
                return;
            gatheringWalk(top, mine, 0, part, threads);
            ::close(top);
        });
    for (std::thread& worker : workers)
        worker.join();
    // Every folder is known before any is listed.
    workers.clear();
    for (int part = 0; part < threads; ++part)
        workers.emplace_back(
            [&, part] { listingWalk(-1, gathered[std::size_t(part)], 0, paths[std::size_t(part)]); });
    for (std::thread& worker : workers)
        worker.join();
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    *files = 0;
    for (const QStringList& list : paths)
        *files += int(list.size());
    return seconds;
}

// From now on the system answers getxattrat (reading an extended attribute relative to a folder,
// Linux 6.13 and later) as a system without it does, for this process and what it starts; false
// when it cannot be made to.
bool refuseRelativeAttributeReads()
{
#if defined(__x86_64__) || defined(__aarch64__)
    constexpr unsigned kGetXattrAt = 464;
    sock_filter program[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kGetXattrAt, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog filter{static_cast<unsigned short>(std::size(program)), program};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &filter) == 0;
#else
    return false;
#endif
}

double best(std::vector<double> values)
{
    return values.empty() ? -1 : *std::min_element(values.begin(), values.end());
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s TREE [RUNS]\n", argv[0]);
        return 2;
    }
    const QString tree = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const QByteArray nativeTree = QFile::encodeName(tree);

    QTemporaryDir scratch;
    quorvane::SettingsStore settings(scratch.path() + QStringLiteral("/Tavistrel.ini"));
    Answers answers(tree);
    quorvane::MainWindow window({answers, settings, nullptr, scratch.path()});
    window.startUp();
    window.show();
    QCoreApplication::processEvents();
    quorvane::FileList& list = window.fileList();

    int insertions = 0;
    QObject::connect(&list.model(), &QAbstractItemModel::rowsInserted, [&] { ++insertions; });

    // One pass: the command, then what the view does with the new rows before it is next painted.
    const auto addAll = [&] {
        list.clear();
        insertions = 0;
        QElapsedTimer timer;
        timer.start();
        quorvane::addAllInFolder(window.context());
        QCoreApplication::processEvents();
        return double(timer.nsecsElapsed()) / 1e9;
    };
    // The pass in its parts: gathering, listing and filtering every folder's files, appending.
    struct Parts
    {
        double gather, listFilter, append;
        qsizetype folders;
    };
    const auto inParts = [&] {
        Parts parts{};
        QElapsedTimer timer;
        timer.start();
        QStringList folders = {tree + u'/'};
        quorvane::ListedFolders listed;
        quorvane::gatherSubfolders(folders, true, answers, &listed);
        parts.gather = double(timer.nsecsElapsed()) / 1e9;
        parts.folders = folders.size();
        quorvane::FileList detached;
        {
            quorvane::PendingItems items(detached);
            timer.start();
            for (qsizetype i = 0; i < folders.size(); ++i)
                quorvane::scanFolderFiles([&](const QString& path) { items.add(path); }, listed, i,
                                          folders[i], QStringLiteral("*.*"), [](std::exception_ptr) {});
            parts.listFilter = double(timer.nsecsElapsed()) / 1e9;
        }
        list.clear();
        QCoreApplication::processEvents();
        timer.start();
        list.appendMany(detached.texts());
        QCoreApplication::processEvents();
        parts.append = double(timer.nsecsElapsed()) / 1e9;
        return parts;
    };

    timeFind(nativeTree); // warm-up: the tree's folders in the caches for both
    addAll();
    std::vector<double> findTimes, passTimes, gatherTimes, listFilterTimes, appendTimes, floorTimes,
        floorTwoThreadsTimes, orderedFloorTimes, orderedFloorTwoThreadsTimes, byPathTimes;
    int floorFiles = 0;
    int orderedFloorFiles = 0;
    qsizetype folders = 0;
    int items = 0;
    int insertionsPerPass = 0;
    for (int i = 0; i < runs; ++i) {
        findTimes.push_back(timeFind(nativeTree));
        passTimes.push_back(addAll());
        items = list.count();
        insertionsPerPass = insertions;
        const Parts parts = inParts();
        gatherTimes.push_back(parts.gather);
        listFilterTimes.push_back(parts.listFilter);
        appendTimes.push_back(parts.append);
        folders = parts.folders;
        floorTimes.push_back(timeFloorWalk(nativeTree, 1, &floorFiles));
        floorTwoThreadsTimes.push_back(timeFloorWalk(nativeTree, 2, &floorFiles));
        orderedFloorTimes.push_back(timeOrderedFloor(nativeTree, 1, &orderedFloorFiles));
        orderedFloorTwoThreadsTimes.push_back(timeOrderedFloor(nativeTree, 2, &orderedFloorFiles));
    }
    // As on systems that cannot read extended attributes relative to a folder (before Linux 6.13).
    const bool byPath = refuseRelativeAttributeReads();
    for (int i = 0; byPath && i < runs; ++i)
        byPathTimes.push_back(addAll());

    std::printf("tree: %s\n", nativeTree.constData());
    std::printf("runs: %d\n", runs);
    std::printf("find_files: %d\n", countFind(nativeTree));
    std::printf("folders_gathered: %lld\n", static_cast<long long>(folders));
    std::printf("items_added: %d\n", items);
    std::printf("view_insertions_per_pass: %d\n", insertionsPerPass);
    std::printf("find_seconds: %.4f\n", best(findTimes));
    std::printf("part_gather_seconds: %.4f\n", best(gatherTimes));
    std::printf("part_list_filter_seconds: %.4f\n", best(listFilterTimes));
    std::printf("part_append_to_view_seconds: %.4f\n", best(appendTimes));
    std::printf("floor_walk_files: %d\n", floorFiles);
    std::printf("floor_walk_one_attribute_read_per_file_seconds: %.4f\n", best(floorTimes));
    std::printf("floor_to_find_ratio: %.2f\n", best(floorTimes) / best(findTimes));
    std::printf("floor_walk_two_threads_seconds: %.4f\n", best(floorTwoThreadsTimes));
    std::printf("floor_two_threads_to_find_ratio: %.2f\n", best(floorTwoThreadsTimes) / best(findTimes));
    std::printf("ordered_floor_files: %d\n", orderedFloorFiles);
    std::printf("ordered_floor_seconds: %.4f\n", best(orderedFloorTimes));
    std::printf("ordered_floor_to_find_ratio: %.2f\n", best(orderedFloorTimes) / best(findTimes));
    std::printf("ordered_floor_two_threads_seconds: %.4f\n", best(orderedFloorTwoThreadsTimes));
    std::printf("ordered_floor_two_threads_to_find_ratio: %.2f\n",
                best(orderedFloorTwoThreadsTimes) / best(findTimes));
    std::printf("add_all_attributes_read_by_path_seconds: %.4f\n", best(byPathTimes));
    std::printf("add_all_seconds: %.4f\n", best(passTimes));
    std::printf("add_all_to_find_ratio: %.2f\n", best(passTimes) / best(findTimes));
    return 0;
}
