#pragma once

#include "platform/office/UnoWordAutomation.h"
#include "platform/office/UnoWriterApplication.h"
#include "support/OfficeReadBack.h"

#include <QDir>
#include <QString>

namespace quorvane::test {

// Options for an office of a test's own: headless, with every profile and its output under `folder`,
// so that nothing reaches the user's office or profile.
inline UnoWordAutomation::Options testOfficeOptions(const QString& folder)
{
    UnoWordAutomation::Options options;
    options.importProfile = QDir(folder).filePath(QStringLiteral("import"));
    options.probeProfile = QDir(folder).filePath(QStringLiteral("probe"));
    options.privateProfile = QDir(folder).filePath(QStringLiteral("private"));
    options.logFolder = QDir(folder).filePath(QStringLiteral("logs"));
    options.headlessImport = true;
    return options;
}

// The active document of an office as Writer reads it: its paragraphs, which are headings, which
// start a page, and any style other than the default one and "Heading 1".
struct StyledDocument
{
    QStringList paragraphs;
    QList<int> headings; // the paragraphs in "Heading 1"
    QList<int> pageBreaks;
    QStringList otherStyles;
};

inline StyledDocument readStyledDocument(UnoWriterApplication& writer)
{
    StyledDocument document;
    document.paragraphs = writer.paragraphs();
    document.pageBreaks = pageBreakParagraphs(writer);
    const QStringList styles = paragraphStyles(writer);
    for (int i = 0; i < styles.size(); ++i) {
        if (styles[i] == QLatin1String("Heading 1"))
            document.headings << i;
        else if (styles[i] != QLatin1String("Standard"))
            document.otherStyles << styles[i];
    }
    return document;
}

} // namespace quorvane::test
