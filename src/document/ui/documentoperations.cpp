#include "document/ui/documentoperations.h"

#include "app/tmainform.h"
#include "compare/ui/tmdicompwin.h"
#include "document/comparedocument.h"
#include "document/connectionpassword.h"
#include "document/inifileio.h"
#include "schema/connection.h"
#include "schema/connectiondescription.h"
#include "schema/connectionstring.h"
#include "schema/skmerror.h"
#include "windows/openconnectionwindow.h"
#include "windows/tmdichild.h"

#include <QApplication>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTreeWidget>
#include <QWindow>

namespace skm {

namespace {

bool IsConnectionNode(const QTreeWidgetItem* node) {
    return (node->flags() & Qt::ItemIsUserCheckable) && TMainForm::WindowOfItem(node) != nullptr;
}

FileDialogRequest DocumentDialog(const QString& caption) {
    return {caption, QString(), CompareDocumentFilter(), QString()};
}

// The application title (the display name the desktop shows with every window title, on X11
// "SKM — Skemora"). Native titles are formed when a title changes, so each is formed again.
void SetApplicationTitle(const QString& title) {
    QApplication::setApplicationDisplayName(title);
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        const QString own = window->title();
        window->setTitle(own + u' ');
        window->setTitle(own);
    }
}

// Busy cursor, dotted application title and the loading flag for the time a document loads;
// everything is restored however the loading ends.
class LoadingState {
public:
    explicit LoadingState(TMainForm& mainForm)
        : m_mainForm(&mainForm), m_title(QApplication::applicationDisplayName()) {
        if (m_title.isEmpty())
            m_title = QApplication::applicationName();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        mainForm.SetDocumentLoading(true);
    }
    ~LoadingState() {
        QApplication::restoreOverrideCursor();
        // A display name that was never set (it reads as the application name) is shown as
        // nothing; an empty one keeps it that way.
        SetApplicationTitle(m_title == QApplication::applicationName() ? QString() : m_title);
        if (m_mainForm)
            m_mainForm->SetDocumentLoading(false);
    }
    LoadingState(const LoadingState&) = delete;
    LoadingState& operator=(const LoadingState&) = delete;

    // Counts on from the last state: 1 to 5, then 1 again; the title gets that many dots.
    void AdvanceTitleCounter() {
        m_counter = m_counter + 1 > 5 ? 1 : m_counter + 1;
        SetApplicationTitle(m_title + QString(qMax(m_counter, 0), u'.'));
    }
    void ResetTitleCounter() { m_counter = -1; }
    bool Stopped() const { return !m_mainForm || m_mainForm->CloseRequested(); }

private:
    QPointer<TMainForm> m_mainForm;
    QString m_title;
    int m_counter = 0;
};

// The stored connection string, with a password when the connection needs one: one the user
// gave earlier in this run, or one asked for now when a first attempt fails for a password.
// Empty when the first attempt failed for another reason (already reported): the connection is
// not tried a second time, so an unreachable server is waited for once.
QString ConnectionStringToOpen(TMainForm& mainForm, SessionPasswords& passwords,
                               const QString& stored, std::optional<QString>& asked) {
    if (HasConnectionPassword(stored) || !MayNeedPassword(stored))
        return stored;
    if (const std::optional<QString> known = passwords.Find(stored))
        return WithConnectionPassword(stored, *known);
    try {
        Connection probe(stored);
        probe.open();
        return stored; // libpq's own means or an ODBC data source with stored credentials
    } catch (const SkmError& error) {
        if (!IsPasswordFailure(error.message())) {
            mainForm.Interaction().ShowError(OpenFailedMessage);
            return QString();
        }
    }
    asked = mainForm.Interaction().AskPassword(
        QStringLiteral("Skemora"), QStringLiteral("Passwort für ") + ConnectionTitle(stored));
    return asked ? WithConnectionPassword(stored, *asked) : stored;
}

TMDIChild* OpenDocumentConnection(TMainForm& mainForm, SessionPasswords& passwords,
                                  const DocumentConnection& connection) {
    std::optional<QString> asked;
    const QString toOpen =
        ConnectionStringToOpen(mainForm, passwords, connection.connectionString, asked);
    if (toOpen.isEmpty())
        return nullptr;
    TMDIChild* window = OpenConnectionWindow(mainForm, toOpen, connection.checked);
    // A password is kept only once it opened the connection.
    if (window && asked)
        passwords.Remember(connection.connectionString, *asked);
    return window;
}

// The browser windows created for "Database1" .. "Database" + DBs, null where an entry was
// skipped or failed.
QList<QPointer<TMDIChild>> OpenDocumentConnections(TMainForm& mainForm, SessionPasswords& passwords,
                                                   const IniFile& document,
                                                   const LoadingState& state) {
    QList<QPointer<TMDIChild>> windows;
    const int count = DocumentConnectionCount(document);
    for (int position = 1; position <= count && !state.Stopped(); ++position) {
        const DocumentConnection connection = ReadDocumentConnection(document, position);
        TMDIChild* window = nullptr;
        if (!connection.connectionString.isEmpty()) {
            try {
                window = OpenDocumentConnection(mainForm, passwords, connection);
            } catch (const SkmError& error) {
                // The catalogue names could not be read; the window stays, loading goes on.
                mainForm.Interaction().ShowError(error.message());
            }
        }
        windows.append(window);
        QApplication::processEvents();
    }
    return windows;
}

TMDIChild* DocumentWindowAt(const QList<QPointer<TMDIChild>>& windows, int position) {
    if (position < 1 || position > windows.size())
        return nullptr;
    return windows.at(position - 1);
}

void RebuildDocumentCompares(TMainForm& mainForm, const IniFile& document,
                             const QList<QPointer<TMDIChild>>& windows, LoadingState& state) {
    const int count = DocumentCompareCount(document);
    for (int number = 1; number <= count && !state.Stopped(); ++number) {
        state.AdvanceTitleCounter();
        QApplication::processEvents();
        const DocumentCompare compare = ReadDocumentCompare(document, number);
        if (compare.db1 <= 0 || compare.db2 <= 0)
            continue;
        TMDIChild* db1 = DocumentWindowAt(windows, compare.db1);
        TMDIChild* db2 = DocumentWindowAt(windows, compare.db2);
        if (db1 && db2)
            RebuildCompare(mainForm, document, number, db1, db2);
        state.ResetTitleCounter();
    }
}

} // namespace

