// Typing 10 MB of text into a Writer document model in a headless office, in the 65,536-character
// chunks the import reads, against typing the same text in one call.
#include "platform/Failure.h"
#include "platform/office/UnoWordAutomation.h"
#include "platform/office/UnoWriterApplication.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <random>

using namespace quorvane;

namespace {

// English-like lines of 40 to 100 characters, some with CRLF line ends, a few accented words.
QString makeText(qsizetype size)
{
    // Twenty words, three of them with letters outside ASCII, so the text exercises more than
    // plain ASCII.
    static const char16_t* const words[] = {u"the",  u"import",   u"of",    u"text",  u"into",
                                            u"a",    u"document", u"with",  u"every", u"line",
                                            u"kept", u"café",     u"naïve", u"order", u"paragraph",
                                            u"and",  u"words",    u"Grüße", u"file",  u"list"};
    // A fixed seed makes the text the same on every run, so timings from one run can be compared
    // with another's.
    std::mt19937 random(20240607);
    QString text;
    // The last line starts below size and can run past it by about a hundred characters plus a
    // line end, so this one reservation covers the whole loop.
    text.reserve(size + 200);
    while (text.size() < size) {
        // Target line length from 40 to 100 characters.
        const qsizetype lineLength = 40 + qsizetype(random() % 61);
        const qsizetype start = text.size();
        // A line closes once it reaches its target, so its last word can carry it past the target.
        while (text.size() - start < lineLength) {
            if (text.size() > start)
                text += u' ';
            text += QString::fromUtf16(words[random() % std::size(words)]);
        }
        // On average one line in ten ends in CRLF; the others end in LF.
        text += (random() % 10 == 0) ? QStringLiteral("\r\n") : QStringLiteral("\n");
    }
    // Cuts to exactly size characters, which can split a word or a CRLF pair.
    text.truncate(size);
    return text;
}

// Adds a fresh document before the clock starts, so only the typing is timed. With 10,000,000
// characters and chunks of 65,536, the loop makes 153 calls (152 full, one of 38,528). With the
// chunk equal to the text size, it makes exactly one call.
double typeSeconds(WordApplication& app, const QString& text, qsizetype chunk)
{
    app.addDocument();
    QElapsedTimer timer;
    timer.start();
    for (qsizetype at = 0; at < text.size(); at += chunk)
        app.typeText(text.mid(at, chunk));
    // The closing paragraph break is typed inside the timed span, so it counts in both
    // measurements.
    app.typeText(QStringLiteral("\r"));
    return double(timer.nsecsElapsed()) / 1e9;
}

} // namespace

int main()
{
    QTemporaryDir scratch;
    UnoWordAutomation::Options options;
    options.importProfile = scratch.filePath(QStringLiteral("profile"));
    options.probeProfile = scratch.filePath(QStringLiteral("probe"));
    options.logFolder = scratch.filePath(QStringLiteral("logs"));
    options.headlessImport = true;
    UnoWordAutomation automation(options);
    int status = 0;
    try {
        // The size is counted in UTF-16 characters, not bytes.
        const QString text = makeText(10 * 1000 * 1000);
        std::unique_ptr<WordApplication> app = automation.createInstance();
        const double chunked = typeSeconds(*app, text, 65536);
        const double oneCall = typeSeconds(*app, text, text.size());
        // The document holds the text (paragraphs as "\n", as the office joins them).
        const qsizetype length = dynamic_cast<UnoWriterApplication&>(*app).wholeText().size();
        std::printf("insert_10mb_document_characters: %lld\n", static_cast<long long>(length));
        std::printf("insert_10mb_seconds: %.3f\n", chunked);
        std::printf("insert_10mb_one_call_seconds: %.3f\n", oneCall);
        std::printf("insert_10mb_ratio_to_one_call: %.2f\n", chunked / oneCall);
        app->abandonDocument();
    } catch (const Failure& failure) {
        std::fprintf(stderr, "office failure: %s\n", qPrintable(failure.description()));
        status = 1;
    }
    // Runs after the try block, so the started office is stopped whether or not a Failure was
    // caught.
    automation.killStartedOffices();
    return status;
}
