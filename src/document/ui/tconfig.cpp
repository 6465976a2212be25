/*
 * Builds the settings dialog in code: the constructor creates the two tab pages and the button
 * row, then FormCreate copies the context's settings and printer list into the widgets. Nothing
 * reaches the caller's settings until OK. cmdOKClick copies every widget back, compares the
 * association box with the file as stored, hands the proxy password to the secret store, writes
 * the settings and only then registers or removes the document type. Cancel and the close button
 * reject without touching the settings.
 */
#include "document/ui/tconfig.h"

#include "app/userinteraction.h"
#include "document/documenttyperegistration.h"
#include "document/secretstore.h"
#include "schema/skmerror.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace skm {

TConfig::TConfig(TConfigContext context, QWidget* parent)
    : QDialog(parent), m_context(std::move(context)) {
    setObjectName(QStringLiteral("TConfig"));
    setWindowTitle(QStringLiteral("Einstellungen ..."));
    // Only a title and a close button; the close button rejects the dialog like Abbrechen.
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(this);
    pcOptions = new QTabWidget(this);
    pcOptions->setObjectName(QStringLiteral("pcOptions"));
    layout->addWidget(pcOptions);
    CreateGeneralPage();
    CreateUpdatePage();
    // The button row is built after the tabs and added below them, so it stays outside the tab
    // pages.
    CreateCommandPanel();
    layout->addWidget(pnCommand);
    pcOptions->setCurrentIndex(0);
    resize(338, 268);
    // Runs last because it fills widgets on both pages.
    FormCreate();
}

QStringList TConfig::SystemPrinterNames() {
    return QPrinterInfo::availablePrinterNames();
}

void TConfig::CreateGeneralPage() {
    KSMOptions = new QWidget;
    KSMOptions->setObjectName(QStringLiteral("KSMOptions"));
    auto* form = new QFormLayout(KSMOptions);
    cbAutoSKMFileLink = new QCheckBox(QStringLiteral("SKM-Dateien mit Skemora verknüpfen ?"));
    cbAutoSKMFileLink->setObjectName(QStringLiteral("cbAutoSKMFileLink"));
    form->addRow(cbAutoSKMFileLink);
    lbPrinter = new QLabel(QStringLiteral("Drucker:"));
    comboPrinter = new QComboBox;
    comboPrinter->setObjectName(QStringLiteral("comboPrinter"));
    // Not editable, so only a listed printer can be chosen; a stored name the system no longer
    // lists leaves the box without a selection.
    comboPrinter->setEditable(false);
    form->addRow(lbPrinter, comboPrinter);
    pcOptions->addTab(KSMOptions, QStringLiteral("Allgemein"));
}

void TConfig::CreateUpdatePage() {
    UpdateOptions = new QWidget;
    UpdateOptions->setObjectName(QStringLiteral("UpdateOptions"));
    auto* form = new QFormLayout(UpdateOptions);
    lbURL = new QLabel(QStringLiteral("Adresse für Update:"));
    edtURL = new QLineEdit;
    edtURL->setObjectName(QStringLiteral("edtURL"));
    form->addRow(lbURL, edtURL);
    cbAutoUpdate =
        new QCheckBox(QStringLiteral("beim Programmstart automatisch nach Updates suchen"));
    cbAutoUpdate->setObjectName(QStringLiteral("cbAutoUpdate"));
    form->addRow(cbAutoUpdate);
    lbConnection = new QLabel(QStringLiteral("Verbinsungsaufbau:"));
    comboConnection = new QComboBox;
    comboConnection->setObjectName(QStringLiteral("comboConnection"));
    comboConnection->addItems(DialUpChoices());
    form->addRow(lbConnection, comboConnection);
    cbUseProxy = new QCheckBox(QStringLiteral("Proxy verwenden"));
    cbUseProxy->setObjectName(QStringLiteral("cbUseProxy"));
    // A click and the space key both toggle the box, and each toggle updates the fields.
    connect(cbUseProxy, &QCheckBox::toggled, this, &TConfig::UpdateProxyFields);
    form->addRow(cbUseProxy);
    lbProxy = new QLabel(QStringLiteral("Proxy:"));
    edtProxyName = new QLineEdit;
    edtProxyName->setObjectName(QStringLiteral("edtProxyName"));
    form->addRow(lbProxy, edtProxyName);
    lbPrUser = new QLabel(QStringLiteral("User:"));
    edtProxyUser = new QLineEdit;
    edtProxyUser->setObjectName(QStringLiteral("edtProxyUser"));
    form->addRow(lbPrUser, edtProxyUser);
    lbPrPass = new QLabel(QStringLiteral("Passwort:"));
    edtProxyPassWd = new QLineEdit;
    edtProxyPassWd->setObjectName(QStringLiteral("edtProxyPassWd"));
    edtProxyPassWd->setEchoMode(QLineEdit::Password);
    form->addRow(lbPrPass, edtProxyPassWd);
    // Two fixed lines: a wrapping label would not get its height in the dialog's layout.
    lbKeyringNote = new QLabel(QStringLiteral("Kein Schlüsselbund erreichbar:\ndas Passwort "
                                              "gilt nur bis zum Programmende."));
    lbKeyringNote->setObjectName(QStringLiteral("lbKeyringNote"));
    form->addRow(lbKeyringNote);
    // The fields start disabled to match the unticked box; FormCreate then sets them from the
    // stored choice.
    for (QWidget* field : {static_cast<QWidget*>(edtProxyName), static_cast<QWidget*>(edtProxyUser),
                           static_cast<QWidget*>(edtProxyPassWd)})
        field->setEnabled(false);
    pcOptions->addTab(UpdateOptions, QStringLiteral("Web Update"));
}

