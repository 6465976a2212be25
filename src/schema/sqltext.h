#pragma once

#include <QString>
#include <utility>

namespace skm {

// An expression or routine body with its layout taken out, so that formatting alone is no
// difference: comments stay, runs of blanks, tabs and line breaks become one blank where they
// separate two words (or a word and a quoted text) and vanish next to other characters
// ("a + b" and "a+b" read alike). Quoted texts ('...', "...", and PostgreSQL's $tag$...$tag$)
// keep every character.
QString NormalizedSql(const QString& text);

// The two texts as compact excerpts around the first place where they differ, both starting at
// the same character: "…" stands for what is left out at either end. Texts shorter than the
// excerpt are shown whole.
std::pair<QString, QString> DifferenceExcerpts(const QString& text1, const QString& text2);

} // namespace skm
