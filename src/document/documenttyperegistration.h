#pragma once

namespace skm {

// Registers the compare document type (*.skm) with the desktop and removes that registration.
// The settings dialog calls it when its association box changed; the shell integration
// supplies the implementation. User-interface thread only.
class DocumentTypeRegistration {
public:
    virtual ~DocumentTypeRegistration() = default;
    virtual void RegisterDocumentType() = 0;
    virtual void UnregisterDocumentType() = 0;
};

} // namespace skm
