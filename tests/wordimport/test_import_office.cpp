// "Start Importing" end to end: the real window, real files, and a real headless LibreOffice on
// private temporary profiles (never the user's). The document is read back paragraph by paragraph.
#include "commands/FileList.h"
#include "platform/LogFile.h"
#include "platform/office/UnoWordAutomation.h"
#include "platform/office/UnoWriterApplication.h"
#include "support/OfficeReadBack.h"
#include "support/TestWindow.h"
#include "window/MainWindow.h"
#include "wordimport/ImportRun.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <iostream>

using namespace quorvane;
using quorvane::test::TestWindow;

namespace {

QTemporaryDir& profiles()
{
    static QTemporaryDir dir;
    return dir;
}

QString repeated(qsizetype length)
{
    QString text;
    text.reserve(length);
    for (qsizetype i = 0; i < length; ++i)
        text.append(QChar(char16_t(u'a' + i % 26)));
    return text;
}

// One office for the whole program: the first import starts it on the import profile and every later
// import joins it, as a second start on the same profile does.
class ImportOffice : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        UnoWordAutomation::Options options;
        options.importProfile = profiles().filePath(QStringLiteral("import"));
        options.probeProfile = profiles().filePath(QStringLiteral("probe"));
        options.logFolder = profiles().filePath(QStringLiteral("logs"));
        options.headlessImport = true;
        options.retainInstances = true;
        office = new UnoWordAutomation(options);
    }
    static void TearDownTestSuite()
    {
        office->killStartedOffices();
        delete office;
        office = nullptr;
    }

    QString file(const QString& name, const QByteArray& bytes)
    {
        return test::writeFile(t.scratch() + QLatin1Char('/') + name, bytes);
    }

    // Runs "Start Importing" on the window's list and gives the new document's paragraphs.
    QStringList import(const QStringList& paths)
    {
        MainWindow& form = loaded();
        for (const QString& path : paths)
            form.fileList().append(path);
        const int before = office->retainedInstanceCount();
        t.dialogs.queueAnswer(Dialogs::Answer::Yes); // an office is running after the first import
        form.startImport();
        // Shown with any failure below, to tell why the run made no document.
        for (const test::ScriptedDialogs::Shown& report : t.dialogs.errorReports())
            std::cerr << "error report: " << report.text.toStdString() << '\n'
                      <<
                [] {
                    QFile log(logfile::path());
                    return log.open(QIODevice::ReadOnly) ? log.readAll().toStdString() : std::string();
                }() << '\n';
        EXPECT_EQ(office->retainedInstanceCount(), before + 1);
        if (office->retainedInstanceCount() != before + 1)
            return {};
        document = office->retainedInstance(before);
        EXPECT_TRUE(document->isVisible());
        return document->paragraphs();
    }

    MainWindow& loaded()
    {
        if (!form) {
            form = &t.create(office);
            form->startUp();
            t.dialogs.clear();
        }
        return *form;
    }

    QStringList messageTexts() const
    {
        QStringList texts;
        for (const auto& m : t.dialogs.messages())
            if (m.buttons == Dialogs::Buttons::Ok)
                texts << m.text;
        return texts;
    }

    static UnoWordAutomation* office;
    TestWindow t;
    MainWindow* form = nullptr;
    std::unique_ptr<UnoWriterApplication> document;
};

UnoWordAutomation* ImportOffice::office = nullptr;

} // namespace

TEST_F(ImportOffice, ThreeFilesArriveInListOrderEachFollowedByOneParagraphMark)
{
    const QStringList paragraphs =
        import({file("c.txt", "gamma"), file("a.txt", "alpha"), file("b.txt", "beta")});
    EXPECT_EQ(paragraphs, QStringList({"gamma", "alpha", "beta", ""}));
    EXPECT_EQ(messageTexts(), QStringList({"Done."}));
    EXPECT_TRUE(t.dialogs.errorReports().isEmpty());
    EXPECT_EQ(form->progressBar->text(), QStringLiteral("Progress Bar"));
    EXPECT_EQ(form->progressBar->value(), 0);
    EXPECT_EQ(form->pointer().value(), 0);
    EXPECT_FALSE(form->importRun().importing());
}

