/*
 * Maps coded schema properties to German texts through fixed tables indexed by enum ordinal. The
 * typed overloads cast to int and share the range checks of the int overloads. An out-of-range
 * field type gives an empty text, but an out-of-range direction falls back to the first direction
 * text. Index options go through a table of option and text pairs kept in display order, not bit
 * order.
 */
#include "schema/descriptiontexts.h"

#include <array>

namespace skm {
namespace {

// Entry n is the text for TFieldType ordinal n. All 36 enum members, ftUnknown through ftGuid,
// have an entry, so the size must grow with the enum.
constexpr std::array<const char*, 36> kFieldTypeTexts = {
    "Unbekannt oder nicht festgelegt",
    "Zeichen- oder String-Feld",
    "16-Bit-Integer-Feld",
    "32-Bit-Integer-Feld",
    "Vorzeichenloses 16-Bit-Integer-Feld",
    "Boolesches Feld",
    "Gleitkommafeld",
    "Währungsfeld",
    "BCD-Feld",
    "Datumsfeld",
    "Zeitfeld",
    "Datums-/Zeitfeld",
    "Feste Anzahl von Bytes (binäre Speicherung)",
    "Variable Anzahl von Bytes (binäre Speicherung)",
    "32-Bit-Integer-Zählerfeld",
    "BLOB-Feld",
    "Memofeld",
    "Bitmap-Feld",
    "Formatiertes Memofeld",
    "Paradox-OLE-Feld",
    "dBASE-OLE-Feld",
    "Typisiertes Binärfeld",
    "Ausgabe-Cursor einer gespeicherten Oracle-Prozedur (nur TParam)",
    "Festes Zeichenfeld",
    "Wide String-Feld",
    "Large Integer-Feld",
    "Abstract Data Type-Feld",
    "Array-Feld",
    "REF-Feld",
    "DataSet-Feld",
    "BLOB-Felder in Oracle 8-Tabellen",
    "CLOB-Felder in Oracle 8-Tabellen",
    "Daten eines unbekannten oder nicht festgelegten Typs",
    "Referenzen auf Schnittstellen (IUnknown)",
    "Referenzen auf IDispatch-Schnittstellen",
    "GUID-Werte (Globally Unique Identifier)",
};

// Pairing each option with its text lets the table order set the output order independently of the
// bit numbers.
struct OptionText {
    TIndexOption option;
    const char* text;
};

// Output order differs from the bit order: the expression flag comes before the case flag.
constexpr std::array<OptionText, 6> kIndexOptionTexts = {{
    {TIndexOption::ixPrimary, "Primärindex"},
    {TIndexOption::ixUnique, "eindeutige Werte"},
    {TIndexOption::ixDescending, "abstigende Sotierung"},
    {TIndexOption::ixExpression, "dBASE-Schlüsselausdruck"},
    {TIndexOption::ixCaseInsensitive, "Groß-/Kleinschreibung berücksichtigt"},
    {TIndexOption::ixNonMaintained, "keine automatische Aktualisierung"},
}};

// Indexed by TParameterDirection ordinal, from pdUnknown to pdReturnValue.
constexpr std::array<const char*, 5> kDirectionTexts = {
    "Unbekannt", "Eingabe", "Ausgabe", "Ein- / Ausgabe", "Ergebnis",
};

} // namespace

// Raw ordinals such as -1 or 36 give an empty string rather than a table read out of range. The
// UTF-8 literal is converted again on each call.
QString FieldTypeText(int ordinal) {
    if (ordinal < 0 || ordinal >= static_cast<int>(kFieldTypeTexts.size()))
        return {};
    return QString::fromUtf8(kFieldTypeTexts[static_cast<std::size_t>(ordinal)]);
}

QString FieldTypeText(TFieldType type) {
    return FieldTypeText(static_cast<int>(type));
}

// Example: with bits 3 and 4 set (ixCaseInsensitive, ixExpression), the expression text is
// appended before the case text. Bits 6 and 7 match no table entry and add nothing.
void IndexOptionTexts(TIndexOptions options, QStringList& list) {
    for (const auto& entry : kIndexOptionTexts)
        if (options.contains(entry.option))
            list.append(QString::fromUtf8(entry.text));
}

// Unlike FieldTypeText, an ordinal out of range such as 7 gives the same text as pdUnknown.
QString ParamDirectionText(int ordinal) {
    if (ordinal < 0 || ordinal >= static_cast<int>(kDirectionTexts.size()))
        return QString::fromUtf8(kDirectionTexts[0]);
    return QString::fromUtf8(kDirectionTexts[static_cast<std::size_t>(ordinal)]);
}

QString ParamDirectionText(TParameterDirection direction) {
    return ParamDirectionText(static_cast<int>(direction));
}

} // namespace skm
