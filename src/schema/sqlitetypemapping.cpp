#include "schema/sqlitetypemapping.h"

#include "schema/namematch.h"

#include <QStringList>

namespace skm {
namespace {

struct DeclaredType {
    QString name; // upper case, blanks collapsed, without the argument list
    QList<int> arguments;
};

// "TIMESTAMP(3) WITH TIME ZONE" gives the name "TIMESTAMP WITH TIME ZONE" and the argument 3.
DeclaredType ParseDeclaredType(const QString& declaredType) {
    DeclaredType parsed;
    QString text = declaredType;
    const qsizetype open = text.indexOf(u'(');
    if (open >= 0) {
        const qsizetype close = text.indexOf(u')', open);
        const QString arguments = text.mid(open + 1, close < 0 ? -1 : close - open - 1);
        for (const QString& argument : arguments.split(u','))
            parsed.arguments.append(argument.trimmed().toInt());
        text = text.left(open) + u' ' + (close < 0 ? QString() : text.mid(close + 1));
    }
    parsed.name = UpperAscii(text.simplified());
    return parsed;
}

int ArgumentOrZero(const DeclaredType& type, qsizetype index) {
    return index < type.arguments.size() ? type.arguments[index] : 0;
}

// A name and the ADO type code it stands for; `defaultLength` is the length of a fixed-length
// type declared without one (the SQL standard's CHAR = CHAR(1)).
struct KnownType {
    QStringList names;
    int adoType;
    int defaultLength = 0;
};

// The SQL standard type names, the aliases that PostgreSQL accepts for them, and the common
// names of other engines, so that one DDL script gives the same types on SQLite and elsewhere.
const QList<KnownType>& KnownTypes() {
    static const QList<KnownType> types = {
        {{QStringLiteral("TINYINT")}, 16},
        {{QStringLiteral("SMALLINT"), QStringLiteral("INT2"), QStringLiteral("SMALLSERIAL"),
          QStringLiteral("SERIAL2")},
         2},
        {{QStringLiteral("INTEGER"), QStringLiteral("INT"), QStringLiteral("INT4"),
          QStringLiteral("MEDIUMINT"), QStringLiteral("SERIAL"), QStringLiteral("SERIAL4")},
         3},
        {{QStringLiteral("BIGINT"), QStringLiteral("INT8"), QStringLiteral("BIGSERIAL"),
          QStringLiteral("SERIAL8")},
         20},
        {{QStringLiteral("UNSIGNED BIG INT")}, 21},
        {{QStringLiteral("CHAR"), QStringLiteral("CHARACTER")}, 129, 1},
        {{QStringLiteral("NCHAR"), QStringLiteral("NATIONAL CHARACTER"),
          QStringLiteral("NATIONAL CHAR"), QStringLiteral("NATIVE CHARACTER")},
         130,
         1},
        {{QStringLiteral("VARCHAR"), QStringLiteral("CHARACTER VARYING"),
          QStringLiteral("CHAR VARYING"), QStringLiteral("VARYING CHARACTER"),
          QStringLiteral("VARCHAR2")},
         200},
        {{QStringLiteral("NVARCHAR"), QStringLiteral("NVARCHAR2"),
          QStringLiteral("NATIONAL CHARACTER VARYING"), QStringLiteral("NATIONAL CHAR VARYING"),
          QStringLiteral("NCHAR VARYING")},
         202},
        {{QStringLiteral("TEXT"), QStringLiteral("CLOB"), QStringLiteral("CHARACTER LARGE OBJECT"),
          QStringLiteral("CHAR LARGE OBJECT"), QStringLiteral("JSON"), QStringLiteral("JSONB"),
          QStringLiteral("XML")},
         203},
        {{QStringLiteral("REAL"), QStringLiteral("FLOAT"), QStringLiteral("DOUBLE"),
          QStringLiteral("DOUBLE PRECISION"), QStringLiteral("FLOAT4"), QStringLiteral("FLOAT8")},
         5},
        {{QStringLiteral("NUMERIC"), QStringLiteral("DECIMAL"), QStringLiteral("DEC")}, 131},
        {{QStringLiteral("BOOLEAN"), QStringLiteral("BOOL")}, 11},
        {{QStringLiteral("DATE")}, 133},
        {{QStringLiteral("TIME"), QStringLiteral("TIME WITHOUT TIME ZONE"),
          QStringLiteral("TIME WITH TIME ZONE"), QStringLiteral("TIMETZ")},
         134},
        {{QStringLiteral("DATETIME"), QStringLiteral("TIMESTAMP"),
          QStringLiteral("TIMESTAMP WITHOUT TIME ZONE"), QStringLiteral("TIMESTAMP WITH TIME ZONE"),
          QStringLiteral("TIMESTAMPTZ")},
         135},
        {{QStringLiteral("BINARY")}, 128},
        {{QStringLiteral("BIT")}, 128, 1},
        {{QStringLiteral("VARBINARY"), QStringLiteral("BINARY VARYING"), QStringLiteral("VARBIT"),
          QStringLiteral("BIT VARYING")},
         204},
        {{QStringLiteral("BLOB"), QStringLiteral("BYTEA"), QStringLiteral("BINARY LARGE OBJECT")},
         205},
        {{QStringLiteral("UUID"), QStringLiteral("GUID"), QStringLiteral("UNIQUEIDENTIFIER")}, 72},
        // No counterpart in the type table: compared by their names, as on PostgreSQL.
        {{QStringLiteral("INTERVAL"), QStringLiteral("INET"), QStringLiteral("CIDR"),
          QStringLiteral("MACADDR"), QStringLiteral("MACADDR8")},
         12},
    };
    return types;
}

const KnownType* FindKnownType(const QString& name) {
    for (const KnownType& type : KnownTypes())
        if (type.names.contains(name))
            return &type;
    return nullptr;
}

// SQLite's column affinity for a name that is not one of the known ones. A character type that
// declares a length keeps it as a string of that length.
int AdoCodeByAffinity(const DeclaredType& type) {
    const QString& name = type.name;
    if (name.contains(u"INT"))
        return 3;
    if (name.contains(u"CHAR") || name.contains(u"CLOB") || name.contains(u"TEXT"))
        return type.arguments.isEmpty() ? 203 : 200;
    if (name.contains(u"BLOB"))
        return 205;
    if (name.contains(u"REAL") || name.contains(u"FLOA") || name.contains(u"DOUB"))
        return 5;
    return 131;
}

} // namespace

AdoTypeInfo SqliteDeclaredTypeToAdo(const QString& declaredType) {
    const DeclaredType type = ParseDeclaredType(declaredType);
    AdoTypeInfo info;
    if (type.name.isEmpty()) {
        info.adoType = 12;
        return info;
    }
    int defaultLength = 0;
    if (const KnownType* known = FindKnownType(type.name)) {
        info.adoType = known->adoType;
        defaultLength = known->defaultLength;
        // TEXT(50) declares a length: a string of that length, not a memo.
        if (info.adoType == 203 && !type.arguments.isEmpty() && type.name == u"TEXT")
            info.adoType = 200;
    } else {
        info.adoType = AdoCodeByAffinity(type);
    }
    if (AdoTypeHasLength(info.adoType))
        info.definedSize = type.arguments.isEmpty() ? defaultLength : ArgumentOrZero(type, 0);
    if (info.adoType == 131) {
        info.precision = ArgumentOrZero(type, 0);
        info.numericScale = ArgumentOrZero(type, 1);
    }
    return info;
}

const SqliteDeclaredType& SqliteDeclaredTypes::find(std::string_view utf8) {
    const auto found = m_types.find(utf8);
    if (found != m_types.end())
        return found->second;
    SqliteDeclaredType type;
    type.text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    type.ado = SqliteDeclaredTypeToAdo(type.text);
    type.trimmed = type.text.trimmed();
    type.integer = UpperAscii(type.trimmed) == u"INTEGER";
    return m_types.emplace(std::string(utf8), std::move(type)).first->second;
}

} // namespace skm
