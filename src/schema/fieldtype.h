#pragma once

#include <cstdint>

namespace skm {

// Field data types; the ordinals index the text table and must not change.
enum class TFieldType : std::uint8_t {
    ftUnknown,
    ftString,
    ftSmallint,
    ftInteger,
    ftWord,
    ftBoolean,
    ftFloat,
    ftCurrency,
    ftBCD,
    ftDate,
    ftTime,
    ftDateTime,
    ftBytes,
    ftVarBytes,
    ftAutoInc,
    ftBlob,
    ftMemo,
    ftGraphic,
    ftFmtMemo,
    ftParadoxOle,
    ftDBaseOle,
    ftTypedBinary,
    ftCursor,
    ftFixedChar,
    ftWideString,
    ftLargeint,
    ftADT,
    ftArray,
    ftReference,
    ftDataSet,
    ftOraBlob,
    ftOraClob,
    ftVariant,
    ftInterface,
    ftIDispatch,
    ftGuid,
};

// Index options; bit n of TIndexOptions stands for the member with ordinal n.
enum class TIndexOption : std::uint8_t {
    ixPrimary,
    ixUnique,
    ixDescending,
    ixCaseInsensitive,
    ixExpression,
    ixNonMaintained,
};

class TIndexOptions {
public:
    constexpr TIndexOptions() = default;
    constexpr explicit TIndexOptions(std::uint8_t bits) : m_bits(bits) {}

    constexpr bool contains(TIndexOption option) const { return m_bits & bit(option); }
    constexpr void insert(TIndexOption option) { m_bits |= bit(option); }
    constexpr std::uint8_t bits() const { return m_bits; }
    constexpr bool isEmpty() const { return (m_bits & 0x3F) == 0; }
    // Bits 6 and 7 carry no option and take no part in a comparison.
    friend constexpr bool operator==(TIndexOptions a, TIndexOptions b) {
        return (a.m_bits & 0x3F) == (b.m_bits & 0x3F);
    }

private:
    static constexpr std::uint8_t bit(TIndexOption option) {
        return static_cast<std::uint8_t>(1u << static_cast<unsigned>(option));
    }
    std::uint8_t m_bits = 0;
};

enum class TParameterDirection : std::uint8_t {
    pdUnknown,
    pdInput,
    pdOutput,
    pdInputOutput,
    pdReturnValue,
};

} // namespace skm
