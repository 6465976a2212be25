#pragma once

#include "app/actionlistrules.h"
#include "app/userinteraction.h"
#include "app/versionrecord.h"

#include <QList>
#include <QMainWindow>
#include <QStringList>
#include <functional>
#include <memory>
#include <utility>

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QSplitter;
class QStatusBar;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace skm {

class MdiChildInfo;
class TOutlookBar;

// The MDI frame window: owns every other window, keeps the connection tree and the compare
// window list, offers every function through its actions and decides which are available.
// Everything here runs on the user-interface thread.
class TMainForm : public QMainWindow {
    Q_OBJECT

public:
    // arguments: the command line, argument 0 being the program (QCoreApplication::arguments()
    // in the program). programPath: the program's own full path.
    explicit TMainForm(const QStringList& arguments = {}, const QString& programPath = {},
                       QWidget* parent = nullptr);
    ~TMainForm() override;

    // The one main window of the process (null before it is created and after it is gone).
    static TMainForm* Instance();

    // --- Window parts -------------------------------------------------------------------
    // Connection tree: one top-level node per browser window (tick box, data = the window);
    // below it "Tabellen"/"Proceduren" and their names, without tick boxes.
    QTreeWidget* DataBaseTree = nullptr;
    // Compare window list: one entry per compare window (data = the window); one column
    // "Vergleichsfenster", no visible header.
    QTreeWidget* CompWinListView = nullptr;
    QMdiArea* MdiArea = nullptr;
    QStatusBar* StatusBar = nullptr;
    TOutlookBar* OutlookBar = nullptr;
    QSplitter* SplitterMain = nullptr;
    QTimer* LoadTimer = nullptr; // 500 ms, single shot, started only when documents are queued

    QToolBar* TBFile = nullptr;
    QToolBar* TBExtra = nullptr;
    QToolBar* TBEdit = nullptr;
    QToolBar* TBWindow = nullptr;
    QToolBar* TBHelp = nullptr;
    QToolButton* OpenButton = nullptr; // bound to FileOpen2, with its drop-down
    QToolButton* SaveButton = nullptr; // runs FileSave1 when that is enabled, with its drop-down

    // --- Actions (connect to triggered() to give an action its effect) -----------------
    QAction* FileOpen1 = nullptr;        // new connection
    QAction* FileOpen2 = nullptr;        // open a compare document
    QAction* FileSave1 = nullptr;        // save a compare document (also the save button)
    QAction* FileSaveSnapshot = nullptr; // "Snapshot speichern..." of the active browser window
    QAction* ExtrasExportXLS = nullptr;  // export the active compare window
    QAction* ExtrasExportDOC = nullptr;  //
    QAction* ExtrasExportHTML = nullptr; //
    QAction* FilePrint1 = nullptr;       // print
    QAction* FileClose1 = nullptr;       // closes the active MDI child (built in)
    QAction* FileExit1 = nullptr;        // closes the main window (built in)
    QAction* EditCut1 = nullptr;         // clipboard commands on the focused widget (built in)
    QAction* EditCopy1 = nullptr;
    QAction* EditPaste1 = nullptr;
    QAction* AnsichtDatei = nullptr; // toolbar visibility (built in, checkable)
    QAction* AnsichtExtras = nullptr;
    QAction* AnsichtEdit = nullptr;
    QAction* AnsichtWindow = nullptr;
    QAction* AnsichtHelp = nullptr;
    QAction* ExtraCompare = nullptr;  // compare selection dialog
    QAction* ExtrasLogfile = nullptr; // log window of the active compare window
    QAction* ExtrasOptions = nullptr; // settings dialog
    QAction* WindowCascade1 = nullptr;
    QAction* WindowTileHorizontal1 = nullptr;
    QAction* WindowTileVertical1 = nullptr;
    QAction* WindowMinimizeAll1 = nullptr;
    QAction* WindowArrangeAll1 = nullptr;
    QAction* HelpHelp = nullptr;      // always disabled
    QAction* HelpWhatsThis = nullptr; // always disabled
    QAction* HelpAbout1 = nullptr;    // about box
    QAction* HelpWebUpdate = nullptr; // update search window
    QAction* ExtrasExport = nullptr;  // shared export handler (Ctrl+E only)
    QAction* ExtraRefresh = nullptr;  // refresh message (F5 only, built in)

    // Every action by its name ("FileOpen1", "ExtraCompare", ...); null for an unknown name.
    QAction* action(const QString& name) const;
    QList<QAction*> AllActions() const { return m_actions; }

    // --- State --------------------------------------------------------------------------
    QStringList CommandLineDocuments;
    bool CommandLineProcessed = false;
    bool CompareOnOpen = true;
    // Reader of the program's version record, language "0407".
    VersionRecord EPInfoExe;

    // Open browser windows in the order of registration (not owned).
    const QList<QWidget*>& BrowserWindows() const { return m_browserWindows; }

