// Speed of scrambling the recorded sample list.
//
// The list of a sample folder is scrambled at start-up and unscrambled on every "Load Sample/Example
// Files", letting the window process its pending events while it works. Letting them run once per
// byte is the reference; the program lets them run once every kScrambleYieldBytes bytes. Times both
// on lists of a few sizes (the paths of 6, 500 and 5,000 sample files), with a window shown so that
// the event loop has the work of a real one. Prints "name: value" lines; the ratio comes last.

#include "samples/Samples.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QWidget>
#include <cstdio>

using namespace quorvane;

namespace {

QByteArray sampleList(int files)
{
    QStringList paths;
    for (int i = 0; i < files; ++i)
        paths << QStringLiteral("/opt/quorvane/Samples/%1 A Sample Text with a Name of Some Length.txt")
                     .arg(i, 4);
    return paths.join(QLatin1Char('|')).toUtf8();
}

// The same shift, letting pending events run before every byte.
QByteArray scramblePerByte(const QByteArray& text, const QByteArray& key)
{
    QByteArray result(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        QCoreApplication::processEvents();
        int v = static_cast<unsigned char>(text[i]) + static_cast<unsigned char>(key[i % key.size()]);
        if (v > 255)
            v -= 255;
        result[i] = static_cast<char>(v);
    }
    return result;
}

template <class F> double millis(F&& f, int repeats)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < repeats; ++i)
        f();
    return double(timer.nsecsElapsed()) / 1e6 / repeats;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QWidget window;
    window.resize(536, 321);
    window.show();
    QCoreApplication::processEvents();

    double lastProgram = 0;
    double lastReference = 0;
    for (int files : {6, 500, 5000}) {
        const QByteArray plain = sampleList(files);
        const int repeats = files < 100 ? 200 : 3;
        QByteArray a, b;
        const double program = millis([&] { a = scramble(plain, kSampleKey); }, repeats);
        const double reference = millis([&] { b = scramblePerByte(plain, kSampleKey); }, repeats);
        if (a != b) {
            std::fprintf(stderr, "results differ\n");
            return 1;
        }
        std::printf("list_bytes_%d_files: %lld\n", files, static_cast<long long>(plain.size()));
        std::printf("scramble_every_%lld_bytes_%d_files_ms: %.3f\n",
                    static_cast<long long>(kScrambleYieldBytes), files, program);
        std::printf("reference_scramble_every_byte_%d_files_ms: %.3f\n", files, reference);
        lastProgram = program;
        lastReference = reference;
    }
    std::printf("ratio_program_to_reference_5000_files: %.4f\n", lastProgram / lastReference);
    return 0;
}
