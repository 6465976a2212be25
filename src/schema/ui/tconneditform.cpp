/*
 * Runs the connection editor dialog. The constructor builds and wires the widgets and fills the
 * data-link file list. AskConnectionString loads an initial string into the controls, shows the
 * dialog modally and turns the controls back into a string. The radio buttons decide which of the
 * two inputs is enabled. Browse and Build replace an input with the result of a file dialog or of
 * the properties dialog. ChangeConnectionString stores the answer only when it differs from the
 * connection's current string.
 */
#include "schema/ui/tconneditform.h"

#include "app/userinteraction.h"
#include "schema/connection.h"
#include "schema/connectioneditorstate.h"
#include "schema/datalink.h"
#include "schema/ui/okcancelbuttons.h"
#include "schema/ui/tconnpropertiesform.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace skm {

namespace {

// Window background when enabled, button face when disabled, as the editor's fields show.
void ShowEnabled(QWidget* field, bool enabled) {
    // Copies the disabled Button colour, or the active Base colour when enabled, into Base, so a
    // disabled field looks greyed instead of white.
    field->setEnabled(enabled);
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base,
                     field->palette().color(enabled ? QPalette::Active : QPalette::Disabled,
                                            enabled ? QPalette::Base : QPalette::Button));
    field->setPalette(palette);
}

} // namespace

TConnEditForm::TConnEditForm(UserInteraction& interaction, QWidget* parent)
    : QDialog(parent), m_interaction(interaction) {
    setObjectName(QStringLiteral("ConnEditForm"));
    resize(472, 185);

    SourceGroup = new QGroupBox(QStringLiteral(" Verbindungsquelle "), this);
    UseDataLinkFile =
        new QRadioButton(QStringLiteral("&Datenverknüpfungsdatei verwenden"), SourceGroup);
    UseDataLinkFile->setObjectName(QStringLiteral("UseDataLinkFile"));
    DataLinkFile = new QComboBox(SourceGroup);
    DataLinkFile->setObjectName(QStringLiteral("DataLinkFile"));
    DataLinkFile->setEditable(true);
    // NoInsert keeps typed names out of the list, so the list holds only the files found in the
    // data-link folder.
    DataLinkFile->setInsertPolicy(QComboBox::NoInsert);
    Browse = new QPushButton(QStringLiteral("&Durchsuchen..."), SourceGroup);
    Browse->setObjectName(QStringLiteral("Browse"));
    UseConnectionString =
        new QRadioButton(QStringLiteral("&Verbindungs-String verwenden"), SourceGroup);
    UseConnectionString->setObjectName(QStringLiteral("UseConnectionString"));
    ConnectionString = new QLineEdit(SourceGroup);
    ConnectionString->setObjectName(QStringLiteral("ConnectionString"));
    Build = new QPushButton(QStringLiteral("&Erstellen..."), SourceGroup);
    Build->setObjectName(QStringLiteral("Build"));

    auto* grid = new QGridLayout(SourceGroup);
    // The radio buttons span both columns. Column 0 stretches, so each input takes the width left
    // beside its button.
    grid->addWidget(UseDataLinkFile, 0, 0, 1, 2);
    grid->addWidget(DataLinkFile, 1, 0);
    grid->addWidget(Browse, 1, 1);
    grid->addWidget(UseConnectionString, 2, 0, 1, 2);
    grid->addWidget(ConnectionString, 3, 0);
    grid->addWidget(Build, 3, 1);
    grid->setColumnStretch(0, 1);

    const OkCancelButtons okCancel = CreateOkCancelButtons(this);
    QDialogButtonBox* buttons = okCancel.box;
    OkButton = okCancel.ok;
    CancelButton = okCancel.cancel;
    // Help is added to the shared box. Its helpRequested signal goes to HelpButtonClick and does
    // not close the dialog.
    HelpButton = buttons->addButton(QStringLiteral("&Hilfe"), QDialogButtonBox::HelpRole);
    HelpButton->setObjectName(QStringLiteral("HelpButton"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SourceGroup);
    layout->addWidget(buttons);

    connect(UseDataLinkFile, &QRadioButton::clicked, this, &TConnEditForm::SourceButtonClick);
    connect(UseConnectionString, &QRadioButton::clicked, this, &TConnEditForm::SourceButtonClick);
    connect(Browse, &QPushButton::clicked, this, &TConnEditForm::BrowseClick);
    connect(Build, &QPushButton::clicked, this, &TConnEditForm::BuildClick);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, &TConnEditForm::HelpButtonClick);

    // Runs last, because it needs DataLinkFile to exist.
    FormCreate();
}