    bool CompareRunning() const { return m_compareRunning; }
    // Sets the flag and evaluates the enabling rules at once, so the conflicting actions are
    // off before the run's first step. Clearing it completes a close that waited for the run.
    void SetCompareRunning(bool running);
    bool UpdateRunning() const { return m_updateRunning; }
    void SetUpdateRunning(bool running);
    // True while a compare document is being loaded; a close waits for it like for a compare.
    bool DocumentLoading() const { return m_documentLoading; }
    void SetDocumentLoading(bool loading);
    // True once the user asked to close while work was running; long work should stop.
    bool CloseRequested() const { return m_closeRequested; }

    // Evaluates the enabling rules now (they also run by themselves on a short idle timer).
    void ActionListUpdate();
    int TreeCheckCounter() const { return m_rules.TreeCheckCounter(); }
    // The idle timer that re-evaluates the rules; tests stop it to count evaluations.
    QTimer* ActionUpdateTimer() const { return m_actionUpdateTimer; }

    // --- Registration of windows ----------------------------------------------------------
    // Sets the window's caption to title and appends it to BrowserWindows.
    void RegisterBrowserWindow(QWidget* window, const QString& title);
    // Appends a ticked connection node captioned with the window's caption, data = window.
    QTreeWidgetItem* AddConnectionNode(QWidget* window);
    // Removes the window from BrowserWindows and the connection node whose data is this window
    // (with its child nodes). A registered window destroyed without this call is removed as
    // well, so no entry ever points to a destroyed window.
    void UnregisterBrowserWindow(QWidget* window);
    // Appends an entry with the window's caption, data = window.
    void RegisterCompareWindow(QWidget* window);
    // Removes the entry whose data is this window.
    void UnregisterCompareWindow(QWidget* window);
    // The browser windows of the ticked connection nodes, in display order.
    QList<QWidget*> TickedBrowserWindows() const;
    // The window stored in a tree node or list entry (null when there is none).
    static QWidget* WindowOfItem(const QTreeWidgetItem* item);

    // --- MDI children ---------------------------------------------------------------------
    // Shows child in the MDI area (destroyed when closed) and returns its sub-window.
    QMdiSubWindow* AddMdiChild(QWidget* child);
    // The widget of the active sub-window, or null.
    QWidget* ActiveMdiChild() const;
    // The MdiChildInfo of a child widget or sub-window, or null.
    static MdiChildInfo* ChildInfo(QWidget* child);
    // Brings the sub-window that holds window to the front.
    void BringToFront(QWidget* window);

    // --- Placement between starts ---------------------------------------------------------
    // Restores the window geometry and side bar width stored in the file (nothing on the first
    // start) and stores them there again when the window closes. Without a call nothing is
    // stored (tests).
    void UsePlacementFile(const QString& path);

    // --- User interaction -----------------------------------------------------------------
    // Message boxes and file dialogs; tests replace it with a recorder.
    UserInteraction& Interaction() const { return *m_interaction; }
    void SetInteraction(std::shared_ptr<UserInteraction> interaction);

    // --- Hooks for work that arrives with later issues --------------------------------------
    // Opens one compare document; LoadTimerTimer calls it for each queued path in order.
    std::function<void(const QString& path)> OpenCompareDocument;
    // Reads the settings file at the first showing and returns its AutoUpdate flag.
    std::function<bool()> ReadSettings;
    // Starts an update search without showing the update search window.
    std::function<void()> StartSearch;

public slots:
    // The shell's open command for a document; ignored until the command line was processed.
    void ShellCommandInterfaceCmdOpenFile(const QString& path);
    void LoadTimerTimer();

signals:
    // The user closes the program while a compare runs or a document loads: the running work
    // should stop; the window closes once CompareRunning and DocumentLoading are both false.
    void CancelRunningWork();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void ProcessCommandLine();
    void CreateActions();
    void CreateMenus();
    void CreateToolBars();
    void CreateCentralArea();
    QList<std::pair<QAction*, QToolBar*>> ToolbarViews() const;
    bool TreeCheck();
    void DataBaseTreeChange(QTreeWidgetItem* current);
    void ShowTreeNodeDetails(QTreeWidgetItem* current);
    void ExtraRefreshExecute();
    void FileSaveButtonClick();
    void TileChildren(Qt::Orientation orientation);
    void ArrangeMinimizedChildren();
    void FillWindowMenu();
    void RunOnFocusWidget(const char* slot);
    void CompleteDeferredClose();
    void ForgetWhenDestroyed(QWidget* window);
    QAction* NewAction(const QString& name, const QString& caption, const QString& shortcut,
                       const QString& hint);

    QStringList m_arguments;
    QString m_programPath;
    QString m_placementFile;
    QList<QWidget*> m_browserWindows;
    QList<QAction*> m_actions;
    QList<QMetaObject::Connection> m_windowWatches;
    QMenu* m_windowMenu = nullptr;
    QTimer* m_actionUpdateTimer = nullptr;
    // While an arrow key is held down in the tree, the details wait for a pause.
    QTimer* m_treeDetailsTimer = nullptr;
    bool m_treeKeyRepeating = false;
    ActionListRules m_rules;
    std::shared_ptr<UserInteraction> m_interaction;
    bool m_compareRunning = false;
    bool m_updateRunning = false;
    bool m_documentLoading = false;
    bool m_closeRequested = false;
};

} // namespace skm
