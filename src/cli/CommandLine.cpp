/*
 * Turns the program's arguments into one of four answers: help, version, a refusal with a one-line
 * reason, or an export request. A first pass answers --help, -h or --version wherever they appear
 * before a "--". A second pass reads the options and paths in order and stops at the first error.
 * Only after every argument has been read are the required output file and at least one path
 * checked.
 */
#include "cli/CommandLine.h"

#include "cli/OutputFormats.h"

namespace quorvane::cli {

namespace {

// Builds a Refuse result whose request stays at its defaults.
ParsedCommandLine refuse(const QString& text)
{
    ParsedCommandLine result;
    result.action = ParsedCommandLine::Action::Refuse;
    result.refusal = text;
    return result;
}

QString patternFrom(const QString& value)
{
    // A value that holds a wildcard is used as given; any other value is taken as an extension
    // with an optional dot, so "md" and ".md" both give "*.md", while "*.txt" and "a?c" stay
    // unchanged.
    if (value.contains(u'*') || value.contains(u'?'))
        return value;
    return QStringLiteral("*.") + (value.startsWith(u'.') ? value.mid(1) : value);
}

} // namespace

bool takesValue(const QString& option)
{
    // Compared against the name after any "=" part has been cut off, and -o is listed as well as
    // --output.
    return option == QLatin1String("--output") || option == QLatin1String("-o") ||
           option == QLatin1String("--ext") || option == QLatin1String("--sort");
}

ParsedCommandLine parseCommandLine(const QStringList& arguments)
{
    // --help and --version are answered whatever else the line holds (up to a "--").
    for (const QString& argument : arguments) {
        // A "--help" that comes after "--" is a path, so the first pass stops there.
        if (argument == QLatin1String("--"))
            break;
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
            return {ParsedCommandLine::Action::Help, {}, {}};
        if (argument == QLatin1String("--version"))
            return {ParsedCommandLine::Action::Version, {}, {}};
    }

    ExportRequest request;
    bool outputGiven = false;
    bool patternGiven = false;
    bool sortGiven = false;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // After "--", every argument is a path; before it, so is any argument without a leading
        // '-', and a lone "-".
        if (optionsEnded || !argument.startsWith(u'-') || argument == QLatin1String("-")) {
            request.paths.append(argument);
            continue;
        }
        if (argument == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        QString name = argument;
        QString value;
        bool hasValue = false;
        // Only long options are split at '=': "-o=x" keeps its whole text as its name and ends up
        // refused as an unknown option.
        if (argument.startsWith(QLatin1String("--"))) {
            const qsizetype equals = argument.indexOf(u'=');
            if (equals > 0) {
                name = argument.left(equals);
                value = argument.mid(equals + 1);
                hasValue = true;
            }
        }
        // Mapped after the split, so -o and --output share every later check, including the check
        // for an option given twice.
        if (name == QLatin1String("-o"))
            name = QStringLiteral("--output");

        const bool needsValue = takesValue(name);
        if (needsValue && !hasValue) {
            if (i + 1 >= arguments.size())
                return refuse(QStringLiteral("option %1 needs a value").arg(name));
            // The next argument is taken whatever it looks like: "--output --force" names the
            // output "--force".
            value = arguments[++i];
        } else if (!needsValue && hasValue) {
            return refuse(QStringLiteral("option %1 takes no value").arg(name));
        }

        if (name == QLatin1String("--output")) {
            if (outputGiven)
                return refuse(QStringLiteral("option --output is given twice"));
            // Catches both "--output=" and an empty next argument.
            if (value.isEmpty())
                return refuse(QStringLiteral("option --output needs a file name"));
            outputGiven = true;
            request.output = value;
        } else if (name == QLatin1String("--ext")) {
            if (patternGiven)
                return refuse(QStringLiteral("option --ext is given twice"));
            // A bare "." is refused, since it would give the pattern "*.".
            if (value.isEmpty() || value == QLatin1String("."))
                return refuse(QStringLiteral("option --ext needs a pattern, such as *.txt or md"));
            patternGiven = true;
            request.pattern = patternFrom(value);
        } else if (name == QLatin1String("--sort")) {
            if (sortGiven)
                return refuse(QStringLiteral("option --sort is given twice"));
            if (value != QLatin1String("natural"))
                return refuse(QStringLiteral("option --sort knows only \"natural\", not \"%1\"").arg(value));
            sortGiven = true;
            request.naturalSort = true;
        } else if (name == QLatin1String("--heading")) {
            request.headingPerFile = true;
        } else if (name == QLatin1String("--page-break")) {
            request.pageBreakPerFile = true;
        } else if (name == QLatin1String("--force")) {
            request.force = true;
        } else {
            // Any other name is refused, including any single-dash option other than -o.
            return refuse(QStringLiteral("unknown option %1").arg(name));
        }
    }
    // The output is checked before the paths, so a line that lacks both reports the missing
    // output.
    if (!outputGiven)
        return refuse(QStringLiteral("no output file: name it with --output FILE"));
    if (request.paths.isEmpty())
        return refuse(QStringLiteral("no files or folders to import: name at least one PATH"));
    ParsedCommandLine result;
    result.action = ParsedCommandLine::Action::Export;
    result.request = std::move(request);
    return result;
}

QString usageText()
{
    // %1 is filled with the known output extensions, joined by spaces.
    return QStringLiteral(
               "Usage: quorvane --output FILE [OPTION]... PATH...\n"
               "Types the text of every file named by PATH, in order, into one new document and stores\n"
               "it as FILE. Without arguments, quorvane opens its window.\n"
               "\n"
               "A PATH that is a folder adds the files of that folder and of all its sub-folders that\n"
               "match PATTERN, as \"Add All Text File(s) In Folder\" does; any other PATH is added as\n"
               "given.\n"
               "\n"
               "  -o, --output FILE   the document to store; its extension chooses the format:\n"
               "                      %1\n"
               "      --ext PATTERN   which files of a folder to add (default *.txt); an extension\n"
               "                      alone, such as md, stands for *.md\n"
               "      --heading       put each file's name above its text, as a \"Heading 1\" paragraph\n"
               "      --page-break    start each file after the first on a new page\n"
               "      --sort natural  order the whole list by name, numbers by their value (2 before 10)\n"
               "      --force         replace FILE if it exists\n"
               "  -h, --help          show this help and end\n"
               "      --version       show the version and end\n"
               "\n"
               "The document is typed in a headless office on a profile of quorvane's own; an office you\n"
               "have open is never touched. FILE appears only once the document is complete.\n"
               "\n"
               "Exit status: 0 the document is stored with every file; 1 the document is stored, but\n"
               "some files could not be read (each is named on standard error); 2 nothing was stored.\n"
               "\n"
               "Examples:\n"
               "  quorvane --output book.odt --heading --sort natural chapters/\n"
               "  quorvane --output notes.pdf --ext md --page-break ~/notes intro.txt\n")
        .arg(knownExtensions().join(QLatin1Char(' ')));
}

} // namespace quorvane::cli
