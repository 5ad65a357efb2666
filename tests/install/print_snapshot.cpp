// Prints the sample paths recorded in a settings file, one a line: lets the install test see which
// sample folder an installed program found.
#include "platform/SettingsStore.h"
#include "samples/Samples.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: print_snapshot SETTINGS.ini\n");
        return 2;
    }
    quorvane::SettingsStore store(QString::fromLocal8Bit(argv[1]));
    const QString stored = store.read(QStringLiteral("Snapshot"), QString());
    const QByteArray plain = quorvane::unscramble(quorvane::snapshotBytes(stored), quorvane::kSampleKey);
    for (const QByteArray& path : plain.split('|'))
        if (!path.isEmpty())
            std::printf("%s\n", path.constData());
    return 0;
}
