/*
 * Splits an action hint at its first "|". The tooltip gets its line breaks turned into "\n"; the
 * status text gets every break turned into a blank.
 */
#include "app/hinttext.h"

namespace skm {

namespace {

QString OneLine(QString text) {
    // CRLF is replaced first; otherwise one break would become two blanks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

QString WithLineBreaks(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace

HintText SplitHint(const QString& hint) {
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    if (bar < 0) {
        return {WithLineBreaks(hint), OneLine(hint)};
    }
    return {WithLineBreaks(hint.left(bar)), OneLine(hint.mid(bar + 1))};
}

} // namespace skm
