#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace skm {

class Connection;
class UserInteraction;

// The connection editor: the user names a data-link file or enters a connection string (or has
// one built by the connection properties dialog). It does not check what is entered; a wrong
// string fails only when the connection is opened. User-interface thread only.
class TConnEditForm : public QDialog {
    Q_OBJECT

public:
    static constexpr int HelpContext = 27270;

    explicit TConnEditForm(UserInteraction& interaction, QWidget* parent = nullptr);

    // Shows the editor modally on `initial`; the result after OK, otherwise `initial`. The
    // caller sets the window title beforehand.
    QString AskConnectionString(const QString& initial);

    QGroupBox* SourceGroup = nullptr;
    QRadioButton* UseDataLinkFile = nullptr;
    QComboBox* DataLinkFile = nullptr; // editable, list sorted
    QPushButton* Browse = nullptr;
    QRadioButton* UseConnectionString = nullptr;
    QLineEdit* ConnectionString = nullptr;
    QPushButton* Build = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* HelpButton = nullptr;

    void SourceButtonClick();
    void BrowseClick();
    void BuildClick();
    void HelpButtonClick();

private:
    void FormCreate();

    UserInteraction& m_interaction;
};

// Edits the connection's string in the connection editor captioned `caption`; stores a result
// that differs from the current string (exact comparison) and answers true, otherwise leaves
// the connection alone and answers false.
bool ChangeConnectionString(Connection& connection, const QString& caption,
                            UserInteraction& interaction, QWidget* parent = nullptr);

// A file dialog for "*.udl" starting in the folder of `initialFile`; the chosen full path, or
// `initialFile` when cancelled.
QString ChooseDataLinkFile(UserInteraction& interaction, const QString& initialFile);

} // namespace skm
