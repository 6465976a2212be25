#pragma once

#include "document/programsettings.h"
#include "document/settingsfile.h"

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace skm {

class DocumentTypeRegistration;
class SecretStore;
class UserInteraction;

// What the settings dialog works on. The dialog changes `settings` only on OK.
struct TConfigContext {
    ProgramSettings& settings;
    SettingsLocation location;
    SecretStore& proxyPasswordStore;
    bool keyringAnswers = true; // false: the proxy password is kept in memory only
    DocumentTypeRegistration* registration = nullptr; // null: no desktop registration here
    UserInteraction& interaction;
    QStringList printerNames; // the system's printers, in its order
};

// "Einstellungen ...": the pages "Allgemein" (association box, printer) and "Web Update"
// (address, automatic search, dial-up choice, proxy). OK takes the values into the settings,
// writes SKM.ini (without the proxy password, which goes to the system keyring) and registers
// or removes the document type when the association box differs from the stored value.
class TConfig final : public QDialog {
    Q_OBJECT
public:
    explicit TConfig(TConfigContext context, QWidget* parent = nullptr);

    // The printers the system lists (Qt PrintSupport, CUPS).
    static QStringList SystemPrinterNames();

    QTabWidget* pcOptions = nullptr;
    QWidget* KSMOptions = nullptr;
    QWidget* UpdateOptions = nullptr;
    QCheckBox* cbAutoSKMFileLink = nullptr;
    QLabel* lbPrinter = nullptr;
    QComboBox* comboPrinter = nullptr;
    QLabel* lbURL = nullptr;
    QLineEdit* edtURL = nullptr;
    QCheckBox* cbAutoUpdate = nullptr;
    QLabel* lbConnection = nullptr;
    QComboBox* comboConnection = nullptr;
    QCheckBox* cbUseProxy = nullptr;
    QLabel* lbProxy = nullptr;
    QLineEdit* edtProxyName = nullptr;
    QLabel* lbPrUser = nullptr;
    QLineEdit* edtProxyUser = nullptr;
    QLabel* lbPrPass = nullptr;
    QLineEdit* edtProxyPassWd = nullptr;
    QLabel* lbKeyringNote = nullptr; // shown when no keyring answers
    QWidget* pnCommand = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    void cmdOKClick();
    // The three proxy fields are enabled exactly while "Proxy verwenden" is ticked; their
    // contents stay.
    void UpdateProxyFields();

private:
    void CreateGeneralPage();
    void CreateUpdatePage();
    void CreateCommandPanel();
    void FormCreate();

    TConfigContext m_context;
};

} // namespace skm
