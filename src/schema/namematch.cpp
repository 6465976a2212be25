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

bool SameNameLocale(const QString& a, const QString& b) {
    if (a == b)
        return true;
    thread_local QCollator collator = [] {
        QCollator c{QLocale()};
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator.compare(a, b) == 0;
}

} // namespace skm
