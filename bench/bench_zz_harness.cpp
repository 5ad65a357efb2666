// temporary harness (not committed)
#include "commands/FileList.h"
#include "folderscan/AddFolder.h"
#include "platform/Dialogs.h"
#include "support/BenchServices.h"
#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The arguments are the tree's root, mode letters ('g' for gathering, 'l' for listing) and the
    // number of runs.
    const QString tree = QString::fromLocal8Bit(argv[1]);
    const QByteArray mode = argv[2];
    const int runs = std::atoi(argv[3]);
    quorvane::bench::AnsweringDialogs dialogs;
    QStringList folders = {tree + u'/'};
    quorvane::ListedFolders listed;
    // This untimed gathering fills folders and listed; every listing pass below reads them as this
    // call leaves them.
    quorvane::gatherSubfolders(folders, true, dialogs, &listed);
    // Starting at 1e9 seconds lets any measured time replace it; a mode that never runs prints
    // that value.
    double bestG = 1e9, bestL = 1e9;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        if (mode.contains('g')) {
            QStringList f = {tree + u'/'};
            quorvane::ListedFolders l;
            quorvane::gatherSubfolders(f, true, dialogs, &l);
            bestG = std::min(bestG, t.nsecsElapsed() / 1e9);
        }
        // Restarting the clock keeps the gathering time out of the listing time.
        t.start();
        if (mode.contains('l')) {
            quorvane::FileList list;
            quorvane::PendingItems items(list);
            for (qsizetype i = 0; i < folders.size(); ++i)
                quorvane::AddScannedFiles(
                    items, folders[i].chopped(1), QStringLiteral("*.*"), [](std::exception_ptr) {},
                    listed.at(i, folders[i]));
            bestL = std::min(bestL, t.nsecsElapsed() / 1e9);
        }
    }
    // Prints the fastest gathering and listing times in seconds, and the folder count.
    std::printf("gather %.4f list %.4f folders %lld\n", bestG, bestL, (long long)folders.size());
}
