#include "webupdate/prefixconversion.h"

namespace skm {
namespace {

// A token value that holds a token of its own would be replaced for ever; past this many
// replacements the rest of the text is left as it is.
constexpr int MaxReplacements = 256;

} // namespace

QString ReplacePrefixTokens(QString text,
                            const std::function<QString(const QString&)>& tokenValue) {
    qsizetype open = -1;
    int replacements = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'{' && open < 0) {
            open = i;
        } else if (c == u'}' && open >= 0) {
            const QString value = tokenValue(text.mid(open + 1, i - open - 1).toUpper());
            if (!value.isEmpty() && replacements < MaxReplacements) {
                ++replacements;
                text.replace(open, i - open + 1, value);
                i = open - 1; // the loop's step lands on the first inserted character
            }
            open = -1;
        }
    }
    return text;
}

QString TokenDirectory(const QString& directory) {
    if (directory.isEmpty())
        return directory;
    QString value = directory;
    if (!value.endsWith(u'/'))
        value += u'/';
    if (value.size() > 3 && value.at(1) == u':')
        value.chop(1);
    else
        value += u'.';
    return value;
}

QString ConvertLineBreaks(QString text) {
    return text.replace(QLatin1String("\\n"), QStringLiteral("\r"));
}

QString LocalPath(QString path) {
    return path.replace(u'\\', u'/');
}

} // namespace skm
