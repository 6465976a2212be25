/*
 * Builds the DocumentHost that the main window's document actions share, and wires those actions
 * to it. The host keeps the settings, the proxy password and this run's connection passwords.
 * ReadSettings reloads the file, and the keyring is asked for the proxy password lazily and at
 * most once. The options dialog gets the host's settings, location, keyring and whether the
 * keyring answered.
 */
#include "document/ui/documentactions.h"

#include "app/tmainform.h"
#include "document/secretstore.h"
#include "document/ui/documentoperations.h"
#include "document/ui/tconfig.h"

#include <QAction>

namespace skm {

DocumentHost::DocumentHost(TMainForm& mainForm, SettingsLocation location,
                           std::unique_ptr<SecretStore> proxyPasswordStore,
                           DocumentTypeRegistration* registration)
    : QObject(&mainForm), m_mainForm(mainForm), m_location(std::move(location)),
      m_proxyPasswordStore(std::move(proxyPasswordStore)), m_registration(registration) {
    // The object name is how Of finds the host among the main form's direct children.
    setObjectName(QStringLiteral("DocumentHost"));
    // The update address holds its default before ReadSettings first runs.
    m_settings.UpdateAddress = DefaultUpdateAddress();
}

DocumentHost::~DocumentHost() = default;

DocumentHost* DocumentHost::Of(const TMainForm& mainForm) {
    return mainForm.findChild<DocumentHost*>(QStringLiteral("DocumentHost"),
                                             Qt::FindDirectChildrenOnly);
}

// The reload replaces every field; once the password has been loaded, the one held in memory is
// put back, because the file's PassWd is written empty.
bool DocumentHost::ReadSettings() {
    const QString heldPassword = m_settings.ProxyPassWd;
    m_settings = ReadProgramSettings(SettingsFile::Read(m_location));
    if (m_proxyPasswordLoaded)
        m_settings.ProxyPassWd = heldPassword;
    return m_settings.AutoUpdate;
}

void DocumentHost::LoadProxyPassword() {
    if (m_proxyPasswordLoaded)
        return;
    // Set before the keyring call, so a keyring that does not answer is not asked again in this
    // run.
    m_proxyPasswordLoaded = true;
    const SecretStore::Reading reading = m_proxyPasswordStore->Read();
    m_keyringAnswers = reading.answered;
    // An empty keyring entry leaves a password that an older settings file carried.
    if (reading.answered && !reading.secret.isEmpty())
        m_settings.ProxyPassWd = reading.secret;
}

QString DocumentHost::ProxyPassword() {
    LoadProxyPassword();
    return m_settings.ProxyPassWd;
}

void DocumentHost::ExtrasOptionsExecute() {
    LoadProxyPassword();
    // m_keyringAnswers reaches the dialog as it stood after the single keyring read above.
    TConfig dialog(TConfigContext{m_settings, m_location, *m_proxyPasswordStore, m_keyringAnswers,
                                  m_registration, m_mainForm.Interaction(),
                                  TConfig::SystemPrinterNames()},
                   &m_mainForm);
    dialog.exec();
}

DocumentHost* InstallDocumentActions(TMainForm& mainForm, SettingsLocation location,
                                     std::unique_ptr<SecretStore> proxyPasswordStore,
                                     DocumentTypeRegistration* registration) {
    // The host is a QObject child of mainForm and is deleted with it; the lambdas below keep its
    // raw pointer and rely on that shared lifetime.
    auto* host = new DocumentHost(mainForm, std::move(location), std::move(proxyPasswordStore),
                                  registration);
    TMainForm* form = &mainForm;
    mainForm.OpenCompareDocument = [form, host](const QString& path) {
        OpenCompareDocument(*form, host->Passwords(), path);
    };
    mainForm.ReadSettings = [host] { return host->ReadSettings(); };
    // The host is the context object, so these connections end when the host is destroyed.
    QObject::connect(mainForm.FileOpen2, &QAction::triggered, host,
                     [form, host] { FileOpen2Execute(*form, host->Passwords()); });
    QObject::connect(mainForm.FileSave1, &QAction::triggered, host,
                     [form] { SaveCompareDocument(*form); });
    QObject::connect(mainForm.ExtrasOptions, &QAction::triggered, host,
                     [host] { host->ExtrasOptionsExecute(); });
    return host;
}

} // namespace skm
