#pragma once

#include "schema/adotypeinfo.h"

#include <QString>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace skm {

// Maps a column's declared SQLite type ("VARCHAR(50)", "NUMERIC(12,2)", "") onto an ADO type
// code: the SQL standard names and the common aliases (those PostgreSQL accepts among them)
// first, with their lengths, then SQLite's own affinity rules. A declared type without a name
// and the types without a counterpart in the type table (INTERVAL, INET, ...) map to adVariant.
// The declared text itself is the type's name.
AdoTypeInfo SqliteDeclaredTypeToAdo(const QString& declaredType);

// A declared type as a catalogue read meets it: its text, its mapping, the text trimmed (the
// type's name where it has no counterpart) and whether it is INTEGER (the rowid alias rule).
struct SqliteDeclaredType {
    QString text;
    AdoTypeInfo ado;
    QString trimmed;
    bool integer = false;
};

// The declared types of one catalogue read by their UTF-8 bytes, each converted and mapped once:
// a catalogue declares few distinct types. Entries stay in place while the memo lives.
class SqliteDeclaredTypes {
public:
    const SqliteDeclaredType& find(std::string_view utf8);

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>{}(text);
        }
    };
    std::unordered_map<std::string, SqliteDeclaredType, Hash, std::equal_to<>> m_types;
};

} // namespace skm
