#include "schema/namematch.h"

#include <QCollator>
#include <QLocale>

namespace skm {

QString UpperAscii(const QString& text) {
    QString result = text;
    for (QChar& c : result)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    return result;
}

namespace {

char16_t UpperAsciiLetter(char16_t c) {
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - (u'a' - u'A')) : c;
}

} // namespace

bool SameNameAscii(const QString& a, const QString& b) {
    if (a.size() != b.size())
        return false;
    const QChar* x = a.constData();
    const QChar* y = b.constData();
    for (qsizetype i = 0; i < a.size(); ++i)
        if (x[i] != y[i] && UpperAsciiLetter(x[i].unicode()) != UpperAsciiLetter(y[i].unicode()))
            return false;
    return true;
}

namespace {

bool IsPrintableAscii(const QString& text) {
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    return true;
}

// The user's collation, and whether it treats printable ASCII characters as the ASCII rule
// does (each its own character apart from letter case). Where it does, names made only of
// such characters are matched without the collator, which costs far more; a locale whose
// collation tailors these characters (Turkish dotted and dotless i) always asks the collator.
struct LocaleNameRule {
    QCollator collator;
    bool asciiAsCollated = true;

    LocaleNameRule() : collator(QLocale()) {
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        for (char16_t x = 0x20; x <= 0x7e && asciiAsCollated; ++x)
            for (char16_t y = 0x20; y <= 0x7e && asciiAsCollated; ++y) {
                const QString a(QChar{x}), b(QChar{y});
                asciiAsCollated = (collator.compare(a, b) == 0) == SameNameAscii(a, b);
            }
    }
};

const LocaleNameRule& ThreadNameRule() {
    thread_local const LocaleNameRule rule;
    return rule;
}

// Whether the ASCII rule decides for a name, and then a hash of its upper-case form: names
// with different hashes never match.
bool AsciiRuleDecides(const QString& name, std::size_t& foldedHash) {
    if (!ThreadNameRule().asciiAsCollated)
        return false;
    std::size_t hash = 14695981039346656037ULL;
    for (QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
        hash = (hash ^ UpperAsciiLetter(c.unicode())) * 1099511628211ULL;
    }
    foldedHash = hash;
    return true;
}

} // namespace

bool SameNameLocale(const QString& a, const QString& b) {
    if (a == b)
        return true;
    const LocaleNameRule& rule = ThreadNameRule();
    if (rule.asciiAsCollated && IsPrintableAscii(a) && IsPrintableAscii(b))
        return SameNameAscii(a, b);
    return rule.collator.compare(a, b) == 0;
}

bool LocaleNameList::add(const QString& name) {
    Entry probe{name};
    probe.asciiDecides = AsciiRuleDecides(name, probe.foldedHash);
    if (holds(probe))
        return false;
    m_entries.push_back(std::move(probe));
    return true;
}

bool LocaleNameList::contains(const QString& name) const {
    Entry probe{name};
    probe.asciiDecides = AsciiRuleDecides(name, probe.foldedHash);
    return holds(probe);
}

bool LocaleNameList::holds(const Entry& probe) const {
    for (const Entry& entry : m_entries) {
        if (entry.asciiDecides && probe.asciiDecides) {
            if (entry.foldedHash == probe.foldedHash && SameNameAscii(entry.name, probe.name))
                return true;
        } else if (SameNameLocale(entry.name, probe.name)) {
            return true;
        }
    }
    return false;
}

} // namespace skm
