/*
 * Builds a sort key for a grid cell once, classifying it as a number, a dd.mm.yyyy date-time or
 * text, and compares keys by kind first and then by value or by the collator's sort key.
 * CellCollator supplies the collator these keys are built with.
 */
#include "compare/cellsortkey.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <optional>

namespace skm {

namespace {

std::optional<double> WholeCellNumber(const QString& cell) {
    static const QRegularExpression number(QStringLiteral("^[+-]?\\d+(?:[.,]\\d+)?$"));
    if (!number.match(cell).hasMatch())
        return std::nullopt;
    QString dotted = cell;
    dotted.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = dotted.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

std::optional<double> WholeCellDateTime(const QString& cell) {
    static const QRegularExpression dateTime(
        QStringLiteral("^(\\d{2})\\.(\\d{2})\\.(\\d{4})(?: (\\d{2}):(\\d{2}):(\\d{2}))?$"));
    const QRegularExpressionMatch match = dateTime.match(cell);
    if (!match.hasMatch())
        return std::nullopt;
    const QDate date(match.captured(3).toInt(), match.captured(2).toInt(),
                     match.captured(1).toInt());
    // An impossible date such as "31.02.2024" is not a date-time, so the cell falls back to text.
    if (!date.isValid())
        return std::nullopt;
    int seconds = 0;
    if (match.hasCaptured(4)) {
        const QTime time(match.captured(4).toInt(), match.captured(5).toInt(),
                         match.captured(6).toInt());
        if (!time.isValid())
            return std::nullopt;
        seconds = time.msecsSinceStartOfDay() / 1000;
    }
    // Seconds since the Julian day origin, so a date without a time sorts before the same date
    // with any time. For example, "01.01.2000 00:00:10" gives 2451545 × 86400 + 10.
    return static_cast<double>(date.toJulianDay()) * 86400.0 + seconds;
}

} // namespace

QCollator CellCollator() {
    // The "C" locale collates by code points only; the program speaks German, so German rules
    // stand in for it.
    const QLocale system;
    QCollator collator{system.language() == QLocale::C ? QLocale(QLocale::German, QLocale::Germany)
                                                       : system};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    return collator;
}

CellSortKey::CellSortKey(const QCollator& collator, const QString& cell)
    : m_text(collator.sortKey(cell)) {
    if (const auto number = WholeCellNumber(cell)) {
        m_kind = Kind::Number;
        m_value = *number;
    } else if (const auto dateTime = WholeCellDateTime(cell)) {
        m_kind = Kind::DateTime;
        m_value = *dateTime;
    }
}

int CellSortKey::compare(const CellSortKey& other) const {
    // Kinds order numbers before dates before text, whatever the values.
    if (m_kind != other.m_kind)
        return m_kind < other.m_kind ? -1 : 1;
    if (m_kind != Kind::Text)
        return m_value < other.m_value ? -1 : (m_value > other.m_value ? 1 : 0);
    return m_text.compare(other.m_text);
}

} // namespace skm
