// What separates one file's text from the next in a Writer document: paragraph marks, headings and
// new pages, typed into a real headless office on a private temporary profile.
#include "platform/Failure.h"
#include "platform/office/UnoWordAutomation.h"
#include "platform/office/UnoWriterApplication.h"
#include "support/TestOffice.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace quorvane;

namespace {

QTemporaryDir& scratch()
{
    static QTemporaryDir dir;
    return dir;
}

class OfficeSeparators : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        automation = new UnoWordAutomation(test::testOfficeOptions(scratch().path()));
        std::unique_ptr<WordApplication> app = automation->createInstance();
        writer = dynamic_cast<UnoWriterApplication*>(app.release());
    }
    static void TearDownTestSuite()
    {
        delete writer;
        writer = nullptr;
        automation->killStartedOffices();
        delete automation;
        automation = nullptr;
    }

    static inline UnoWordAutomation* automation = nullptr;
    static inline UnoWriterApplication* writer = nullptr;
};

struct SeparatorCase
{
    const char* name;
    std::function<void(WordApplication&)> calls;
    QStringList paragraphs;
    QStringList styles; // "H" for "Heading 1", "-" for the default paragraph style
    QList<int> pageBreaks;
};

QStringList styleLetters(const QStringList& styles)
{
    QStringList letters;
    for (const QString& style : styles)
        letters << (style == QLatin1String("Heading 1")  ? QStringLiteral("H")
                    : style == QLatin1String("Standard") ? QStringLiteral("-")
                                                         : style);
    return letters;
}

} // namespace

TEST_F(OfficeSeparators, HeadingsPageBreaksAndMarksReadBackAsParagraphs)
{
    const QChar bad(0xFFFD);
    const std::vector<SeparatorCase> cases = {
        {"a paragraph mark, then text that starts with a line feed",
         [](WordApplication& w) {
             w.typeText(QStringLiteral("one"));
             w.typeParagraphMark();
             w.typeText(QStringLiteral("\ntwo"));
         },
         {"one", "", "two"},
         {"-", "-", "-"},
         {}},
        {"a carriage return typed as text joins a line feed that follows it",
         [](WordApplication& w) {
             w.typeText(QStringLiteral("one\r"));
             w.typeText(QStringLiteral("\ntwo"));
         },
         {"one", "two"},
         {"-", "-"},
         {}},
        {"a heading at the start, then the text in the default style",
         [](WordApplication& w) {
             w.typeHeading(QStringLiteral("a.txt"));
             w.typeText(QStringLiteral("alpha\nbeta"));
             w.typeParagraphMark();
         },
         {"a.txt", "alpha", "beta", ""},
         {"H", "-", "-", "-"},
         {}},
        {"a heading after a mark: no empty paragraph between",
         [](WordApplication& w) {
             w.typeText(QStringLiteral("alpha"));
             w.typeParagraphMark();
             w.typeHeading(QStringLiteral("b.txt"));
             w.typeText(QStringLiteral("\nbeta"));
         },
         {"alpha", "b.txt", "", "beta"},
         {"-", "H", "-", "-"},
         {}},
        {"a heading in the middle of a paragraph starts a paragraph of its own",
         [](WordApplication& w) {
             w.typeText(QStringLiteral("alpha"));
             w.typeHeading(QStringLiteral("b.txt"));
             w.typeText(QStringLiteral("beta"));
         },
         {"alpha", "b.txt", "beta"},
         {"-", "H", "-"},
         {}},
        {"a new page after a mark breaks before the next paragraph only",
         [](WordApplication& w) {
             w.typeText(QStringLiteral("alpha"));
             w.typeParagraphMark();
             w.startNewPage();
             w.typeText(QStringLiteral("beta\ngamma"));
             w.typeParagraphMark();
         },
         {"alpha", "beta", "gamma", ""},
         {"-", "-", "-", "-"},
         {1}},
        {"a new page in the middle of a paragraph starts a paragraph",
         [](WordApplication& w) {
             w.typeText(QStringLiteral("alpha"));
             w.startNewPage();
             w.typeText(QStringLiteral("beta"));
         },
         {"alpha", "beta"},
         {"-", "-"},
         {1}},
        {"a new page, then a heading: the heading starts the page, its text does not",
         [](WordApplication& w) {
             w.typeText(QStringLiteral("alpha"));
             w.typeParagraphMark();
             w.startNewPage();
             w.typeHeading(QStringLiteral("b.txt"));
             w.typeText(QStringLiteral("beta"));
             w.typeParagraphMark();
             w.startNewPage();
             w.typeHeading(QStringLiteral("c.txt"));
             w.typeParagraphMark();
         },
         {"alpha", "b.txt", "beta", "c.txt", "", ""},
         {"-", "H", "-", "H", "-", "-"},
         {1, 3}},
        {"a heading holds no line ends or control characters",
         [](WordApplication& w) {
             w.typeHeading(QStringLiteral("a\nb\rc\td") + QChar(0xD800) + QStringLiteral("e \U0001F600"));
         },
         {QStringLiteral("a%1b%1c%1d%1e \U0001F600").arg(bad), ""},
         {"H", "-"},
         {}},
    };
    for (const SeparatorCase& c : cases) {
        SCOPED_TRACE(c.name);
        writer->addDocument();
        c.calls(*writer);
        EXPECT_EQ(writer->paragraphs(), c.paragraphs);
        EXPECT_EQ(styleLetters(test::paragraphStyles(*writer)), c.styles);
        EXPECT_EQ(test::pageBreakParagraphs(*writer), c.pageBreaks);
        writer->abandonDocument();
    }
}

TEST_F(OfficeSeparators, StoringACopyLeavesTheDocumentOpenAndReplacesAnOlderFile)
{
    writer->addDocument();
    writer->typeHeading(QStringLiteral("title"));
    writer->typeText(QStringLiteral("body"));
    const QString path = scratch().filePath(QStringLiteral("copy.odt"));
    writer->storeCopy(path, QStringLiteral("writer8"), QString());
    writer->typeText(QStringLiteral(" and more"));
    writer->storeCopy(path, QStringLiteral("writer8"), QString());
    EXPECT_EQ(writer->paragraphs(), QStringList({"title", "body and more"}));

    writer->loadDocument(path);
    EXPECT_EQ(writer->paragraphs(), QStringList({"title", "body and more"}));
    EXPECT_EQ(styleLetters(test::paragraphStyles(*writer)), QStringList({"H", "-"}));
    writer->abandonDocument();

    // The office makes missing folders on its own; below a plain file it cannot store.
    writer->addDocument();
    EXPECT_THROW(writer->storeCopy(path + QStringLiteral("/copy.odt"), QStringLiteral("writer8"), QString()),
                 Failure);
    EXPECT_THROW(writer->loadDocument(scratch().filePath(QStringLiteral("absent.odt"))), Failure);
    EXPECT_EQ(writer->paragraphs(), QStringList({""})); // the new document is still the active one
    writer->abandonDocument();
}
