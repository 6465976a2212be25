#include "schema/sqlitetypemapping.h"

#include "schema/namematch.h"

#include <QStringList>

namespace skm {
namespace {

struct DeclaredType {
    QString name; // upper case, blanks collapsed, without the argument list
    QList<int> arguments;
};

DeclaredType ParseDeclaredType(const QString& declaredType) {
    DeclaredType parsed;
    QString text = declaredType;
    const qsizetype open = text.indexOf(u'(');
    if (open >= 0) {
        const qsizetype close = text.indexOf(u')', open);
        const QString arguments = text.mid(open + 1, close < 0 ? -1 : close - open - 1);
        for (const QString& argument : arguments.split(u','))
            parsed.arguments.append(argument.trimmed().toInt());
        text = text.left(open);
    }
    parsed.name = UpperAscii(text.simplified());
    return parsed;
}

int ArgumentOrZero(const DeclaredType& type, qsizetype index) {
    return index < type.arguments.size() ? type.arguments[index] : 0;
}

int AdoCodeByName(const QString& name) {
    static const QList<std::pair<QStringList, int>> kNames = {
        {{QStringLiteral("TINYINT")}, 16},
        {{QStringLiteral("SMALLINT")}, 2},
        {{QStringLiteral("BIGINT")}, 20},
        {{QStringLiteral("CHAR"), QStringLiteral("CHARACTER")}, 129},
        {{QStringLiteral("NCHAR")}, 130},
        {{QStringLiteral("VARCHAR")}, 200},
        {{QStringLiteral("NVARCHAR")}, 202},
        {{QStringLiteral("TEXT"), QStringLiteral("CLOB")}, 203},
        {{QStringLiteral("REAL"), QStringLiteral("FLOAT"), QStringLiteral("DOUBLE"),
          QStringLiteral("DOUBLE PRECISION")},
         5},
        {{QStringLiteral("NUMERIC"), QStringLiteral("DECIMAL")}, 131},
        {{QStringLiteral("BOOLEAN")}, 11},
        {{QStringLiteral("DATE")}, 133},
        {{QStringLiteral("TIME")}, 134},
        {{QStringLiteral("DATETIME"), QStringLiteral("TIMESTAMP")}, 135},
        {{QStringLiteral("BINARY")}, 128},
        {{QStringLiteral("VARBINARY")}, 204},
        {{QStringLiteral("BLOB")}, 205},
        {{QStringLiteral("UUID"), QStringLiteral("GUID"), QStringLiteral("UNIQUEIDENTIFIER")}, 72},
    };
    for (const auto& [names, code] : kNames)
        if (names.contains(name))
            return code;
    return 0;
}

// SQLite's column affinity for a name that is not one of the well-known ones.
int AdoCodeByAffinity(const QString& name) {
    if (name.contains(u"INT"))
        return 3;
    if (name.contains(u"CHAR") || name.contains(u"CLOB") || name.contains(u"TEXT"))
        return 203;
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
    info.adoType = AdoCodeByName(type.name);
    if (info.adoType == 0)
        info.adoType = AdoCodeByAffinity(type.name);
    if (AdoTypeHasLength(info.adoType))
        info.definedSize = ArgumentOrZero(type, 0);
    switch (info.adoType) {
    case 131:
        info.precision = ArgumentOrZero(type, 0);
        info.numericScale = ArgumentOrZero(type, 1);
        break;
    default:
        break;
    }
    return info;
}

} // namespace skm
