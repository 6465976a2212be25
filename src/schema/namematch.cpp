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

bool SameNameAscii(const QString& a, const QString& b) {
    return a.size() == b.size() && UpperAscii(a) == UpperAscii(b);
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

} // namespace

bool SameNameLocale(const QString& a, const QString& b) {
    if (a == b)
        return true;
    thread_local LocaleNameRule rule;
    if (rule.asciiAsCollated && IsPrintableAscii(a) && IsPrintableAscii(b))
        return SameNameAscii(a, b);
    return rule.collator.compare(a, b) == 0;
}

} // namespace skm
