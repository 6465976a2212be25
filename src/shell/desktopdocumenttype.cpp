/*
 * Forwards registration and removal of the compare document type to the program-association
 * functions with the stored program path.
 */
#include "shell/desktopdocumenttype.h"

#include "shell/programassociation.h"

namespace skm {

void DesktopDocumentTypeRegistration::RegisterDocumentType() {
    RegisterProgramDocumentType(m_programPath);
}

void DesktopDocumentTypeRegistration::UnregisterDocumentType() {
    UnregisterProgramDocumentType(m_programPath);
}

} // namespace skm
