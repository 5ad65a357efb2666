// Appending 100,000 paths to the file list of a shown main window in one batch and removing them
// again ("Clear List"), against the same number of QString appends to a std::vector in the same run.
//   bench_file_list            (runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise)
#include "commands/FileList.h"
#include "platform/Dialogs.h"
#include "platform/SettingsStore.h"
#include "platform/WordProcessor.h"
#include "support/BenchServices.h"
#include "window/FileListView.h"
#include "window/MainWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace quorvane;

namespace {

QStringList makePaths(int count)
{
    QStringList paths;
    paths.reserve(count);
    for (int i = 0; i < count; ++i)
        paths << QStringLiteral("/home/writer/texts/chapter %1/section %2/notes-%3.txt")
                     .arg(i / 1000)
                     .arg(i / 10)
                     .arg(i);
    return paths;
}

template <class F> double bestSeconds(int runs, F&& work)
{
    double best = 1e9;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, double(timer.nsecsElapsed()) / 1e9);
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    bench::AnsweringDialogs dialogs;
    SettingsStore settings(dir.filePath(QStringLiteral("settings.ini")));
    MainWindow form({dialogs, settings, nullptr, dir.path()});
    form.startUp(); // without an office the probe step only reports; the window is what is measured
    form.show();
    QCoreApplication::processEvents();

    const int count = 100000;
    const QStringList paths = makePaths(count);
    const double program = bestSeconds(5, [&] {
        form.fileList().appendMany(paths);
        form.fileList().select(count);
        form.listView->ensureVisible(count);
        QCoreApplication::processEvents(); // the view lays out and paints the new rows
        form.clearList();
        QCoreApplication::processEvents();
    });
    const double reference = bestSeconds(5, [&] {
        std::vector<QString> vector;
        for (const QString& path : paths)
            vector.push_back(path);
        vector.clear();
    });
    std::printf("paths: %d\n", count);
    std::printf("append_show_and_clear_seconds: %.4f\n", program);
    std::printf("vector_append_seconds: %.4f\n", reference);
    std::printf("ratio_list_to_vector: %.1f\n", program / reference);
    return 0;
}
