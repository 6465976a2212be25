/*
 * Translates schema enumerations to and from the stable names a snapshot file stores. Field types,
 * index options and parameter directions use arrays indexed by the member's ordinal, so each
 * name's position must match its member's value. Table kinds and type kinds use explicit
 * member-to-name pairs, which do not depend on ordinals. A lookup by name matches exactly,
 * including letter case, and returns nullopt for an unknown name. Converting a member to its name
 * never yields an unknown name.
 */
#include "schema/snapshotnames.h"

#include <array>
#include <utility>

namespace skm {
namespace {

// Indexed by ordinal, like the enumerations.
constexpr std::array<QStringView, 36> kFieldTypeNames{
    u"ftUnknown",  u"ftString",      u"ftSmallint", u"ftInteger",   u"ftWord",
    u"ftBoolean",  u"ftFloat",       u"ftCurrency", u"ftBCD",       u"ftDate",
    u"ftTime",     u"ftDateTime",    u"ftBytes",    u"ftVarBytes",  u"ftAutoInc",
    u"ftBlob",     u"ftMemo",        u"ftGraphic",  u"ftFmtMemo",   u"ftParadoxOle",
    u"ftDBaseOle", u"ftTypedBinary", u"ftCursor",   u"ftFixedChar", u"ftWideString",
    u"ftLargeint", u"ftADT",         u"ftArray",    u"ftReference", u"ftDataSet",
    u"ftOraBlob",  u"ftOraClob",     u"ftVariant",  u"ftInterface", u"ftIDispatch",
    u"ftGuid"};
// Position matters here too: ixPrimary is ordinal 0 and ixNonMaintained is ordinal 5.
constexpr std::array<QStringView, 6> kIndexOptionNames{u"ixPrimary",    u"ixUnique",
                                                       u"ixDescending", u"ixCaseInsensitive",
                                                       u"ixExpression", u"ixNonMaintained"};
constexpr std::array<QStringView, 5> kDirectionNames{u"pdUnknown", u"pdInput", u"pdOutput",
                                                     u"pdInputOutput", u"pdReturnValue"};

// The search is linear, and the position found becomes the enum value. For example, "ftInteger"
// sits at index 3 and yields the TFieldType whose ordinal is 3.
template <typename Enum, std::size_t N>
std::optional<Enum> FromName(const std::array<QStringView, N>& names, const QString& name) {
    for (std::size_t i = 0; i < N; ++i)
        if (name == names[i])
            return static_cast<Enum>(i);
    return std::nullopt;
}

template <typename Enum, std::size_t N>
QString ToName(const std::array<QStringView, N>& names, Enum value) {
    // at() throws std::out_of_range for an ordinal beyond the table instead of reading past its
    // end.
    return names.at(static_cast<std::size_t>(value)).toString();
}

} // namespace

QString FieldTypeName(TFieldType type) {
    return ToName(kFieldTypeNames, type);
}

std::optional<TFieldType> FieldTypeFromName(const QString& name) {
    return FromName<TFieldType>(kFieldTypeNames, name);
}

QString IndexOptionName(TIndexOption option) {
    return ToName(kIndexOptionNames, option);
}

std::optional<TIndexOption> IndexOptionFromName(const QString& name) {
    return FromName<TIndexOption>(kIndexOptionNames, name);
}

QString DirectionName(TParameterDirection direction) {
    return ToName(kDirectionNames, direction);
}

std::optional<TParameterDirection> DirectionFromName(const QString& name) {
    return FromName<TParameterDirection>(kDirectionNames, name);
}

namespace {

// These are pairs rather than ordinals, so the order of entries here need not follow the
// enumeration.
constexpr std::pair<TableKind, const char*> kTableKinds[] = {
    {TableKind::Table, "table"},
    {TableKind::View, "view"},
    {TableKind::MaterializedView, "materializedView"},
    {TableKind::PartitionedTable, "partitionedTable"},
    {TableKind::Other, "other"},
};
constexpr std::pair<TypeDescription::Kind, const char*> kTypeKinds[] = {
    {TypeDescription::Kind::Enum, "enum"},
    {TypeDescription::Kind::Domain, "domain"},
    {TypeDescription::Kind::Composite, "composite"},
};

template <typename Enum, std::size_t N>
QString NameIn(const std::pair<Enum, const char*> (&names)[N], Enum value) {
    // A member that is absent from the table yields an empty string.
    for (const auto& [member, name] : names)
        if (member == value)
            return QString::fromLatin1(name);
    return {};
}

template <typename Enum, std::size_t N>
std::optional<Enum> MemberIn(const std::pair<Enum, const char*> (&names)[N], const QString& name) {
    // The name is compared against the Latin-1 text with exact case, so "View" does not match
    // "view".
    for (const auto& [member, text] : names)
        if (name == QLatin1String(text))
            return member;
    return std::nullopt;
}

} // namespace

QString TableKindName(TableKind kind) {
    return NameIn(kTableKinds, kind);
}

std::optional<TableKind> TableKindFromName(const QString& name) {
    return MemberIn(kTableKinds, name);
}

QString TypeKindName(TypeDescription::Kind kind) {
    return NameIn(kTypeKinds, kind);
}

std::optional<TypeDescription::Kind> TypeKindFromName(const QString& name) {
    return MemberIn(kTypeKinds, name);
}

} // namespace skm
