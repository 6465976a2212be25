#include "schema/namematch.h"

#include <QCollator>
#include <QLocale>
#include <gtest/gtest.h>
#include <thread>

using namespace skm;

TEST(NameMatch, UpperAsciiChangesOnlyAtoZ) {
    EXPECT_EQ(UpperAscii(QStringLiteral("provider=äbc")), QStringLiteral("PROVIDER=äBC"));
}

TEST(NameMatch, AsciiRuleLeavesUmlautsCaseSensitive) {
    EXPECT_TRUE(SameNameAscii(QStringLiteral("Id"), QStringLiteral("ID")));
    EXPECT_FALSE(SameNameAscii(QStringLiteral("Äb"), QStringLiteral("äb")));
    EXPECT_FALSE(SameNameAscii(QStringLiteral("Id"), QStringLiteral("Idx")));
}

TEST(NameMatch, LocaleRuleIgnoresCaseOfAllLetters) {
    EXPECT_TRUE(SameNameLocale(QStringLiteral("Orders"), QStringLiteral("ORDERS")));
    EXPECT_TRUE(SameNameLocale(QStringLiteral("Äpfel"), QStringLiteral("äpfel")));
    EXPECT_FALSE(SameNameLocale(QStringLiteral("Apfel"), QStringLiteral("Äpfel")));
    EXPECT_FALSE(SameNameLocale(QStringLiteral("A"), QStringLiteral("B")));
}

// Names of printable ASCII characters are matched without the collator where the locale
// allows it; the answer must still be the collator's, in locales with contractions ("ch",
// "aa", "ll") and in Turkish, whose dotted and dotless i break the ASCII rule. Each locale
// runs on a thread of its own, as each thread keeps the collation it started with.
TEST(NameMatch, AsciiNamesMatchAsTheCollatorSaysInEveryLocale) {
    const QLocale previous;
    for (const char* name : {"C", "de_DE", "en_US", "da_DK", "cs_CZ", "es_ES", "tr_TR"}) {
        const QLocale locale(QString::fromLatin1(name));
        QLocale::setDefault(locale);
        QCollator collator(locale);
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        int disagreements = 0;
        std::thread([&] {
            for (char16_t x = 0x20; x <= 0x7e; ++x)
                for (char16_t y = 0x20; y <= 0x7e; ++y) {
                    const QString a = QStringLiteral("aa") + QChar{x} + QStringLiteral("ch");
                    const QString b = QStringLiteral("AA") + QChar{y} + QStringLiteral("CH");
                    if (SameNameLocale(a, b) != (collator.compare(a, b) == 0))
                        ++disagreements;
                }
        }).join();
        EXPECT_EQ(disagreements, 0) << name;
    }
    QLocale::setDefault(previous);
}

// The list answers what asking SameNameLocale of each of its names would answer, for ASCII
// names, names with other letters and mixed pairs, in a locale that keeps the ASCII rule and in
// Turkish, which does not.
TEST(NameMatch, NameListAnswersAsTheLocaleRuleForEachEntry) {
    const QStringList entries = {QStringLiteral("Id"),    QStringLiteral("Straße"),
                                 QStringLiteral("ÄPFEL"), QStringLiteral("title"),
                                 QStringLiteral("a b"),   QStringLiteral("")};
    const QStringList probes = {
        QStringLiteral("ID"),    QStringLiteral("iD"),      QStringLiteral("İD"),
        QStringLiteral("ıd"),    QStringLiteral("STRASSE"), QStringLiteral("straße"),
        QStringLiteral("äpfel"), QStringLiteral("Apfel"),   QStringLiteral("TITLE"),
        QStringLiteral("tıtle"), QStringLiteral("A B"),     QStringLiteral("ab"),
        QStringLiteral(""),      QStringLiteral("Idx")};
    const QLocale previous;
    for (const char* name : {"C", "de_DE", "tr_TR"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        std::thread([&] {
            LocaleNameList list;
            for (const QString& entry : entries)
                EXPECT_TRUE(list.add(entry)) << entry.toStdString();
            for (const QString& probe : probes) {
                bool expected = false;
                for (const QString& entry : entries)
                    expected = expected || SameNameLocale(entry, probe);
                EXPECT_EQ(list.contains(probe), expected) << name << " " << probe.toStdString();
                LocaleNameList extended = list;
                EXPECT_EQ(extended.add(probe), !expected) << name << " " << probe.toStdString();
                EXPECT_TRUE(extended.contains(probe)) << name << " " << probe.toStdString();
            }
        }).join();
    }
    QLocale::setDefault(previous);
}

TEST(NameMatch, EmptyNameListHoldsNothing) {
    EXPECT_FALSE(LocaleNameList().contains(QStringLiteral("Id")));
}
