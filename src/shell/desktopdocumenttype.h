#pragma once

#include "document/documenttyperegistration.h"

#include <QString>

namespace skm {

// The settings dialog's registration of the compare document type: the program's definition
// line written to or removed from the user's freedesktop files. Raises SkmError.
class DesktopDocumentTypeRegistration final : public DocumentTypeRegistration {
public:
    explicit DesktopDocumentTypeRegistration(QString programPath)
        : m_programPath(std::move(programPath)) {}

    void RegisterDocumentType() override;
    void UnregisterDocumentType() override;

private:
    QString m_programPath;
};

} // namespace skm
