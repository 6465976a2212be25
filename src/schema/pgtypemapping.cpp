#include "schema/pgtypemapping.h"

namespace skm {
namespace {

// Object ids of the built-in types, fixed in every PostgreSQL release.
enum PgType : unsigned {
    Bool = 16,
    Bytea = 17,
    Char = 18,
    Name = 19,
    Int8 = 20,
    Int2 = 21,
    Int4 = 23,
    Text = 25,
    Oid = 26,
    Json = 114,
    Xml = 142,
    Float4 = 700,
    Float8 = 701,
    Money = 790,
    Bpchar = 1042,
    Varchar = 1043,
    Date = 1082,
    Time = 1083,
    Timestamp = 1114,
    Timestamptz = 1184,
    Timetz = 1266,
    Bit = 1560,
    Varbit = 1562,
    Numeric = 1700,
    Uuid = 2950,
    Jsonb = 3802,
};

// Length of char(n)/varchar(n): the modifier carries n plus the 4-byte header; -1 is unlimited.
qint64 CharacterLength(int typeModifier) {
    return typeModifier >= 4 ? typeModifier - 4 : 0;
}

// Length of bit(n)/varbit(n) in bits: the modifier is n itself; -1 is unlimited.
qint64 BitLength(int typeModifier) {
    return typeModifier > 0 ? typeModifier : 0;
}

// The longest name of the catalogue: NAMEDATALEN - 1 in every standard build.
constexpr qint64 kNameLength = 63;

} // namespace

AdoTypeInfo PgTypeToAdo(unsigned typeOid, int typeModifier) {
    AdoTypeInfo info;
    switch (typeOid) {
    case Int2:
        info.adoType = 2;
        break;
    case Int4:
        info.adoType = 3;
        break;
    case Int8:
        info.adoType = 20;
        break;
    case Float4:
        info.adoType = 4;
        break;
    case Float8:
        info.adoType = 5;
        break;
    case Numeric:
        info.adoType = 131;
        if (typeModifier >= 4) {
            const int packed = typeModifier - 4;
            info.precision = (packed >> 16) & 0xFFFF;
            // The scale is an 11-bit signed number since release 15; below that never negative.
            info.numericScale = ((packed & 0x7FF) ^ 1024) - 1024;
        }
        break;
    case Money:
        info.adoType = 6;
        break;
    case Bool:
        info.adoType = 11;
        break;
    case Date:
        info.adoType = 133;
        break;
    case Time:
    case Timetz:
        info.adoType = 134;
        break;
    case Timestamp:
    case Timestamptz:
        info.adoType = 135;
        break;
    case Bpchar:
        info.adoType = 129;
        info.definedSize = CharacterLength(typeModifier);
        break;
    case Varchar:
        info.adoType = 200;
        info.definedSize = CharacterLength(typeModifier);
        break;
    case Text:
        info.adoType = 201;
        break;
    case Bytea:
        info.adoType = 205;
        break;
    case Uuid:
        info.adoType = 72;
        break;
    // Types that have a near counterpart in the type table.
    case Char: // the one-byte "char" of the catalogue
        info.adoType = 129;
        info.definedSize = 1;
        break;
    case Name:
        info.adoType = 200;
        info.definedSize = kNameLength;
        break;
    case Oid:
        info.adoType = 19;
        break;
    case Bit: // a bit string of fixed length, its size counted in bits
        info.adoType = 128;
        info.definedSize = BitLength(typeModifier);
        break;
    case Varbit:
        info.adoType = 204;
        info.definedSize = BitLength(typeModifier);
        break;
    case Json:
    case Jsonb:
    case Xml:
        info.adoType = 203;
        break;
    default:
        info.adoType = 12;
        break;
    }
    return info;
}

} // namespace skm