TMDIChild* ConnectionWindowAt(const TMainForm& mainForm, int position) {
    int count = 0;
    for (int i = 0; i < mainForm.DataBaseTree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* node = mainForm.DataBaseTree->topLevelItem(i);
        if (IsConnectionNode(node) && ++count == position)
            return qobject_cast<TMDIChild*>(TMainForm::WindowOfItem(node));
    }
    return nullptr;
}

int ConnectionPosition(const TMainForm& mainForm, const QWidget* window) {
    if (window == nullptr)
        return 0;
    int count = 0;
    for (int i = 0; i < mainForm.DataBaseTree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* node = mainForm.DataBaseTree->topLevelItem(i);
        if (!IsConnectionNode(node))
            continue;
        ++count;
        if (TMainForm::WindowOfItem(node) == window)
            return count;
    }
    return 0;
}

void RebuildCompare(TMainForm& mainForm, const IniFile& document, int number, TMDIChild* db1,
                    TMDIChild* db2) {
    auto* window = new TMDICompWin(&mainForm);
    window->SourceWindow1 = db1;
    window->SourceWindow2 = db2;
    const DocumentCompare stored = ReadDocumentCompare(document, number);
    window->Options = stored.options;
    window->BaselineFile = stored.baseline;
    mainForm.AddMdiChild(window)->showMaximized();
    QPointer<TMDICompWin> guard = window;
    window->RunCompare();
    if (guard)
        guard->FitConnectionInfo();
}

void SaveCompareDocument(TMainForm& mainForm) {
    const QString chosen =
        mainForm.Interaction().SaveFileName(DocumentDialog(QStringLiteral("Speichern unter")));
    if (chosen.isEmpty())
        return;
    const QString path = CompareDocumentFileName(chosen);

    CompareDocumentContent content;
    for (int i = 0; i < mainForm.DataBaseTree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* node = mainForm.DataBaseTree->topLevelItem(i);
        if (!IsConnectionNode(node))
            continue;
        auto* window = qobject_cast<TMDIChild*>(TMainForm::WindowOfItem(node));
        content.connections.append(
            {window ? window->ConnectionString() : QString(), node->checkState(0) == Qt::Checked});
    }
    for (int i = 0; i < mainForm.CompWinListView->topLevelItemCount(); ++i) {
        auto* compare = qobject_cast<TMDICompWin*>(
            TMainForm::WindowOfItem(mainForm.CompWinListView->topLevelItem(i)));
        if (compare == nullptr)
            continue;
        const int db1 = ConnectionPosition(mainForm, compare->SourceWindow1);
        const int db2 = ConnectionPosition(mainForm, compare->SourceWindow2);
        if (db1 > 0 && db2 > 0)
            content.compares.append({db1, db2, compare->Options, compare->BaselineFile});
    }
    try {
        WriteIniFile(BuildCompareDocument(content, DocumentWriter::ThisProgram()), path);
    } catch (const SkmError& error) {
        mainForm.Interaction().ShowError(error.message());
    }
}

void OpenCompareDocument(TMainForm& mainForm, SessionPasswords& passwords, const QString& path) {
    if (!QFileInfo::exists(path)) {
        mainForm.Interaction().ShowInfo(DocumentNotFoundMessage(path));
        return;
    }
    IniFile document;
    try {
        document = ReadIniFile(path);
    } catch (const SkmError&) {
        mainForm.Interaction().ShowInfo(DocumentDamagedMessage(path));
        return;
    }
    if (!DocumentVersionMatches(document, DocumentWriter::ThisProgram().productVersion)) {
        mainForm.Interaction().ShowInfo(DocumentDamagedMessage(path));
        return;
    }
    LoadingState state(mainForm);
    const QList<QPointer<TMDIChild>> windows =
        OpenDocumentConnections(mainForm, passwords, document, state);
    if (!mainForm.CompareOnOpen)
        return;
    try {
        RebuildDocumentCompares(mainForm, document, windows, state);
    } catch (const SkmError& error) {
        // A compare passed a failure on: the remaining compares are not built.
        mainForm.Interaction().ShowError(error.message());
    }
}

void FileOpen2Execute(TMainForm& mainForm, SessionPasswords& passwords) {
    const QString chosen =
        mainForm.Interaction().OpenFileName(DocumentDialog(QStringLiteral("Öffnen")));
    if (chosen.isEmpty())
        return;
    const QString path = CompareDocumentFileName(chosen);
    if (QFileInfo(path).isFile())
        OpenCompareDocument(mainForm, passwords, path);
}

} // namespace skm
