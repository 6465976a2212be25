#pragma once

#include "webupdate/updateinteraction.h"

#include <QString>

namespace skm {

// Writes the updater that this program carries (the resource ":/updater/upd.exe") into a fresh
// temporary folder that only the user can write, as "upd.exe" with its run bit; returns its
// path. Throws SkmError.
QString ExtractUpdater();

// The real installation: libmspack for cabinets and LZ files, and the carried updater.
class UpdaterInstallation : public UpdateInstallation {
public:
    int ExtractCabinet(const QString& cabinet, const QString& targetDirectory) override;
    void ExpandLZFile(const QString& path) override;
    int StartUpdater(const QString& appName, const QString& appComps, QString& error) override;

    QString ExtractionError() const override { return m_lastError; }

private:
    QString m_lastError;
};

} // namespace skm