void TConnEditForm::FormCreate() {
    setProperty("helpContext", HelpContext);
    QStringList files;
    ListDataLinkFiles(DataLinkFolder(), files);
    files.sort();
    DataLinkFile->addItems(files);
    // No entry is selected, so the edit text stays empty until AskConnectionString sets it.
    DataLinkFile->setCurrentIndex(-1);
}

QString TConnEditForm::AskConnectionString(const QString& initial) {
    const ConnectionEditorState start = ConnectionEditorStateFor(initial);
    UseDataLinkFile->setChecked(start.useDataLinkFile);
    UseConnectionString->setChecked(!start.useDataLinkFile);
    DataLinkFile->setEditText(start.dataLinkFile);
    ConnectionString->setText(start.connectionString);
    // Called directly because setChecked emits no clicked signal. The call enables the chosen
    // input and moves the focus there.
    SourceButtonClick();
    if (exec() != QDialog::Accepted)
        return initial;
    // Passes the radio choice and both current texts to ConnectionEditorResult.
    return ConnectionEditorResult(
        {UseDataLinkFile->isChecked(), DataLinkFile->currentText(), ConnectionString->text()});
}

void TConnEditForm::SourceButtonClick() {
    const bool useFile = UseDataLinkFile->isChecked();
    ShowEnabled(DataLinkFile, useFile);
    Browse->setEnabled(useFile);
    const bool useString = UseConnectionString->isChecked();
    ShowEnabled(ConnectionString, useString);
    Build->setEnabled(useString);
    if (useFile)
        DataLinkFile->setFocus();
    else
        ConnectionString->setFocus();
}

void TConnEditForm::BrowseClick() {
    // ChooseDataLinkFile hands back the current text when cancelled, so cancelling leaves the
    // field as it was.
    DataLinkFile->setEditText(ChooseDataLinkFile(m_interaction, DataLinkFile->currentText()));
}

void TConnEditForm::BuildClick() {
    // On cancel, PromptConnectionString returns the text passed in, so the field keeps its value.
    ConnectionString->setText(
        PromptConnectionString(m_interaction, ConnectionString->text(), this));
}

void TConnEditForm::HelpButtonClick() {
    // No help system is consulted; the context number only appears in the message.
    m_interaction.ShowInfo(
        QStringLiteral("Zum Hilfethema %1 ist keine Hilfe installiert.").arg(HelpContext));
}

bool ChangeConnectionString(Connection& connection, const QString& caption,
                            UserInteraction& interaction, QWidget* parent) {
    TConnEditForm editor(interaction, parent);
    editor.setWindowTitle(caption);
    const QString current = connection.connectionString();
    const QString result = editor.AskConnectionString(current);
    // The comparison is exact: an accepted edit that yields the same text also counts as no change
    // and stores nothing.
    if (result == current)
        return false;
    connection.setConnectionString(result);
    return true;
}

QString ChooseDataLinkFile(UserInteraction& interaction, const QString& initialFile) {
    FileDialogRequest request;
    request.caption = QStringLiteral("Datenverknüpfungsdatei auswählen");
    // The initial name goes through DataLinkFilePath before its folder is taken. With no initial
    // file, the directory is left unset.
    if (!initialFile.isEmpty())
        request.directory = QFileInfo(DataLinkFilePath(initialFile)).absolutePath();
    request.filter = QStringLiteral("Datenverknüpfungsdateien (*.udl);;Alle Dateien (*)");
    const QString chosen = interaction.OpenFileName(request);
    // An empty answer means cancelled.
    return chosen.isEmpty() ? initialFile : chosen;
}

} // namespace skm
