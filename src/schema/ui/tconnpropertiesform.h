#pragma once

#include "schema/connectionproperties.h"

#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace skm {

class UserInteraction;

// The connection properties dialog: builds a connection string for SQLite (a database file),
// PostgreSQL (server, port, database, user, password), ODBC (a data source of the driver
// manager and/or a driver string) or a snapshot file, reads an initial string back into its fields
// and tests the connection. Entries it has no field for are kept. User-interface thread only.
class TConnPropertiesForm : public QDialog {
    Q_OBJECT

public:
    explicit TConnPropertiesForm(UserInteraction& interaction, QWidget* parent = nullptr);

    // Fills the fields from a connection string.
    void SetConnectionString(const QString& connectionString);
    // The string built from the fields; fails with a German SkmError for a value with ";".
    QString BuiltConnectionString() const;

    QComboBox* comboProvider = nullptr; // in ConnectionKind order
    QStackedWidget* pcProvider = nullptr;
    QLineEdit* edtSQLiteFile = nullptr;
    QPushButton* cmdSQLiteBrowse = nullptr;
    QLineEdit* edtSnapshotFile = nullptr;
    QPushButton* cmdSnapshotBrowse = nullptr;
    QLineEdit* edtServer = nullptr;
    QLineEdit* edtPort = nullptr;
    QLineEdit* edtDatabase = nullptr;
    QLineEdit* edtUser = nullptr;
    QLineEdit* edtPassword = nullptr; // masked
    QComboBox* comboDsn = nullptr;    // editable; the driver manager's data sources
    QLineEdit* edtDriverString = nullptr;
    QLineEdit* edtOtherString = nullptr;
    QPushButton* cmdTest = nullptr;
    QLabel* lblTestResult = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;

    void ProviderChange(int index);
    void SQLiteBrowseClick();
    void SnapshotBrowseClick();
    // Opens and closes a connection with the built string; the outcome, or the server's own
    // message, goes to lblTestResult.
    void TestButtonClick();
    void accept() override;

private:
    QWidget* CreateSQLitePage();
    QWidget* CreatePostgreSQLPage();
    QWidget* CreateOdbcPage();
    QWidget* CreateSnapshotPage();
    // A file name field with its "Durchsuchen..." button and a note below.
    QWidget* CreateFilePage(const QString& name, const QString& label, const QString& note,
                            QLineEdit*& edit, QPushButton*& browse);
    void BrowseForFile(QLineEdit* edit, const QString& caption, const QString& filter);
    QWidget* CreateOtherPage();
    void ShowTestResult(const QString& text, bool success);

    UserInteraction& m_interaction;
    // The string read in, so that a provider name and unknown entries survive when the kind
    // stays the same.
    ConnectionProperties m_initial;
};

// Shows the dialog modally on `initial`; the built string after OK, otherwise `initial`.
QString PromptConnectionString(UserInteraction& interaction, const QString& initial,
                               QWidget* parent = nullptr);

} // namespace skm
