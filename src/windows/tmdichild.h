#pragma once

#include "app/mdichildinfo.h"
#include "schema/connection.h"
#include "schema/readcancel.h"
#include "schema/schemarecords.h"
#include "schema/workerread.h"

#include <QMainWindow>
#include <QPointer>
#include <chrono>
#include <memory>
#include <optional>

class QAction;
class QDockWidget;
class QLabel;
class QTimer;
class QFrame;
class QTreeWidget;
class QTreeWidgetItem;

namespace skm {

class TMainForm;

// The database browser window: one per open connection. Its connection node in the main
// window's tree lists the tables and procedures; selecting one there shows its fields and
// indexes or its parameters in EntryTree. The catalogue is read when the window loads and on
// every selection, one object per selection. A selection's read runs on a worker thread while
// the window stays responsive and says that it reads; selecting another object or closing the
// window cancels it, and the view is filled only from a read that ended. The connection stays
// open while the user browses and closes after a pause (IdleCloseInterval) and with the window;
// a compare opens connections of its own. User-interface thread only.
class TMDIChild : public QMainWindow, public MdiChildInfo {
    Q_OBJECT

public:
    explicit TMDIChild(TMainForm* mainForm, QWidget* parent = nullptr);
    ~TMDIChild() override;

    ChildKind kind() const override { return ChildKind::Browser; }

    // The connection string this browser was opened with (never shown as it stands: it may hold
    // a password).
    const QString& ConnectionString() const { return m_connection.connectionString(); }
    void SetConnectionString(const QString& connectionString);
    // The window's caption: the connection title once registered.
    QString Caption() const { return windowTitle(); }
    Connection& DatabaseConnection() { return m_connection; }
    // How long the connection stays open after the last read.
    static constexpr std::chrono::milliseconds kIdleCloseInterval{30000};
    void SetIdleCloseInterval(std::chrono::milliseconds interval);

    // Fills the connection node (tick box, "Tabellen", "Proceduren" and their names) and the
    // information bar. Fails with the provider's message; names added so far stay.
    void LoadConnectionNode(QTreeWidgetItem* node, bool ticked);
    void ShowConnectionInfo();
    // Rebuilds EntryTree for the table or procedure named by `node` (its parent is "Tabellen"
    // or "Proceduren"), returning once the read ended. Failures are shown through the main
    // window's user interaction. Called while a read runs (the user chose another object), it
    // cancels that read and returns at once; the first call then reads the object chosen last.
    void TableTreeChange(TMainForm* mainForm, QTreeWidgetItem* node) override;
    // True while a selection's read runs.
    bool IsReading() const { return m_reader.isRunning(); }
    // "Snapshot speichern..." (context menu, and the main window's "Datei" menu while this
    // window is active): writes the snapshot of the connection with a progress display.
    void SaveSnapshot() override;
    void AddFieldEntry(const FieldDescription& field, QTreeWidgetItem* parent);
    void AddIndexEntry(const IndexDescription& index, QTreeWidgetItem* parent);
    void AddParameterEntry(const ParameterDescription& parameter, QTreeWidgetItem* parent);
    // The close button of ConnInfo hides the bar instead of closing it.
    void ConnInfoCloseQuery();
    // A mouse button released over DummyToolWin shows a hidden bar and hides a shown one.
    void DummyToolWinMouseUp();
    // Gives lblConn1DataSource the width of ConnInfo minus its left position minus 30.
    void FitDataSourceLabel();

    QDockWidget* ConnInfo = nullptr; // "Verbindungsinormationen"
    QLabel* lblConnection1 = nullptr;
    QLabel* lblConn1Typlbl = nullptr;
    QLabel* lblConn1DataSourcelbl = nullptr;
    QLabel* lblConn1Typ = nullptr;
    QLabel* lblConn1DataSource = nullptr;
    QFrame* DummyToolWin = nullptr;
    QFrame* EntryPanel = nullptr;
    QTreeWidget* EntryTree = nullptr;
    QAction* SnapshotSpeichern = nullptr; // "Snapshot speichern..."

protected:
    // FormClose: closes the connection and unregisters the window from the main window.
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // An object chosen in the connection node.
    struct Selection {
        bool table = true; // else a procedure
        QString name;
    };
    QWidget* CreateConnInfoContents();
    // Each returns false when the window was destroyed during the read.
    bool ShowSelection(TMainForm* mainForm, const Selection& selection);
    bool ShowTableDetails(const QString& tableName);
    bool ShowProcedureDetails(const QString& procedureName);
    void AddNameChildren(QTreeWidgetItem* parent, const QStringList& names);
    // Runs a read on the kept connection on this thread (see ReadOnKeptConnection).
    void ReadHere(const std::function<void()>& read);
    // The same on the worker thread, waiting for its end; false when the window was destroyed
    // meanwhile. A read that was cancelled fails with ConnectionLostError.
    bool ReadInBackground(const std::function<void()>& read);
    bool ReadWasCancelled() const { return m_readCancel->requested(); }
    void CloseConnection();

    QPointer<TMainForm> m_mainForm;
    Connection m_connection;
    // Given to every opening of m_connection; one that was used is replaced before the next.
    std::shared_ptr<ReadCancel> m_readCancel;
    // The object to read once the running read ended.
    std::optional<Selection> m_wanted;
    QTimer* m_idleClose = nullptr;
    QWidget* m_connInfoContents = nullptr;
    // Distance of lblConn1DataSource's right edge from the bar's right edge (anchored right).
    int m_dataSourceRightMargin = 4;
    bool m_closed = false;
    // Last, so that it is destroyed first: it waits for a running read, which uses the members
    // above.
    WorkerRead m_reader;
};

} // namespace skm
