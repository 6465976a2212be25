/*
 * Builds and runs the data-link properties dialog, which splits a connection string into
 * per-provider fields and builds one back. A provider combo selects one page of a stacked widget.
 * The combo entries, the stack pages and the ConnectionKind values must stay in the same order,
 * because the kind is cast to and from the combo index. SetConnectionString parses a string and
 * fills only the page of its kind. BuiltConnectionString rebuilds a string from the selected page.
 * The test button opens and closes a temporary connection on that string.
 */
#include "schema/ui/tconnpropertiesform.h"

#include "app/userinteraction.h"
#include "schema/connection.h"
#include "schema/odbcdatasources.h"
#include "schema/skmerror.h"
#include "schema/ui/okcancelbuttons.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace skm {

namespace {

QLineEdit* NewEdit(const QString& name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

// Restores the cursor on every way out of a blocking call.
class WaitCursor {
public:
    // The override lasts until the destructor runs, also when the guarded call throws.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

TConnPropertiesForm::TConnPropertiesForm(UserInteraction& interaction, QWidget* parent)
    : QDialog(parent), m_interaction(interaction) {
    setObjectName(QStringLiteral("ConnPropertiesForm"));
    setWindowTitle(QStringLiteral("Datenverknüpfungseigenschaften"));
    resize(460, 300);

    comboProvider = new QComboBox(this);
    comboProvider->setObjectName(QStringLiteral("comboProvider"));
    comboProvider->addItems({QStringLiteral("SQLite (Datenbankdatei)"),
                             QStringLiteral("PostgreSQL (Server)"),
                             QStringLiteral("ODBC (Datenquelle oder Treiber)"),
                             QStringLiteral("Snapshot (Snapshot-Datei)"),
                             QStringLiteral("Anderer Provider (Verbindungs-String)")});
    // Page order matches the combo entries above, since ProviderChange shows the page whose number
    // is the combo index.
    pcProvider = new QStackedWidget(this);
    pcProvider->addWidget(CreateSQLitePage());
    pcProvider->addWidget(CreatePostgreSQLPage());
    pcProvider->addWidget(CreateOdbcPage());
    pcProvider->addWidget(CreateSnapshotPage());
    pcProvider->addWidget(CreateOtherPage());

    cmdTest = new QPushButton(QStringLiteral("Verbindung &testen"), this);
    cmdTest->setObjectName(QStringLiteral("cmdTest"));
    lblTestResult = new QLabel(this);
    lblTestResult->setObjectName(QStringLiteral("lblTestResult"));
    lblTestResult->setWordWrap(true);
    // Selectable, so a failure message can be copied.
    lblTestResult->setTextInteractionFlags(Qt::TextSelectableByMouse);

    const OkCancelButtons okCancel = CreateOkCancelButtons(this);
    QDialogButtonBox* buttons = okCancel.box;
    OkButton = okCancel.ok;
    CancelButton = okCancel.cancel;

    auto* providerRow = new QFormLayout;
    providerRow->addRow(QStringLiteral("&Provider:"), comboProvider);
    auto* testRow = new QHBoxLayout;
    testRow->addWidget(cmdTest, 0, Qt::AlignTop);
    testRow->addWidget(lblTestResult, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(providerRow);
    layout->addWidget(pcProvider);
    layout->addLayout(testRow);
    layout->addStretch();
    layout->addWidget(buttons);

    // These connects must follow the page builders, which are what set cmdSQLiteBrowse and
    // cmdSnapshotBrowse.
    connect(comboProvider, &QComboBox::currentIndexChanged, this,
            &TConnPropertiesForm::ProviderChange);
    connect(cmdSQLiteBrowse, &QPushButton::clicked, this, &TConnPropertiesForm::SQLiteBrowseClick);
    connect(cmdSnapshotBrowse, &QPushButton::clicked, this,
            &TConnPropertiesForm::SnapshotBrowseClick);
    connect(cmdTest, &QPushButton::clicked, this, &TConnPropertiesForm::TestButtonClick);
    // OK goes to the overriding accept, which checks the string first. Cancel goes straight to
    // QDialog::reject.
    connect(buttons, &QDialogButtonBox::accepted, this, &TConnPropertiesForm::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Builds a page with a file field and a Browse button, named edt<name>File, cmd<name>Browse and
// lbl<name>File. The new field and button are handed back through the reference parameters.
QWidget* TConnPropertiesForm::CreateFilePage(const QString& name, const QString& label,
                                             const QString& note, QLineEdit*& edit,
                                             QPushButton*& browse) {
    // Created without a parent; addWidget on the stacked widget takes it over.
    auto* page = new QWidget;
    edit = NewEdit(QStringLiteral("edt%1File").arg(name), page);
    browse = new QPushButton(QStringLiteral("&Durchsuchen..."), page);
    browse->setObjectName(QStringLiteral("cmd%1Browse").arg(name));
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(edit, 1);
    fileRow->addWidget(browse);
    auto* form = new QFormLayout(page);
    // A label beside a layout gets no buddy by itself; without one it shows its "&" literally.
    auto* fileLabel = new QLabel(label, page);
    fileLabel->setObjectName(QStringLiteral("lbl%1File").arg(name));
    fileLabel->setBuddy(edit);
    form->addRow(fileLabel, fileRow);
    form->addRow(new QLabel(note, page));
    return page;
}

QWidget* TConnPropertiesForm::CreateSQLitePage() {
    return CreateFilePage(QStringLiteral("SQLite"), QStringLiteral("Daten&bankdatei:"),
                          QStringLiteral("Die Datei wird nur gelesen und nie angelegt."),
                          edtSQLiteFile, cmdSQLiteBrowse);
}

QWidget* TConnPropertiesForm::CreateSnapshotPage() {
    return CreateFilePage(QStringLiteral("Snapshot"), QStringLiteral("&Snapshot-Datei:"),
                          QStringLiteral("Der gespeicherte Katalog einer Datenbank; die Datei "
                                         "wird nur gelesen."),
                          edtSnapshotFile, cmdSnapshotBrowse);
}

QWidget* TConnPropertiesForm::CreatePostgreSQLPage() {
    auto* page = new QWidget;
    edtServer = NewEdit(QStringLiteral("edtServer"), page);
    edtServer->setPlaceholderText(QStringLiteral("Rechnername oder Adresse"));
    edtPort = NewEdit(QStringLiteral("edtPort"), page);
    edtPort->setPlaceholderText(QStringLiteral("5432"));
    // Only whole numbers from 1 to 65535 can be typed. An empty field is passed on as an empty
    // port.
    edtPort->setValidator(new QIntValidator(1, 65535, edtPort));
    edtDatabase = NewEdit(QStringLiteral("edtDatabase"), page);
    edtUser = NewEdit(QStringLiteral("edtUser"), page);
    edtPassword = NewEdit(QStringLiteral("edtPassword"), page);
    edtPassword->setEchoMode(QLineEdit::Password);
    auto* form = new QFormLayout(page);
    form->addRow(QStringLiteral("&Server:"), edtServer);
    form->addRow(QStringLiteral("P&ort:"), edtPort);
    form->addRow(QStringLiteral("Daten&bank:"), edtDatabase);
    form->addRow(QStringLiteral("&Benutzername:"), edtUser);
    form->addRow(QStringLiteral("&Kennwort:"), edtPassword);
    return page;
}

QWidget* TConnPropertiesForm::CreateOdbcPage() {
    auto* page = new QWidget;
    comboDsn = new QComboBox(page);
    comboDsn->setObjectName(QStringLiteral("comboDsn"));
    comboDsn->setEditable(true);
    comboDsn->setInsertPolicy(QComboBox::NoInsert);
    // Each data source's driver shows as its tooltip. The list is read once, when the dialog is
    // built.
    for (const OdbcDataSource& source : ListOdbcDataSources()) {
        comboDsn->addItem(source.name);
        comboDsn->setItemData(comboDsn->count() - 1, source.driver, Qt::ToolTipRole);
    }
    // Nothing is preselected, and the editable text may name a source that is not listed.
    comboDsn->setCurrentIndex(-1);
    edtDriverString = NewEdit(QStringLiteral("edtDriverString"), page);
    edtDriverString->setPlaceholderText(QStringLiteral("DRIVER={...};SERVER=...;DATABASE=..."));
    auto* form = new QFormLayout(page);
    form->addRow(QStringLiteral("Daten&quelle (DSN):"), comboDsn);
    form->addRow(QStringLiteral("&Treiber-String:"), edtDriverString);
    return page;
}

QWidget* TConnPropertiesForm::CreateOtherPage() {
    auto* page = new QWidget;
    edtOtherString = NewEdit(QStringLiteral("edtOtherString"), page);
    auto* form = new QFormLayout(page);
    form->addRow(QStringLiteral("&Verbindungs-String:"), edtOtherString);
    return page;
}

void TConnPropertiesForm::SetConnectionString(const QString& connectionString) {
    // Kept so that BuiltConnectionString can reuse the provider name and the other entries while
    // the kind stays the same.
    m_initial = ParseConnectionProperties(connectionString);
    const ConnectionProperties& p = m_initial;
    // Each field gets its part only when the parsed kind matches, so the fields of all other pages
    // are cleared.
    edtSQLiteFile->setText(p.kind == ConnectionKind::SQLite ? p.dataSource : QString());
    edtSnapshotFile->setText(p.kind == ConnectionKind::Snapshot ? p.dataSource : QString());
    const bool pg = p.kind == ConnectionKind::PostgreSQL;
    edtServer->setText(pg ? p.dataSource : QString());
    edtPort->setText(pg ? p.port : QString());
    edtDatabase->setText(pg ? p.database : QString());
    edtUser->setText(pg ? p.user : QString());
    edtPassword->setText(pg ? p.password : QString());
    const bool odbc = p.kind == ConnectionKind::Odbc;
    comboDsn->setEditText(odbc ? p.dataSource : QString());
    // The ODBC entries other than the data source are shown joined by ';': entries A=1 and B=2
    // show as "A=1;B=2".
    edtDriverString->setText(odbc ? p.otherEntries.join(u';') : QString());
    // The Other page shows the whole string unparsed.
    edtOtherString->setText(p.kind == ConnectionKind::Other ? connectionString : QString());
    // Relies on the ConnectionKind values matching the combo order.
    comboProvider->setCurrentIndex(static_cast<int>(p.kind));
    // Called directly because setCurrentIndex emits nothing when the index is unchanged, as for
    // the first provider on a new dialog. The call sets the page and clears the test result either
    // way.
    ProviderChange(comboProvider->currentIndex());
}

QString TConnPropertiesForm::BuiltConnectionString() const {
    ConnectionProperties p;
    p.kind = static_cast<ConnectionKind>(comboProvider->currentIndex());
    // The original provider name and other entries are kept only while the kind is the one parsed.
    // Switching kinds uses the kind's default provider and drops them.
    const bool sameKind = p.kind == m_initial.kind;
    p.provider = sameKind ? m_initial.provider : DefaultProviderName(p.kind);
    switch (p.kind) {
    case ConnectionKind::SQLite:
        p.dataSource = edtSQLiteFile->text();
        break;
    case ConnectionKind::Snapshot:
        p.dataSource = edtSnapshotFile->text();
        break;
    case ConnectionKind::PostgreSQL:
        p.dataSource = edtServer->text();
        p.port = edtPort->text();
        p.database = edtDatabase->text();
        p.user = edtUser->text();
        p.password = edtPassword->text();
        break;
    case ConnectionKind::Odbc:
        p.dataSource = comboDsn->currentText();
        // ODBC takes its extra entries only from the driver-string field, split at ';' with empty
        // pieces dropped: "A=1;;B=2;" gives two entries.
        p.otherEntries = edtDriverString->text().split(u';', Qt::SkipEmptyParts);
        return BuildConnectionString(p);
    case ConnectionKind::Other:
        // Other returns the field text as typed, with no building.
        return edtOtherString->text();
    }
    // For SQLite, Snapshot and PostgreSQL, the entries that no field shows are carried over from
    // the parsed string.
    if (sameKind)
        p.otherEntries = m_initial.otherEntries;
    return BuildConnectionString(p);
}

void TConnPropertiesForm::ProviderChange(int index) {
    pcProvider->setCurrentIndex(index);
    // A test result belongs to the page it was made on, so it is cleared on switching.
    lblTestResult->clear();
}

void TConnPropertiesForm::BrowseForFile(QLineEdit* edit, const QString& caption,
                                        const QString& filter) {
    FileDialogRequest request;
    request.caption = caption;
    if (!edit->text().isEmpty())
        request.directory = QFileInfo(edit->text()).absolutePath();
    request.filter = filter;
    const QString chosen = m_interaction.OpenFileName(request);
    // Cancelling leaves the field unchanged.
    if (!chosen.isEmpty())
        edit->setText(chosen);
}

void TConnPropertiesForm::SQLiteBrowseClick() {
    BrowseForFile(
        edtSQLiteFile, QStringLiteral("SQLite-Datenbank auswählen"),
        QStringLiteral("SQLite-Datenbanken (*.db *.db3 *.sqlite *.sqlite3);;Alle Dateien (*)"));
}

void TConnPropertiesForm::SnapshotBrowseClick() {
    BrowseForFile(edtSnapshotFile, QStringLiteral("Snapshot-Datei auswählen"),
                  QStringLiteral("Snapshot-Dateien (*.skmsnap *.json);;Alle Dateien (*)"));
}

void TConnPropertiesForm::TestButtonClick() {
    try {
        // Building is inside the try, so an SkmError raised while building the string is shown as
        // a failed test too.
        Connection connection(BuiltConnectionString());
        {
            // The wait cursor covers only open and close. It is restored before any result is
            // shown, also when open throws.
            WaitCursor wait;
            connection.open();
            // The connection is closed at once; only opening is tested, and nothing is kept.
            connection.close();
        }
        ShowTestResult(QStringLiteral("Die Verbindung wurde erfolgreich hergestellt."), true);
    } catch (const SkmError& error) {
        ShowTestResult(QStringLiteral("Die Verbindung ist fehlgeschlagen:\n") + error.message(),
                       false);
    }
}

void TConnPropertiesForm::ShowTestResult(const QString& text, bool success) {
    lblTestResult->setText(text);
    // The outcome is also recorded as the label's "success" property, besides the colour.
    lblTestResult->setProperty("success", success);
    lblTestResult->setStyleSheet(success ? QStringLiteral("color: darkgreen")
                                         : QStringLiteral("color: darkred"));
}

void TConnPropertiesForm::accept() {
    try {
        // Builds the string only to see whether it throws. On an SkmError the message is shown and
        // the dialog stays open.
        BuiltConnectionString();
    } catch (const SkmError& error) {
        m_interaction.ShowError(error.message());
        return;
    }
    QDialog::accept();
}

QString PromptConnectionString(UserInteraction& interaction, const QString& initial,
                               QWidget* parent) {
    // A new dialog for one modal run, filled from `initial` before it is shown.
    TConnPropertiesForm dialog(interaction, parent);
    dialog.SetConnectionString(initial);
    // Cancel returns `initial` unchanged.
    if (dialog.exec() != QDialog::Accepted)
        return initial;
    // Built again after exec. accept has already built it once without an SkmError.
    return dialog.BuiltConnectionString();
}

} // namespace skm
