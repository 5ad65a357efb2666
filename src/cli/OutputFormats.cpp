/*
 * Maps an output file's extension to the office export filter, and its options, used to store the
 * document. One fixed table of eight formats serves both the lookup and the list of extensions the
 * help shows, in the same order.
 */
#include "cli/OutputFormats.h"

#include <QFileInfo>
#include <array>

namespace quorvane::cli {

namespace {

const std::array<OutputFormat, 8>& formats()
{
    // Built once on first use. formatForFile hands out pointers into this static table, so they
    // stay valid for the rest of the program.
    static const std::array<OutputFormat, 8> all{{
        {QStringLiteral("odt"), QStringLiteral("writer8"), {}},
        {QStringLiteral("fodt"), QStringLiteral("OpenDocument Text Flat XML"), {}},
        {QStringLiteral("docx"), QStringLiteral("MS Word 2007 XML"), {}},
        {QStringLiteral("doc"), QStringLiteral("MS Word 97"), {}},
        {QStringLiteral("rtf"), QStringLiteral("Rich Text Format"), {}},
        {QStringLiteral("pdf"), QStringLiteral("writer_pdf_Export"), {}},
        // UTF-8 whatever the locale, without a byte-order mark, paragraphs ended by LF.
        {QStringLiteral("txt"), QStringLiteral("Text (encoded)"), QStringLiteral("UTF8,LF,,,false")},
        {QStringLiteral("html"), QStringLiteral("HTML (StarWriter)"), {}},
    }};
    return all;
}

} // namespace

const OutputFormat* formatForFile(const QString& fileName)
{
    // The suffix is what follows the last dot, so "report.tar.DOCX" gives "docx". Lowering it lets
    // any letter case match the lower-case table.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    // A name with no dot, or one ending in a dot, has no suffix and gets no format.
    if (suffix.isEmpty())
        return nullptr;
    for (const OutputFormat& format : formats())
        if (format.extension == suffix)
            return &format;
    return nullptr;
}

QStringList knownExtensions()
{
    QStringList result;
    for (const OutputFormat& format : formats())
        result.append(QLatin1Char('.') + format.extension);
    return result;
}

} // namespace quorvane::cli
