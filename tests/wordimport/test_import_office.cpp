// "Start Importing" end to end: the real window, real files, and a real headless LibreOffice on
// private temporary profiles (never the user's). The document is read back paragraph by paragraph.
#include "app/Form1.h"
#include "filelist/FileList.h"
#include "platform/office/UnoWordAutomation.h"
#include "platform/office/UnoWriterApplication.h"
#include "support/TestWindow.h"
#include "wordimport/ImportRun.h"

#include <QProgressBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
        Form1& form = loaded();
        for (const QString& path : paths)
            AddPathToList(form.fileList(), path);
        const int before = office->retainedInstanceCount();
        t.dialogs.queueAnswer(Dialogs::Answer::Yes); // an office is running after the first import
        form.PushButton2_Click();
        EXPECT_EQ(office->retainedInstanceCount(), before + 1);
        if (office->retainedInstanceCount() != before + 1)
            return {};
        document = office->retainedInstance(before);
        EXPECT_TRUE(document->isVisible());
        return document->paragraphs();
    }

    Form1& loaded()
    {
        if (!form) {
            form = &t.create(office);
            form->Form_Load();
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
    Form1* form = nullptr;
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
    EXPECT_EQ(form->ProgressBar1->text(), QStringLiteral("Progress Bar"));
    EXPECT_EQ(form->ProgressBar1->value(), 0);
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

TEST_F(ImportOffice, NulBecomesAReplacementCharacterAndFormFeedAPageBreak)
{
    const QStringList paragraphs = import({file("odd.txt", QByteArray("a\0b\fc\td\x1b", 8))});
    EXPECT_EQ(paragraphs, QStringList({QStringLiteral("a\uFFFDb"), QStringLiteral("c\td\uFFFD"), ""}));
    EXPECT_TRUE(document->pageBreakParagraphs().contains(1));
}

TEST_F(ImportOffice, MissingFileIsReportedThenGivesOneEmptyParagraphAndTheNextFileFollows)
{
    const QStringList paragraphs =
        import({file("a.txt", "alpha"), t.scratch() + QStringLiteral("/gone.txt"), file("c.txt", "gamma")});
    EXPECT_EQ(paragraphs, QStringList({"alpha", "", "gamma", ""}));
    EXPECT_FALSE(t.dialogs.errorReports().isEmpty());
    for (const auto& report : t.dialogs.errorReports())
        EXPECT_EQ(test::parseReport(report.text).location,
                  QStringLiteral("in Ombrelith2021/08/31.Main.ReadFileToStringFSO "));
    EXPECT_EQ(messageTexts(), QStringList({"Done."}));
}
