#pragma once

#include "document/connectionpassword.h"
#include "document/programsettings.h"
#include "document/settingsfile.h"

#include <QObject>
#include <memory>

namespace skm {

class DocumentTypeRegistration;
class SecretStore;
class TMainForm;

// What the document and settings operations keep while the program runs: the settings read at
// the first showing, the passwords typed for document connections, the keyring for the proxy
// password and the desktop registration seam. A child of the main window.
class DocumentHost final : public QObject {
    Q_OBJECT
public:
    DocumentHost(TMainForm& mainForm, SettingsLocation location,
                 std::unique_ptr<SecretStore> proxyPasswordStore,
                 DocumentTypeRegistration* registration);
    ~DocumentHost() override;

    // The host installed on the main window, or null.
    static DocumentHost* Of(const TMainForm& mainForm);

    // Reads SKM.ini into the settings; returns AutoUpdate.
    bool ReadSettings();
    const ProgramSettings& Settings() const { return m_settings; }
    // The proxy password from the keyring (asked once), or the one held in memory.
    QString ProxyPassword();
    SessionPasswords& Passwords() { return m_passwords; }

    // "&Einstellungen": shows TConfig modally.
    void ExtrasOptionsExecute();

private:
    void LoadProxyPassword();

    TMainForm& m_mainForm;
    SettingsLocation m_location;
    std::unique_ptr<SecretStore> m_proxyPasswordStore;
    DocumentTypeRegistration* m_registration;
    ProgramSettings m_settings;
    SessionPasswords m_passwords;
    bool m_proxyPasswordLoaded = false;
    bool m_keyringAnswers = false;
};

// Gives the main window its document and settings functions: FileOpen2, FileSave1,
// ExtrasOptions, the command-line queue and the shell's open command (OpenCompareDocument)
// and ReadSettings. `registration` may be null until the shell integration supplies one.
DocumentHost* InstallDocumentActions(TMainForm& mainForm, SettingsLocation location,
                                     std::unique_ptr<SecretStore> proxyPasswordStore,
                                     DocumentTypeRegistration* registration);

} // namespace skm