TEST_F(ImportOffice, EmptyFileGivesOneEmptyParagraphAndLongFilesGetNoStrayBreak)
{
    const QString k64 = repeated(65536);
    const QString k64plus1 = repeated(65537);
    const QString k200 = repeated(200000);
    const QStringList paragraphs =
        import({file("empty.txt", ""), file("64k.txt", k64.toLatin1()), file("64k1.txt", k64plus1.toLatin1()),
                file("200k.txt", k200.toLatin1())});
    EXPECT_EQ(paragraphs, QStringList({"", k64, k64plus1, k200, ""}));
}

TEST_F(ImportOffice, LineEndsOfEveryKindBecomeParagraphsAndATrailingBreakStillGetsItsMark)
{
    const QStringList paragraphs = import(
        {file("crlf.txt", "one\r\ntwo\r\n"), file("lf.txt", "three\nfour"), file("cr.txt", "five\rsix\r")});
    EXPECT_EQ(paragraphs, QStringList({"one", "two", "", "three", "four", "five", "six", "", ""}));
}

TEST_F(ImportOffice, EncodingsAreDecodedToTheSameLetters)
{
    const QString accents = QStringLiteral("Crème brûlée, naïve façade — “Grüße”, ½ kg, 名前 😀");
    QByteArray le("\xff\xfe", 2), be("\xfe\xff", 2);
    for (QChar c : accents) {
        le.append(char(c.unicode() & 0xff)).append(char(c.unicode() >> 8));
        be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xff));
    }
    const QStringList paragraphs =
        import({file("utf8.txt", accents.toUtf8()), file("bom8.txt", "\xef\xbb\xbf" + accents.toUtf8()),
                file("le.txt", le), file("be.txt", be), file("1252.txt", "caf\xe9 \x80 \x93quoted\x94")});
    EXPECT_EQ(paragraphs,
              QStringList({accents, accents, accents, accents, QStringLiteral("café € “quoted”"), ""}));
}

// A stray control character in text (a NUL would make the file not text at all, see below).
TEST_F(ImportOffice, ControlCharacterBecomesAReplacementCharacterAndFormFeedAPageBreak)
{
    const QByteArray words = QByteArray("some words before it, ").repeated(5);
    const QStringList paragraphs = import({file("odd.txt", words + "a\x01"
                                                                   "b\fc\td\x1b")});
    EXPECT_EQ(paragraphs, QStringList({QString::fromLatin1(words) + QStringLiteral("a\uFFFDb"),
                                       QStringLiteral("c\td\uFFFD"), ""}));
    EXPECT_TRUE(test::pageBreakParagraphs(*document).contains(1));
}

TEST_F(ImportOffice, MissingFileIsReportedOnceAndTypesNothingAndTheNextFileFollows)
{
    const QString gone = t.scratch() + QStringLiteral("/gone.txt");
    const QStringList paragraphs = import({file("a.txt", "alpha"), gone, file("c.txt", "gamma")});
    EXPECT_EQ(paragraphs, QStringList({"alpha", "gamma", ""}));
    ASSERT_EQ(t.dialogs.errorReports().size(), 1);
    const auto line = test::parseReport(t.dialogs.errorReports().first().text);
    EXPECT_EQ(line.location, QStringLiteral("in Ombrelith2021/08/31.Main.ReadFileToStringFSO "));
    EXPECT_EQ(line.step, 102);
    EXPECT_EQ(line.description, QStringLiteral("File not found: ") + gone);
    EXPECT_EQ(messageTexts(), QStringList({"Done."}));
}

