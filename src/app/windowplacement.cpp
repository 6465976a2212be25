/*
 * Reads and writes the main window's placement as two keys of an INI file through QSettings, and
 * computes the default location of that file.
 */
#include "app/windowplacement.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <algorithm>

namespace skm {

namespace {

const QString kGeometryKey = QStringLiteral("Hauptfenster/Geometrie");
const QString kSideBarKey = QStringLiteral("Hauptfenster/Seitenleiste");

} // namespace

QString WindowPlacementFile() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/skemora/Fenster.ini");
}

WindowPlacement ReadWindowPlacement(const QString& path) {
    WindowPlacement placement;
    // A missing path, or one naming a folder, yields the empty placement without opening
    // QSettings.
    if (!QFileInfo(path).isFile())
        return placement;
    const QSettings file(path, QSettings::IniFormat);
    placement.geometry = file.value(kGeometryKey).toByteArray();
    // A stored negative width is clamped to 0, the value for an unknown width.
    placement.sideBarWidth = std::max(0, file.value(kSideBarKey, 0).toInt());
    return placement;
}

bool WriteWindowPlacement(const QString& path, const WindowPlacement& placement) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSettings file(path, QSettings::IniFormat);
    file.setValue(kGeometryKey, placement.geometry);
    file.setValue(kSideBarKey, placement.sideBarWidth);
    // sync writes the file now, so status reports a failed write before the function returns.
    file.sync();
    return file.status() == QSettings::NoError;
}

} // namespace skm
