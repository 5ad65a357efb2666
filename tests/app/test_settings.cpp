#include "platform/Failure.h"
#include "platform/SettingsStore.h"
#include "support/TestWindow.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quorvane;

TEST(SettingsStore, AbsentKeysGiveTheirDefaultsTurnedIntoText)
{
    QTemporaryDir dir;
    SettingsStore store(dir.path() + QStringLiteral("/Tavistrel/Tavistrel.ini"));
    EXPECT_EQ(store.read(QStringLiteral("Snapshot"), QString()), QString());
    EXPECT_EQ(store.read(QStringLiteral("Snapshot"), QStringLiteral("False")), QStringLiteral("False"));
    EXPECT_EQ(store.read(QStringLiteral("Extension"), QStringLiteral("txt")), QStringLiteral("txt"));
    EXPECT_FALSE(QFile::exists(store.fileName())); // reading creates nothing
}

TEST(SettingsStore, ValuesComeBackExactlyAsWritten)
{
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/Tavistrel/Tavistrel.ini");
    QString everyLatin1;
    for (int c = 1; c < 256; ++c)
        everyLatin1.append(QChar(c));
    const QString values[] = {
        QStringLiteral(" txt "),
        QStringLiteral("TXT"),
        QString(),
        QStringLiteral("a, b, c"),
        QStringLiteral("@Invalid()"),
        QStringLiteral("/home/user/My \"Texts\"/ünïcödé 名前\nsecond line\\back;semi=equals#hash"),
        everyLatin1,
        QString(20000, QChar(0xff)),
    };
    for (const QString& value : values) {
        SettingsStore writer(file);
        writer.write(QStringLiteral("Snapshot"), value);
        SettingsStore reader(file); // a later run
        EXPECT_EQ(reader.read(QStringLiteral("Snapshot"), QStringLiteral("absent")), value)
            << value.left(40).toStdString();
    }
    // Keys keep their own values, in section Quorvane.
    SettingsStore store(file);
    store.write(QStringLiteral("Extension"), QStringLiteral("md"));
    store.write(QStringLiteral("LastFolder"), QStringLiteral("/srv/texts"));
    EXPECT_EQ(store.read(QStringLiteral("Extension"), QString()), QStringLiteral("md"));
    EXPECT_EQ(store.read(QStringLiteral("LastFolder"), QString()), QStringLiteral("/srv/texts"));
    QFile ini(file);
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_TRUE(ini.readAll().contains("[Quorvane]"));
}

TEST(SettingsStore, RefusedWriteFailsAndKeepsTheEarlierValue)
{
    QTemporaryDir dir;
    // The store's folder is a plain file: no write can ever reach the store, even as root.
    test::writeFile(dir.path() + QStringLiteral("/blocked"), "not a folder");
    SettingsStore blocked(dir.path() + QStringLiteral("/blocked/Tavistrel.ini"));
    EXPECT_THROW(blocked.write(QStringLiteral("Extension"), QStringLiteral("md")), Failure);
    EXPECT_EQ(blocked.read(QStringLiteral("Extension"), QStringLiteral("txt")), QStringLiteral("txt"));
}

TEST(SettingsStore, CorruptFileIsReadWithoutCrashing)
{
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/Tavistrel.ini");
    QByteArray junk("[Quorvane\n\0\0\xff\xfe=\n=[]\nExtension=md\n", 34);
    for (int i = 0; i < 2000; ++i)
        junk.append(char(i * 7));
    test::writeFile(file, junk);
    SettingsStore store(file);
    try {
        (void)store.read(QStringLiteral("Extension"), QStringLiteral("txt"));
        store.write(QStringLiteral("Extension"), QStringLiteral("doc"));
        EXPECT_EQ(store.read(QStringLiteral("Extension"), QStringLiteral("txt")), QStringLiteral("doc"));
    } catch (const Failure& failure) {
        EXPECT_FALSE(failure.description().isEmpty());
    }
}
