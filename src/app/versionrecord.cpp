/*
 * Fills a VersionRecord from values built into the program, not from the file named by ExeName,
 * and turns the file version into the shown version text.
 */
#include "app/versionrecord.h"

#include "version_record_values.h"

#include <QStringList>

namespace skm {

namespace {

// The one string block the program carries: "StringFileInfo\040704E4".
QString BlockName(const QString& langId) {
    return QStringLiteral("StringFileInfo\\") + langId + QStringLiteral("04E4");
}

} // namespace

void VersionRecord::ReadVersionRecord() {
    const QString carried = BlockName(QString::fromLatin1(version_values::LangId));
    // The full block names are compared case-insensitively; on a mismatch all four values keep
    // what they held before.
    if (BlockName(LangId).compare(carried, Qt::CaseInsensitive) != 0) {
        return;
    }
    FileVersion = QString::fromLatin1(version_values::FileVersion);
    ProductVersion = QString::fromLatin1(version_values::ProductVersion);
    OriginalFilename = QString::fromLatin1(version_values::OriginalFilename);
    ProductName = QString::fromUtf8(version_values::ProductName);
}

QString VersionRecord::VersionText(VersionForm form) {
    ReadVersionRecord();
    if (form == VersionForm::Product) {
        return ProductVersion;
    }
    return NumberedVersion(FileVersion, form == VersionForm::NumberedWithRelease);
}

QString VersionRecord::NumberedVersion(const QString& fileVersion, bool withRelease) {
    // Missing or unreadable parts count as 0.
    QStringList parts = fileVersion.split(QLatin1Char('.'));
    while (parts.size() < 4) {
        parts.append(QStringLiteral("0"));
    }
    const auto number = [&](int index) { return parts.at(index).trimmed().toInt(); };
    QString text = QString::number(number(0)) + QLatin1Char('.') + QString::number(number(1));
    if (number(2) > 0) {
        text += QStringLiteral(" Beta ") + QString::number(number(2));
    }
    if (withRelease) {
        text += QStringLiteral(" (Release: ") + QString::number(number(3)) + QLatin1Char(')');
    }
    return text;
}

} // namespace skm