void TConfig::CreateCommandPanel() {
    pnCommand = new QWidget(this);
    pnCommand->setObjectName(QStringLiteral("pnCommand"));
    auto* row = new QHBoxLayout(pnCommand);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch();
    cmdOK = new QPushButton(QStringLiteral("&OK"), pnCommand);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // Enter in a field presses OK.
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Abbrechen"), pnCommand);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    row->addWidget(cmdOK);
    row->addWidget(cmdCancel);
    connect(cmdOK, &QPushButton::clicked, this, &TConfig::cmdOKClick);
    // Cancel only closes; the settings held by the context stay as they were.
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TConfig::FormCreate() {
    const ProgramSettings& settings = m_context.settings;
    comboPrinter->addItems(m_context.printerNames);
    cbAutoSKMFileLink->setChecked(settings.AssociateFiles);
    // indexOf gives -1 for a printer not in the list, which clears the selection; OK then stores
    // the empty current text.
    comboPrinter->setCurrentIndex(m_context.printerNames.indexOf(settings.PrinterName));
    edtURL->setText(settings.UpdateAddress);
    cbAutoUpdate->setChecked(settings.AutoUpdate);
    // Stored values outside 0..4 also clear the selection, and OK then stores -1 from
    // currentIndex.
    const bool knownChoice = settings.DialUpChoice >= 0 && settings.DialUpChoice < 5;
    comboConnection->setCurrentIndex(knownChoice ? settings.DialUpChoice : -1);
    cbUseProxy->setChecked(settings.UseProxy);
    edtProxyName->setText(settings.ProxyHost);
    edtProxyUser->setText(settings.ProxyUser);
    edtProxyPassWd->setText(settings.ProxyPassWd);
    lbKeyringNote->setVisible(!m_context.keyringAnswers);
    // Called directly because setChecked emits toggled only when the state changes: with UseProxy
    // false the box stays unticked and no signal would run.
    UpdateProxyFields();
}

void TConfig::UpdateProxyFields() {
    const bool enabled = cbUseProxy->isChecked();
    edtProxyName->setEnabled(enabled);
    edtProxyUser->setEnabled(enabled);
    edtProxyPassWd->setEnabled(enabled);
}

void TConfig::cmdOKClick() {
    // A reference into the caller's settings, so these values stay in memory even when writing the
    // file fails below.
    ProgramSettings& settings = m_context.settings;
    settings.AssociateFiles = cbAutoSKMFileLink->isChecked();
    settings.PrinterName = comboPrinter->currentText();
    settings.UpdateAddress = edtURL->text();
    settings.AutoUpdate = cbAutoUpdate->isChecked();
    settings.DialUpChoice = comboConnection->currentIndex();
    settings.UseProxy = cbUseProxy->isChecked();
    settings.ProxyHost = edtProxyName->text();
    settings.ProxyUser = edtProxyUser->text();
    settings.ProxyPassWd = edtProxyPassWd->text();

    // Read before WriteProgramSettings, so the box is compared with the previously stored value
    // and not with the one about to be written.
    const bool registrationChanged =
        AssociationChanged(SettingsFile::Read(m_context.location), settings);
    // Without a keyring the password stays in the settings held in memory only.
    m_context.proxyPasswordStore.Write(settings.ProxyPassWd);
    try {
        WriteProgramSettings(m_context.location, settings);
    } catch (const SkmError& error) {
        m_context.interaction.ShowError(error.message());
        // A failed write still closes the dialog after the message, and the document type is then
        // neither registered nor removed.
        accept();
        return;
    }
    // Without a registration object nothing is registered, even when the box changed.
    if (registrationChanged && m_context.registration != nullptr) {
        // The desktop may refuse (an unwritable mimeapps.list): the settings are saved all
        // the same, the failure is shown.
        try {
            if (settings.AssociateFiles)
                m_context.registration->RegisterDocumentType();
            else
                m_context.registration->UnregisterDocumentType();
        } catch (const SkmError& error) {
            m_context.interaction.ShowError(error.message());
        }
    }
    accept();
}

} // namespace skm
