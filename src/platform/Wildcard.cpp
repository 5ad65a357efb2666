#include "platform/Wildcard.h"

#include <QChar>

namespace quorvane::fs {

namespace {

// One character of a text: a surrogate pair is one character, anything else one unit.
struct Character
{
    char32_t code;
    qsizetype width;
};

Character characterAt(QStringView text, qsizetype i)
{
    const char16_t unit = text[i].unicode();
    if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode()))
        return {QChar::surrogateToUcs4(unit, text[i + 1].unicode()), 2};
    return {unit, 1};
}

bool sameLetter(char32_t a, char32_t b)
{
    return a == b || QChar::toUpper(a) == QChar::toUpper(b);
}

// Greedy matching with one remembered star: on a mismatch, the last star takes one more character
// of the name and matching resumes after it. Earlier stars never need to take more, so the work is
// bounded by pattern length x name length.
bool matchPlain(QStringView pattern, QStringView name)
{
    qsizetype p = 0;
    qsizetype n = 0;
    qsizetype starAt = -1;  // pattern position just after the last star seen
    qsizetype resumeAt = 0; // name position where that star's run ends
    while (n < name.size()) {
        if (p < pattern.size()) {
            const char16_t token = pattern[p].unicode();
            if (token == u'*') {
                starAt = ++p;
                resumeAt = n;
                continue;
            }
            const Character c = characterAt(name, n);
            if (token == u'?') {
                ++p;
                n += c.width;
                continue;
            }
            const Character t = characterAt(pattern, p);
            if (sameLetter(t.code, c.code)) {
                p += t.width;
                n += c.width;
                continue;
            }
        }
        if (starAt < 0)
            return false;
        resumeAt += characterAt(name, resumeAt).width;
        p = starAt;
        n = resumeAt;
    }
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

} // namespace

bool wildcardMatch(QStringView pattern, QStringView name)
{
    if (pattern == u"*" || pattern == u"*.*")
        return true;
    if (matchPlain(pattern, name))
        return true;
    if (pattern.endsWith(u".*") && !name.contains(u'.'))
        return matchPlain(pattern.chopped(2), name);
    return false;
}

} // namespace quorvane::fs