// "Add All Text File(s) In Folder" with "*" on a project folder picks up programs and pictures too:
// they are left out of the document, and one message lists them.
TEST_F(ImportOffice, AddAllWithStarOnAProjectFolderTypesOnlyTheTextAndNamesWhatWasLeftOut)
{
    const QString project = t.scratch() + QStringLiteral("/project");
    QFile ls(QStringLiteral("/bin/ls"));
    ASSERT_TRUE(ls.open(QIODevice::ReadOnly));
    const QString program = test::writeFile(project + QStringLiteral("/build/b.txt"), ls.readAll());
    const QString picture = test::writeFile(project + QStringLiteral("/logo.png"),
                                            QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10", 20));
    test::writeFile(project + QStringLiteral("/README"), "Read me first.\n");
    test::writeFile(project + QStringLiteral("/src/main.c"), "int main(void) { return 0; }\n");
    MainWindow& form = loaded();
    t.dialogs.queueInput(QStringLiteral("*"));
    t.dialogs.queueFolder(project);
    form.addAllInFolder();
    ASSERT_EQ(form.fileList().count(), 4);
    t.dialogs.clear();

    const QStringList paragraphs = import({});
    EXPECT_EQ(paragraphs, QStringList({"Read me first.", "", "int main(void) { return 0; }", "", ""}));
    EXPECT_TRUE(t.dialogs.errorReports().isEmpty());
    EXPECT_EQ(
        messageTexts(),
        QStringList({QStringLiteral("These 2 files were left out because they do not hold text:\r\n\r\n") +
                         picture + QStringLiteral("\r\n") + program,
                     QStringLiteral("Done.")}));
}

// While one large file is typed into Writer, the window goes on answering: a click is acted on
// within a second, and the bar moves with the bytes typed.
TEST_F(ImportOffice, LargeFileKeepsTheWindowAnsweringAndTheBarMoving)
{
    // Long lines: the document is read back paragraph by paragraph, one office call each.
    const QByteArray line =
        QByteArray("A line of text to type, one of many in a large file. ").repeated(40) + '\n';
    const QByteArray text = line.repeated(4 * 1024 * 1024 / line.size());
    const QString big = file("big.txt", text);
    MainWindow& form = loaded();
    form.show();
    const QString extra = file("extra.txt", "extra");

    QList<double> values;
    QElapsedTimer sincePosted;
    qint64 answeredAfter = -1;
    bool answeredDuringRun = false;
    QObject::connect(form.addFilesButton, &QPushButton::clicked, [&] {
        answeredAfter = sincePosted.elapsed();
        answeredDuringRun = form.importRun().importing();
    });
    QObject::connect(&form.progress(), &ProgressState::changed, [&] {
        if (form.progress().text() != QLatin1String("Processing: big.txt") || !form.pointer().isBusy())
            return;
        values << form.progress().value();
        if (values.size() == 3) {
            // "Add Text File(s)" is clicked as a user would: the click waits in the window's queue.
            t.dialogs.queueFiles({extra});
            const QPointF centre = QRectF(form.addFilesButton->rect()).center();
            const QPointF global = form.addFilesButton->mapToGlobal(centre);
            QCoreApplication::postEvent(form.addFilesButton,
                                        new QMouseEvent(QEvent::MouseButtonPress, centre, global,
                                                        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
            QCoreApplication::postEvent(form.addFilesButton,
                                        new QMouseEvent(QEvent::MouseButtonRelease, centre, global,
                                                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
            sincePosted.start();
        }
    });
    const QStringList paragraphs = import({big});

    EXPECT_TRUE(answeredDuringRun);
    EXPECT_GE(answeredAfter, 0);
    EXPECT_LT(answeredAfter, 1000);
    EXPECT_EQ(form.fileList().count(), 2); // added, not imported by the run under way
    // The bar went up with the file's bytes: of one file listed, then of two once one was added.
    ASSERT_GT(values.size(), 10);
    EXPECT_EQ(values.first(), 0);
    qsizetype added = 0;
    for (qsizetype i = 1; i < values.size(); ++i) {
        if (values[i] < values[i - 1] && added == 0)
            added = i;
        else
            EXPECT_GT(values[i], values[i - 1]) << i;
    }
    EXPECT_GE(added, 3);
    EXPECT_NEAR(values[added], values[added - 1] / 2, 5);
    EXPECT_NEAR(values.last(), 50.0, 1e-9);
    ASSERT_EQ(paragraphs.size(), qsizetype(text.count('\n')) + 2);
    EXPECT_EQ(paragraphs.first(), QString::fromLatin1(line.chopped(1)));
    EXPECT_EQ(messageTexts(), QStringList({"Done."}));
}
