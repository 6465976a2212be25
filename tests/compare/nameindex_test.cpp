/*
 * Tests NameIndex, which returns the position of the first listed name that matches a query, or
 * -1. It has two rules. The locale rule must agree with a case-insensitive QCollator for the
 * default locale. The ASCII rule folds only A to Z. DefaultLocale switches QLocale's default for
 * one scope, so the same checks run under several locales. The last test checks lists of several
 * lengths against a hand-written walk that uses SameNameAscii or SameNameLocale.
 */
#include "compare/nameindex.h"
#include "gtestprinters.h"
#include "schema/namematch.h"

#include <QCollator>
#include <QLocale>
#include <gtest/gtest.h>

using namespace skm;

namespace {

// Runs with QLocale() set to `name` and restores the previous default afterwards.
class DefaultLocale {
public:
    // The previous default is saved before the new one is set, and the destructor restores it, so
    // a later test starts under the locale it had.
    explicit DefaultLocale(const char* name) : m_previous(QLocale()) {
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
    }
    ~DefaultLocale() { QLocale::setDefault(m_previous); }

private:
    QLocale m_previous;
};

// The pairs cover case, umlauts, ß against SS, the cs digraph, a zero-width space, a full-width
// letter, a combining accent against the precomposed é, the Kelvin sign and empty names. These are
// cases where locales or Unicode folding may disagree.
const std::vector<std::pair<const char*, const char*>> kPairs = {
    {"Orders", "ORDERS"},      {"Orders", "Order"}, {"Äpfel", "äpfel"}, {"Apfel", "Äpfel"},
    {"straße", "STRASSE"},     {"ccs", "cscs"},     {"a\u200Bb", "ab"}, {"Ｏrders", "orders"},
    {"e\u0301", "\u00e9"},     {"ix_a", "IX_A"},    {"", ""},           {"x", ""},
    {"Kelvin", "\u212Aelvin"},
};

} // namespace

TEST(NameIndex, AgreesWithTheLocaleCollatorInEveryLocale) {
    for (const char* locale : {"C", "de_DE", "hu_HU", "tr_TR"}) {
        DefaultLocale scope(locale);
        QCollator collator{QLocale()};
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        for (const auto& [a, b] : kPairs) {
            const QString name = QString::fromUtf8(a);
            const QString query = QString::fromUtf8(b);
            SCOPED_TRACE(std::string(locale) + ": " + a + " / " + b);
            const bool equal = collator.compare(name, query) == 0;
            // The candidate sits at index 1, behind a name no query matches, so 1 means found and
            // -1 means not found.
            const NameIndex index({QStringLiteral("zzz_other"), name});
            EXPECT_EQ(index.indexOf(query), equal ? 1 : -1);
            const NameIndex queries({query});
            // indexOfEntry looks up entry 0 of another index and must give the same answer as a
            // lookup by the name itself.
            EXPECT_EQ(index.indexOfEntry(queries, 0), equal ? 1 : -1);
        }
    }
}

TEST(NameIndex, TheFirstMatchInListOrderWins) {
    for (const char* locale : {"C", "de_DE"}) {
        DefaultLocale scope(locale);
        SCOPED_TRACE(locale);
        const NameIndex index({QStringLiteral("b"), QStringLiteral("orders"),
                               QStringLiteral("Orders"), QStringLiteral("ORDERS")});
        // Entries 1, 2 and 3 all match "ORDERS". The first in list order, 1, wins over the exact
        // spelling at 3.
        EXPECT_EQ(index.indexOf(QStringLiteral("ORDERS")), 1);
        EXPECT_EQ(index.indexOf(QStringLiteral("B")), 0);
        EXPECT_EQ(index.indexOf(QStringLiteral("c")), -1);
        EXPECT_EQ(index.size(), 4);
    }
}

TEST(NameIndex, AsciiRuleIgnoresCaseOfAToZOnly) {
    DefaultLocale scope("de_DE");
    const NameIndex index({QStringLiteral("Äb"), QStringLiteral("Id"), QStringLiteral("ID")},
                          NameIndex::Rule::Ascii);
    EXPECT_EQ(index.indexOf(QStringLiteral("iD")), 1);
    // The ASCII rule does not fold Ä and ä, so "äb" misses "Äb" while "ÄB" matches it by folding
    // only b. "Idx" shows the whole name must match, not a prefix.
    EXPECT_EQ(index.indexOf(QStringLiteral("äb")), -1);
    EXPECT_EQ(index.indexOf(QStringLiteral("ÄB")), 0);
    EXPECT_EQ(index.indexOf(QStringLiteral("Idx")), -1);
}

// Short lists (a table's fields) are walked, long ones (the tables of a catalogue) hashed: both
// find the first entry in list order that the name matches, under either rule.
TEST(NameIndex, ShortAndLongListsFindTheFirstMatch) {
    DefaultLocale scope("C");
    const QStringList queries = {QStringLiteral("NAME_3"),   QStringLiteral("name_3"),
                                 QStringLiteral("Straße_1"), QStringLiteral("STRASSE_1"),
                                 QStringLiteral("missing"),  QStringLiteral("")};
    // Odd positions get Name_ and even ones Straße_, each numbered i/4, and NAME_3 is appended.
    // For size 4 the list is Straße_0, Name_0, Straße_0, Name_0, NAME_3, so NAME_3 is found at 4.
    // For sizes 32 and above, Name_3 at index 13 comes first.
    for (const int size : {4, 32, 33, 200}) {
        QStringList names;
        for (int i = 0; i < size; ++i)
            names.append((i % 2 ? QStringLiteral("Name_") : QStringLiteral("Straße_")) +
                         QString::number(i / 4));
        names.append(QStringLiteral("NAME_3"));
        for (const NameIndex::Rule rule : {NameIndex::Rule::Locale, NameIndex::Rule::Ascii}) {
            const NameIndex index(names, rule);
            for (const QString& query : queries) {
                qsizetype expected = -1;
                // The expected index is the first i that the rule's plain matcher accepts, or -1
                // if it accepts none, as for "missing" and the empty query.
                for (qsizetype i = 0; i < names.size() && expected < 0; ++i)
                    if (rule == NameIndex::Rule::Ascii ? SameNameAscii(names[i], query)
                                                       : SameNameLocale(names[i], query))
                        expected = i;
                EXPECT_EQ(index.indexOf(query), expected)
                    << size << " " << query.toStdString() << " rule " << static_cast<int>(rule);
            }
        }
    }
}
