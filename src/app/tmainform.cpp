/*
 * The main window. It builds its actions, menus, tool bars and a splitter that holds a side bar
 * (connection tree plus compare window list) next to an MDI area. It keeps the actions' enabled
 * states current by feeding its state into ActionListRules every 100 ms and on each state change.
 * Child windows register with it: their pointer goes into a tree entry's data, and their destroyed
 * signal removes that entry. Command-line documents are queued at the first show and opened half a
 * second later through the externally set OpenCompareDocument. A close during a compare or
 * document load waits until SetCompareRunning or SetDocumentLoading reports the end.
 */
#include "app/tmainform.h"

#include "app/actionicons.h"
#include "app/commandline.h"
#include "app/hinttext.h"
#include "app/mdichildinfo.h"
#include "app/toutlookbar.h"
#include "app/treecheck.h"
#include "app/widgetuserinteraction.h"
#include "app/windowplacement.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace skm {

namespace {

// Set by the constructor and cleared by the destructor only while it still points to that form, so
// Instance returns the most recently constructed live main window.
TMainForm* g_instance = nullptr;

// Starting width of the side bar; the MDI area gets the rest of the initial 681 px.
constexpr int OutlookBarWidth = 310;
constexpr int SplitterWidth = 5;
// Pause between the first show and the opening of the command-line documents.
constexpr int LoadDelayMs = 500;
constexpr int IdleIntervalMs = 100;
// A repeating key move in the tree reads details only after this many milliseconds of rest.
constexpr int TreeKeyPauseMs = 150;
// Role under which tree and list entries keep the window they stand for, as a QObject pointer.
constexpr int WindowDataRole = Qt::UserRole;

// Group node names under a connection node; only children of these two groups show details.
const QString TablesNode = QStringLiteral("Tabellen");
const QString ProceduresNode = QStringLiteral("Proceduren");

// The top-level entry whose data is this window; compared by identity only, so it also works
// while the window is being destroyed.
QTreeWidgetItem* FindItemOfWindow(QTreeWidget* tree, const QObject* window) {
    // Only top-level entries are searched: connection nodes in the tree, and the rows of the flat
    // compare list.
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = tree->topLevelItem(i);
        if (item->data(0, WindowDataRole).value<QObject*>() == window) {
            return item;
        }
    }
    return nullptr;
}

// All nodes of the tree in display order over all levels.
void CollectNodes(QTreeWidgetItem* node, QList<QTreeWidgetItem*>& nodes) {
    // Pre-order, parent before children; the indices of TreeCheckResult refer to this order.
    nodes.append(node);
    for (int i = 0; i < node->childCount(); ++i) {
        CollectNodes(node->child(i), nodes);
    }
}

// Counts only a checkable node with a check state that is exactly Checked; a partially checked
// node does not count.
bool IsTicked(const QTreeWidgetItem* node) {
    return (node->flags() & Qt::ItemIsUserCheckable) &&
           node->data(0, Qt::CheckStateRole).isValid() && node->checkState(0) == Qt::Checked;
}

} // namespace

// The order matters: actions must exist before menus and tool bars add them. The central area must
// exist before ActionListUpdate, driven by the timer and by subWindowActivated, reads DataBaseTree
// and MdiArea.
TMainForm::TMainForm(const QStringList& arguments, const QString& programPath, QWidget* parent)
    : QMainWindow(parent), m_arguments(arguments), m_programPath(programPath),
      m_interaction(std::make_shared<WidgetUserInteraction>(this)) {
    g_instance = this;
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("SKM"));
    // The MDI children show this icon too, unless they carry their own.
    setWindowIcon(ActionIcon(QStringLiteral("ExtraCompare")));
    resize(681, 381);

    CreateActions();
    CreateMenus();
    CreateToolBars();
    CreateCentralArea();

    StatusBar = statusBar();
    StatusBar->setObjectName(QStringLiteral("StatusBar"));

    // Single-shot; only ProcessCommandLine starts it, and only when there are documents.
    LoadTimer = new QTimer(this);
    LoadTimer->setObjectName(QStringLiteral("LoadTimer"));
    LoadTimer->setSingleShot(true);
    LoadTimer->setInterval(LoadDelayMs);
    connect(LoadTimer, &QTimer::timeout, this, &TMainForm::LoadTimerTimer);

    // Qt has no idle notification for actions; a short timer stands in for it, and every change
    // of the main window's state evaluates the rules at once as well.
    m_actionUpdateTimer = new QTimer(this);
    m_actionUpdateTimer->setInterval(IdleIntervalMs);
    connect(m_actionUpdateTimer, &QTimer::timeout, this, &TMainForm::ActionListUpdate);
    // The first timeout comes from the event loop, after the window has been built and shown.
    m_actionUpdateTimer->start();

    // Resets the start-up fields once the widgets exist.
    FormCreate();
}

TMainForm::~TMainForm() {
    // Cut first, so the destroyed signals of the children deleted below no longer reach the
    // cleanup lambdas.
    for (const QMetaObject::Connection& watch : std::as_const(m_windowWatches)) {
        disconnect(watch);
    }
    // The MDI children unregister themselves while they are destroyed; they must find the
    // main window's lists still in place, so they go first.
    if (MdiArea != nullptr) {
        // A copy of the list, because deleting a child changes the MDI area's own list.
        const QList<QMdiSubWindow*> children = MdiArea->subWindowList();
        for (QMdiSubWindow* child : children) {
            delete child;
        }
    }
    if (g_instance == this) {
        g_instance = nullptr;
    }
}

TMainForm* TMainForm::Instance() {
    return g_instance;
}

// SetTreeCheckCounter(4) makes the first rule evaluation run the tree check. CompareOnOpen starts
// true until a command-line switch clears it.
void TMainForm::FormCreate() {
    CommandLineDocuments.clear();
    m_browserWindows.clear();
    m_rules.SetTreeCheckCounter(4);
    CommandLineProcessed = false;
    m_compareRunning = false;
    CompareOnOpen = true;
    EPInfoExe.LangId = QStringLiteral("0407");
    EPInfoExe.ExeName = m_programPath;
}

// The action is owned by the window and added to it, so its shortcut works even where no menu or
// tool bar shows it. The icon is looked up by object name, so that name must match a key of
// ActionIcon.
QAction* TMainForm::NewAction(const QString& name, const QString& caption, const QString& shortcut,
                              const QString& hint) {
    auto* result = new QAction(caption, this);
    result->setObjectName(name);
    if (!shortcut.isEmpty()) {
        result->setShortcut(QKeySequence(shortcut));
    }
    if (!hint.isEmpty()) {
        const HintText text = SplitHint(hint);
        result->setToolTip(text.toolTip);
        result->setStatusTip(text.statusText);
    }
    result->setIcon(ActionIcon(name));
    addAction(result);
    m_actions.append(result);
    return result;
}

// Linear search by object name; returns null for an unknown name, and the first match when names
// repeat.
QAction* TMainForm::action(const QString& name) const {
    for (QAction* candidate : m_actions) {
        if (candidate->objectName() == name) {
            return candidate;
        }
    }
    return nullptr;
}

void TMainForm::CreateActions() {
    // The literals hold umlauts, so they are read as UTF-8.
    const auto S = [](const char* text) { return QString::fromUtf8(text); };
    // This hint has no "|": the tooltip keeps two lines, and the status text becomes "öffnen eine
    // Verbindung erstellen".
    FileOpen1 = NewAction(S("FileOpen1"), S("Verbindung &erstellen"), S("Ctrl+N"),
                          S("öffnen\r\neine Verbindung erstellen"));
    FileOpen2 =
        NewAction(S("FileOpen2"), S("Ö&ffnen"), S("Ctrl+O"), S("Öffnen|Eine SKM-Datei öffnen"));
    FileSave1 = NewAction(S("FileSave1"), S("&Speichern"), S("Ctrl+S"),
                          S("Speichern|Speichert die aktuelle Auswahl"));
    FileSaveSnapshot = NewAction(S("FileSaveSnapshot"), S("Snapshot speichern..."), {},
                                 S("Snapshot|Den Katalog der aktiven Verbindung als Snapshot-Datei "
                                   "speichern"));
    ExtrasExportXLS =
        NewAction(S("ExtrasExportXLS"), S("&Excel"), {}, S("In Excel-Datei exportieren"));
    ExtrasExportDOC =
        NewAction(S("ExtrasExportDOC"), S("&Word"), {}, S("In Word-Datei exportieren"));
    ExtrasExportHTML =
        NewAction(S("ExtrasExportHTML"), S("&HTML"), {}, S("In HTML-Datei exportieren"));
    FilePrint1 = NewAction(S("FilePrint1"), S("&Drucken"), S("Ctrl+P"),
                           S("Ergebnis auf dem Standarddrucker drucken"));
    FileClose1 =
        NewAction(S("FileClose1"), S("S&chließen"), {}, S("Schließen|Aktuelle Datei schließen"));
    FileExit1 = NewAction(S("FileExit1"), S("&Beenden"), {}, S("Beenden|Das Programm beenden"));

    EditCut1 = NewAction(S("EditCut1"), S("&Ausschneiden"), S("Ctrl+X"),
                         S("Ausschneiden|Das markierte Objekt in die Zwischenablage verschieben"));
    EditCopy1 = NewAction(S("EditCopy1"), S("&Kopieren"), S("Ctrl+C"),
                          S("Kopieren|Das markierte Objekt in die Zwischenablage kopieren"));
    EditPaste1 = NewAction(S("EditPaste1"), S("&Einfügen"), S("Ctrl+V"),
                           S("Einfügen|Den Inhalt der Zwischenablage einfügen"));
    // The clipboard shortcuts belong to the focused edit control; the actions only offer the
    // same commands through menu and toolbar.
    for (QAction* edit : {EditCut1, EditCopy1, EditPaste1}) {
        edit->setShortcutContext(Qt::WidgetShortcut);
    }

    // No hint; these are checkable and mirror the tool bars' visibility.
    AnsichtDatei = NewAction(S("AnsichtDatei"), S("&Datei"), {}, {});
    AnsichtExtras = NewAction(S("AnsichtExtras"), S("&Extras"), {}, {});
    AnsichtEdit = NewAction(S("AnsichtEdit"), S("&Bearbeiten"), {}, {});
    AnsichtWindow = NewAction(S("AnsichtWindow"), S("&Fenster"), {}, {});
    AnsichtHelp = NewAction(S("AnsichtHelp"), S("&Hilfe"), {}, {});

    ExtraCompare = NewAction(S("ExtraCompare"), S("&Vergleichen"), S("Ctrl+R"),
                             S("Vergleicht zwei Datenbanken"));
    ExtrasLogfile = NewAction(S("ExtrasLogfile"), S("Lo&gfile"), S("Ctrl+L"), S("Logfile ansehen"));
    ExtrasOptions = NewAction(S("ExtrasOptions"), S("&Einstellungen"), {}, {});

    WindowCascade1 = NewAction(S("WindowCascade1"), S("Ü&berlappend"), {}, S("Überlappend"));
    WindowTileHorizontal1 = NewAction(S("WindowTileHorizontal1"), S("Hori&zontal anordnen"), {},
                                      S("Horizontal anordnen"));
    WindowTileVertical1 =
        NewAction(S("WindowTileVertical1"), S("&Vertikal anordnen"), {}, S("Vertikal anordnen"));
    WindowMinimizeAll1 =
        NewAction(S("WindowMinimizeAll1"), S("&Alle verkleinern"), {}, S("Alle verkleinern"));
    WindowArrangeAll1 =
        NewAction(S("WindowArrangeAll1"), S("Alle an&ordnen"), {}, S("Alle anordnen"));

    HelpHelp = NewAction(S("HelpHelp"), S("&Hilfe"), S("F1"), {});
    HelpWhatsThis = NewAction(S("HelpWhatsThis"), S("Was ist das ?"), S("Shift+F1"), {});
    HelpAbout1 =
        NewAction(S("HelpAbout1"), S("&Info..."), S("Ctrl+F1"),
                  S("Info|Anzeige von Informationen, Versionsnummer und Copyright-Vermerk"));
    HelpWebUpdate = NewAction(S("HelpWebUpdate"), S("nach &Updates suchen"), S("Ctrl+U"), {});

    ExtrasExport = NewAction(S("ExtrasExport"), S("&Speichern"), S("Ctrl+E"), {});
    ExtraRefresh = NewAction(S("ExtraRefresh"), S("Refresh"), S("F5"), S("aktualisieren"));

    // No rule in ActionListUpdate touches these two, so they stay disabled.
    HelpHelp->setEnabled(false);
    HelpWhatsThis->setEnabled(false);
    // They stay off until the first rule evaluation. ExtraCompare changes only when the tree check
    // runs.
    for (QAction* off : {ExtraCompare, FilePrint1, ExtrasLogfile, ExtraRefresh}) {
        off->setEnabled(false);
    }
    // Checked to match the tool bars, which start visible; ActionListUpdate keeps them in step
    // afterwards.
    for (QAction* view : {AnsichtDatei, AnsichtExtras, AnsichtEdit, AnsichtWindow, AnsichtHelp}) {
        view->setCheckable(true);
        view->setChecked(true);
    }

    // AddMdiChild sets WA_DeleteOnClose, so closing also deletes the sub-window.
    connect(FileClose1, &QAction::triggered, this, [this] {
        if (QMdiSubWindow* sub = MdiArea->currentSubWindow()) {
            sub->close();
        }
    });
    // Goes through closeEvent, so a running compare or load defers the close.
    connect(FileExit1, &QAction::triggered, this, &QWidget::close);
    // Only a child that implements MdiChildInfo gets the request; the rules enable the action only
    // for browser windows.
    connect(FileSaveSnapshot, &QAction::triggered, this, [this] {
        if (MdiChildInfo* info = ChildInfo(ActiveMdiChild()))
            info->SaveSnapshot();
    });
    // The slot names are resolved at run time on whatever widget has the focus.
    connect(EditCut1, &QAction::triggered, this, [this] { RunOnFocusWidget("cut"); });
    connect(EditCopy1, &QAction::triggered, this, [this] { RunOnFocusWidget("copy"); });
    connect(EditPaste1, &QAction::triggered, this, [this] { RunOnFocusWidget("paste"); });
    connect(WindowCascade1, &QAction::triggered, this, [this] { MdiArea->cascadeSubWindows(); });
    connect(WindowTileHorizontal1, &QAction::triggered, this,
            [this] { TileChildren(Qt::Horizontal); });
    connect(WindowTileVertical1, &QAction::triggered, this, [this] { TileChildren(Qt::Vertical); });
    connect(WindowMinimizeAll1, &QAction::triggered, this, [this] {
        const QList<QMdiSubWindow*> children = MdiArea->subWindowList();
        for (QMdiSubWindow* child : children) {
            child->showMinimized();
        }
    });
    // Places minimized children only; the others keep their place.
    connect(WindowArrangeAll1, &QAction::triggered, this, &TMainForm::ArrangeMinimizedChildren);
    connect(ExtraRefresh, &QAction::triggered, this, &TMainForm::ExtraRefreshExecute);
}

namespace {

// A menu with its items; a null item stands for a separator.
QMenu* AddMenu(QWidget* parent, const char* name, const QString& caption, const QString& hint,
               const QList<QAction*>& items) {
    // The parent is either the menu bar or a menu; anything other than a QMenuBar is treated as a
    // QMenu.
    QMenu* menu = nullptr;
    if (auto* bar = qobject_cast<QMenuBar*>(parent)) {
        menu = bar->addMenu(caption);
    } else {
        menu = static_cast<QMenu*>(parent)->addMenu(caption);
    }
    menu->setObjectName(QString::fromLatin1(name));
    if (!hint.isEmpty()) {
        const HintText text = SplitHint(hint);
        // The hint goes on the menu's own action, so hovering the menu title shows it.
        menu->menuAction()->setToolTip(text.toolTip);
        menu->menuAction()->setStatusTip(text.statusText);
    }
    for (QAction* item : items) {
        if (item == nullptr) {
            menu->addSeparator();
        } else {
            menu->addAction(item);
        }
    }
    return menu;
}

} // namespace

void TMainForm::CreateMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu"));

    QMenu* file = AddMenu(bar, "Datei1", QStringLiteral("&Datei"), QStringLiteral("Dateibefehle"),
                          {FileOpen1, FileOpen2, FileSave1, FileSaveSnapshot});
    // The submenu's own shortcut Ctrl+S would never fire (the save item above carries it and
    // is found first), so it is left out.
    AddMenu(file, "Exportieren1", QStringLiteral("&Exportieren"),
            QStringLiteral("Speichern|Aktuelle Datei exportieren"),
            {ExtrasExportXLS, ExtrasExportDOC, ExtrasExportHTML});
    // Added after the export submenu so that they follow it in the menu.
    file->addAction(FilePrint1);
    file->addAction(FileClose1);
    file->addSeparator();
    file->addAction(FileExit1);

    AddMenu(bar, "Bearbeiten1", QStringLiteral("B&earbeiten"),
            QStringLiteral("Anweisungen zur Bearbeitung"), {EditCut1, EditCopy1, EditPaste1});
    // The view menu has no items of its own, only the tool bar submenu.
    QMenu* view = AddMenu(bar, "Ansicht1", QStringLiteral("&Ansicht"), {}, {});
    AddMenu(view, "Symbolleisten1", QStringLiteral("&Symbolleisten"), {},
            {AnsichtDatei, AnsichtExtras, AnsichtEdit, AnsichtWindow, AnsichtHelp});
    AddMenu(bar, "Extras1", QStringLiteral("E&xtras"), {},
            {ExtraCompare, ExtrasLogfile, nullptr, ExtrasOptions});

    // Created empty; FillWindowMenu rebuilds it each time it opens.
    m_windowMenu = AddMenu(bar, "Window1", QStringLiteral("&Fenster"),
                           QStringLiteral("Fensterbezogene Anweisungen"), {});
    connect(m_windowMenu, &QMenu::aboutToShow, this, &TMainForm::FillWindowMenu);
    // Called once here so the fixed arrangement items are in place before the menu first opens.
    FillWindowMenu();

    AddMenu(bar, "Help1", QStringLiteral("&Hilfe"), QStringLiteral("Hilfethemen"),
            {HelpHelp, HelpWhatsThis, nullptr, HelpAbout1, nullptr, HelpWebUpdate});
}

void TMainForm::FillWindowMenu() {
    // clear removes the shared actions without deleting them, because the main window owns them.
    m_windowMenu->clear();
    m_windowMenu->addAction(WindowCascade1);
    m_windowMenu->addAction(WindowTileHorizontal1);
    m_windowMenu->addAction(WindowTileVertical1);
    m_windowMenu->addAction(WindowMinimizeAll1);
    m_windowMenu->addAction(WindowArrangeAll1);
    if (MdiArea == nullptr) {
        return;
    }
    // The list of open MDI children, the active one checked.
    const QList<QMdiSubWindow*> children = MdiArea->subWindowList();
    if (!children.isEmpty()) {
        m_windowMenu->addSeparator();
    }
    // The group makes the window entries exclusive, so only the active child shows a check.
    auto* group = new QActionGroup(m_windowMenu);
    int number = 1;
    for (QMdiSubWindow* child : children) {
        // The first nine entries get an "&" mnemonic on their digit; from 10 on the number is
        // plain text, e.g. "&3 Titel" but "12 Titel".
        const QString caption =
            (number < 10 ? QStringLiteral("&%1 ").arg(number) : QStringLiteral("%1 ").arg(number)) +
            child->windowTitle();
        QAction* entry = m_windowMenu->addAction(caption);
        entry->setCheckable(true);
        entry->setChecked(child == MdiArea->currentSubWindow());
        group->addAction(entry);
        // The child pointer is captured, and the entries are rebuilt on every opening, so a closed
        // child is not offered later.
        connect(entry, &QAction::triggered, this,
                [this, child] { MdiArea->setActiveSubWindow(child); });
        ++number;
    }
}

void TMainForm::CreateToolBars() {
    // Icons only, at 16 px; ActionIcon draws them at 32 px.
    const auto makeBar = [this](const char* name, const char* title) {
        QToolBar* bar = addToolBar(QString::fromUtf8(title));
        bar->setObjectName(QString::fromLatin1(name));
        bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
        bar->setIconSize(QSize(16, 16));
        return bar;
    };
    TBFile = makeBar("TBFile", "Datei");
    TBExtra = makeBar("TBExtra", "Extras");
    TBEdit = makeBar("TBEdit", "Bearbeiten");
    TBWindow = makeBar("TBWindow", "Fenster");
    TBHelp = makeBar("TBHelp", "Hilfe");

    // Open button: FileOpen2, with a drop-down of both open actions.
    auto* openMenu = new QMenu(this);
    openMenu->addAction(FileOpen1);
    openMenu->addSeparator();
    openMenu->addAction(FileOpen2);
    // MenuButtonPopup: the button part triggers FileOpen2, and its arrow opens both open actions.
    OpenButton = new QToolButton(TBFile);
    OpenButton->setObjectName(QStringLiteral("OpenButton"));
    OpenButton->setDefaultAction(FileOpen2);
    OpenButton->setMenu(openMenu);
    OpenButton->setPopupMode(QToolButton::MenuButtonPopup);
    TBFile->addWidget(OpenButton);

    // Save button: its own caption and hint; a click saves only while FileSave1 is enabled.
    auto* saveMenu = new QMenu(this);
    saveMenu->addAction(FileSave1);
    saveMenu->addSeparator();
    QMenu* exportMenu = saveMenu->addMenu(QStringLiteral("E&xportieren"));
    exportMenu->addAction(ExtrasExportDOC);
    exportMenu->addAction(ExtrasExportXLS);
    exportMenu->addAction(ExtrasExportHTML);
    // No default action, so the rules enable the button on its own, and a click goes through
    // FileSaveButtonClick.
    SaveButton = new QToolButton(TBFile);
    SaveButton->setObjectName(QStringLiteral("SaveButton"));
    SaveButton->setText(QStringLiteral("&Speichern"));
    const HintText saveHint = SplitHint(QStringLiteral("Speichern|Aktuelle Datei exportieren"));
    SaveButton->setToolTip(saveHint.toolTip);
    SaveButton->setStatusTip(saveHint.statusText);
    SaveButton->setIcon(ActionIcon(QStringLiteral("FileSave1")));
    SaveButton->setMenu(saveMenu);
    SaveButton->setPopupMode(QToolButton::MenuButtonPopup);
    connect(SaveButton, &QToolButton::clicked, this, &TMainForm::FileSaveButtonClick);
    TBFile->addWidget(SaveButton);
    TBFile->addAction(FilePrint1);

    TBExtra->addAction(ExtraCompare);
    TBExtra->addAction(ExtrasLogfile);
    TBEdit->addAction(EditCut1);
    TBEdit->addAction(EditCopy1);
    TBEdit->addAction(EditPaste1);
    TBWindow->addAction(WindowCascade1);
    TBWindow->addAction(WindowTileHorizontal1);
    TBWindow->addAction(WindowTileVertical1);
    TBHelp->addAction(HelpWhatsThis);
    TBHelp->addAction(HelpHelp);

    // The bar is captured by value for the lambda. The lambda flips the bar's visibility, and
    // ActionListUpdate then brings the view action's check back in line.
    for (const auto& [view, bar] : ToolbarViews()) {
        QToolBar* target = bar;
        connect(view, &QAction::triggered, this,
                [target] { target->setVisible(!target->isVisible()); });
    }
}

// Pairs each view action with its bar; used both to wire the toggles and to sync the checks.
QList<std::pair<QAction*, QToolBar*>> TMainForm::ToolbarViews() const {
    return {{AnsichtDatei, TBFile},
            {AnsichtExtras, TBExtra},
            {AnsichtEdit, TBEdit},
            {AnsichtWindow, TBWindow},
            {AnsichtHelp, TBHelp}};
}

void TMainForm::CreateCentralArea() {
    // Top-level nodes are connection nodes; a table or procedure is a grandchild under a
    // "Tabellen" or "Proceduren" group.
    DataBaseTree = new QTreeWidget;
    DataBaseTree->setObjectName(QStringLiteral("DataBaseTree"));
    DataBaseTree->setHeaderHidden(true);
    DataBaseTree->setColumnCount(1);
    DataBaseTree->setIndentation(19);
    DataBaseTree->setFrameShape(QFrame::NoFrame);
    DataBaseTree->setExpandsOnDoubleClick(true);
    DataBaseTree->setRootIsDecorated(true);
    // Long titles keep their start (the connection type) and their end (the file name).
    DataBaseTree->setTextElideMode(Qt::ElideMiddle);
    connect(DataBaseTree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { DataBaseTreeChange(current); });
    // The filter below tracks auto-repeated keys, which DataBaseTreeChange uses to postpone
    // details.
    DataBaseTree->installEventFilter(this);
    // Each repeated move restarts it, so the details come 150 ms after the last move.
    m_treeDetailsTimer = new QTimer(this);
    m_treeDetailsTimer->setSingleShot(true);
    m_treeDetailsTimer->setInterval(TreeKeyPauseMs);
    connect(m_treeDetailsTimer, &QTimer::timeout, this,
            [this] { ShowTreeNodeDetails(DataBaseTree->currentItem()); });

    // A flat list with one row per compare window; double-clicking a row brings its window
    // forward.
    CompWinListView = new QTreeWidget;
    CompWinListView->setObjectName(QStringLiteral("CompWinListView"));
    CompWinListView->setColumnCount(1);
    CompWinListView->setHeaderLabels({QStringLiteral("Vergleichsfenster")});
    CompWinListView->setHeaderHidden(true);
    CompWinListView->setColumnWidth(0, 305);
    CompWinListView->setRootIsDecorated(false);
    CompWinListView->setItemsExpandable(false);
    CompWinListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    CompWinListView->setSelectionMode(QAbstractItemView::SingleSelection);
    CompWinListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    CompWinListView->setFrameShape(QFrame::NoFrame);
    CompWinListView->setTextElideMode(Qt::ElideMiddle);
    connect(CompWinListView, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        if (QWidget* window = WindowOfItem(item))
            BringToFront(window);
    });

    OutlookBar = new TOutlookBar(QStringLiteral("Datenbanken"), DataBaseTree,
                                 QStringLiteral("Datenbankvergleiche"), CompWinListView);
    OutlookBar->setObjectName(QStringLiteral("OutlookBar"));

    MdiArea = new QMdiArea;
    MdiArea->setObjectName(QStringLiteral("MdiArea"));
    MdiArea->setBackground(palette().brush(QPalette::Dark));
    // Activating another child evaluates the rules at once instead of waiting for the timer.
    connect(MdiArea, &QMdiArea::subWindowActivated, this, &TMainForm::ActionListUpdate);

    SplitterMain = new QSplitter(Qt::Horizontal);
    SplitterMain->setObjectName(QStringLiteral("SplitterMain"));
    SplitterMain->setHandleWidth(SplitterWidth);
    SplitterMain->setOpaqueResize(false); // drawn as a line while dragging
    SplitterMain->setChildrenCollapsible(false);
    SplitterMain->addWidget(OutlookBar);
    SplitterMain->addWidget(MdiArea);
    // Only the MDI area grows when the window is resized.
    SplitterMain->setStretchFactor(0, 0);
    SplitterMain->setStretchFactor(1, 1);
    // 310 and 371 px, which together make up the initial 681 px width.
    SplitterMain->setSizes({OutlookBarWidth, 681 - OutlookBarWidth});
    setCentralWidget(SplitterMain);
}

// --- Start-up -------------------------------------------------------------------------------

void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Only shows the program causes itself run FormShow; shows that come from the window system,
    // such as a restore from minimized, are spontaneous.
    if (!event->spontaneous()) {
        FormShow();
    }
}

void TMainForm::FormShow() {
    // The close is queued with a zero delay, so it runs after the current event has finished.
    if (ClosesAtOnce(m_arguments)) {
        // The shell integration was all that was asked for; close once this message is done.
        QTimer::singleShot(0, this, &QWidget::close);
    }
    // Guarded, so a later show neither queues the documents again nor starts another update
    // search.
    if (!CommandLineProcessed) {
        ProcessCommandLine();
        // ReadSettings and StartSearch are optional callbacks; without ReadSettings there is no
        // automatic update search.
        const bool autoUpdate = ReadSettings ? ReadSettings() : false;
        if (autoUpdate && StartSearch) {
            StartSearch();
        }
    }
}

void TMainForm::ProcessCommandLine() {
    const CommandLineOutcome outcome = skm::ProcessCommandLine(m_arguments, m_programPath);
    // Appended, not replaced; FormCreate is what empties the list.
    CommandLineDocuments.append(outcome.documents);
    if (!outcome.compareOnOpen) {
        CompareOnOpen = false;
    }
    if (!CommandLineDocuments.isEmpty()) {
        LoadTimer->start();
    }
    // ShellCommandInterfaceCmdOpenFile ignores requests until this is set.
    CommandLineProcessed = true;
}

void TMainForm::LoadTimerTimer() {
    LoadTimer->stop();
    // Each document is opened completely before the next; a close request ends the queue.
    const QStringList documents = CommandLineDocuments;
    // The loop runs over a copy, so changes to CommandLineDocuments during an open do not affect
    // it.
    for (const QString& path : documents) {
        // closeEvent sets this while a load runs; the check between documents ends the queue.
        if (m_closeRequested) {
            break;
        }
        if (OpenCompareDocument) {
            OpenCompareDocument(path);
        }
    }
}

// Documents that arrive from another instance before the command line has been processed are
// ignored.
void TMainForm::ShellCommandInterfaceCmdOpenFile(const QString& path) {
    if (!CommandLineProcessed) {
        return;
    }
    if (OpenCompareDocument) {
        OpenCompareDocument(path);
    }
}

// --- Closing --------------------------------------------------------------------------------

void TMainForm::closeEvent(QCloseEvent* event) {
    if (m_compareRunning || m_documentLoading) {
        // Destroying the windows under a running compare or load would pull the ground from
        // under it: ask it to stop and close when it has ended.
        m_closeRequested = true;
        event->ignore();
        // Listeners stop their work. Their later SetCompareRunning(false) or
        // SetDocumentLoading(false) reaches CompleteDeferredClose, which closes the window.
        emit CancelRunningWork();
        return;
    }
    // Written only when UsePlacementFile set a path; stores the geometry and the side bar width
    // (the first splitter size).
    if (!m_placementFile.isEmpty())
        WriteWindowPlacement(m_placementFile, {saveGeometry(), SplitterMain->sizes().value(0)});
    QMainWindow::closeEvent(event);
}

void TMainForm::UsePlacementFile(const QString& path) {
    m_placementFile = path;
    // An empty geometry keeps the default size. The MDI area gets the rest of the width, at least
    // 1 px; e.g. width 681 with a saved 250 gives {250, 431}.
    const WindowPlacement placement = ReadWindowPlacement(path);
    if (!placement.geometry.isEmpty())
        restoreGeometry(placement.geometry);
    if (placement.sideBarWidth > 0)
        SplitterMain->setSizes(
            {placement.sideBarWidth, std::max(1, width() - placement.sideBarWidth)});
}

void TMainForm::CompleteDeferredClose() {
    if (m_closeRequested && !m_compareRunning && !m_documentLoading) {
        // Queued, so the close runs after the caller that reported the end has returned.
        QTimer::singleShot(0, this, &QWidget::close);
    }
}

void TMainForm::SetCompareRunning(bool running) {
    m_compareRunning = running;
    ActionListUpdate();
    CompleteDeferredClose();
}

// A running update search does not hold back a close, so there is no deferred close here.
void TMainForm::SetUpdateRunning(bool running) {
    m_updateRunning = running;
    ActionListUpdate();
}

// The rules do not depend on loading, so they are not evaluated here.
void TMainForm::SetDocumentLoading(bool loading) {
    m_documentLoading = loading;
    CompleteDeferredClose();
}

// --- Action rules ---------------------------------------------------------------------------

void TMainForm::ActionListUpdate() {
    for (const auto& [view, bar] : ToolbarViews()) {
        // isHidden: the bar's own state, also while the main window is not shown.
        view->setChecked(!bar->isHidden());
    }

    MainWindowState state;
    state.compareRunning = m_compareRunning;
    state.updateRunning = m_updateRunning;
    // A child without MdiChildInfo counts as Other, with no log lines.
    if (QWidget* child = ActiveMdiChild()) {
        MdiChildInfo* info = ChildInfo(child);
        state.activeChild = info != nullptr ? info->kind() : ChildKind::Other;
        state.activeLogLineCount = info != nullptr ? info->LogLineCount() : -1;
    }
    // The tree walk runs only when the rules' counter reaches 5.
    const ActionEnabling result = m_rules.Evaluate(state, [this] { return TreeCheck(); });

    // An empty optional leaves ExtraCompare as it is.
    if (result.extraCompare) {
        ExtraCompare->setEnabled(*result.extraCompare);
    }
    FileClose1->setEnabled(result.fileClose);
    FileSave1->setEnabled(result.fileSave);
    // This rule lives here, not in ActionListRules: a snapshot needs an active browser child and
    // no running compare.
    FileSaveSnapshot->setEnabled(!m_compareRunning && state.activeChild == ChildKind::Browser);
    SaveButton->setEnabled(result.saveButton);
    HelpWebUpdate->setEnabled(result.helpWebUpdate);
    ExtrasExport->setEnabled(result.extrasExport);
    FilePrint1->setEnabled(result.filePrint);
    ExtraRefresh->setEnabled(result.extraRefresh);
    ExtrasLogfile->setEnabled(result.extrasLogfile);
    ExtrasExportXLS->setEnabled(result.extrasExportXls);
    ExtrasExportDOC->setEnabled(result.extrasExportDoc);
    ExtrasExportHTML->setEnabled(result.extrasExportHtml);
}

// The tree is flattened in pre-order and each node's tick is passed to RunTreeCheck. The returned
// indices are unticked; they address the same flattened list.
bool TMainForm::TreeCheck() {
    QList<QTreeWidgetItem*> nodes;
    for (int i = 0; i < DataBaseTree->topLevelItemCount(); ++i) {
        CollectNodes(DataBaseTree->topLevelItem(i), nodes);
    }
    std::vector<bool> ticked;
    ticked.reserve(nodes.size());
    for (const QTreeWidgetItem* node : nodes) {
        ticked.push_back(IsTicked(node));
    }
    const TreeCheckResult result = RunTreeCheck(ticked);
    for (std::size_t index : result.untick) {
        nodes.at(qsizetype(index))->setCheckState(0, Qt::Unchecked);
    }
    return result.exactlyTwo;
}

// Browser and compare windows get a notice; other children and no child do nothing.
void TMainForm::ExtraRefreshExecute() {
    MdiChildInfo* info = ChildInfo(ActiveMdiChild());
    if (info == nullptr) {
        return;
    }
    if (info->kind() == ChildKind::Browser || info->kind() == ChildKind::Compare) {
        Interaction().ShowInfo(QStringLiteral("Zur Zeit ist die Aktualisierung nicht möglich."));
    }
}

// The button has its own enabling; a click saves only through an enabled FileSave1.
void TMainForm::FileSaveButtonClick() {
    if (FileSave1->isEnabled()) {
        FileSave1->trigger();
    }
}

// Builds e.g. "cut()" and calls the slot only if the focus widget's meta-object has it. A line
// edit has cut(), copy() and paste(); a tree does not, so nothing happens there.
void TMainForm::RunOnFocusWidget(const char* slot) {
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr) {
        return;
    }
    // Only edit fields know the clipboard commands; elsewhere (a tree, a list) they do nothing.
    const QByteArray signature = QByteArray(slot) + "()";
    if (focus->metaObject()->indexOfMethod(signature.constData()) < 0) {
        return;
    }
    QMetaObject::invokeMethod(focus, slot);
}

// --- Window arrangement ---------------------------------------------------------------------

void TMainForm::TileChildren(Qt::Orientation orientation) {
    // Only children that are not minimized take part, in stacking order with the topmost last, and
    // the loop walks backwards. E.g. a height of 500 and three children gives tops 0, 166 and 333
    // with heights 166, 167 and 167.
    QList<QMdiSubWindow*> children;
    const QList<QMdiSubWindow*> all = MdiArea->subWindowList(QMdiArea::StackingOrder);
    for (QMdiSubWindow* child : all) {
        if (!child->isMinimized()) {
            children.append(child);
        }
    }
    if (children.isEmpty()) {
        return;
    }
    // Horizontal: one above the other, each the full width; vertical: side by side.
    const QRect area = MdiArea->viewport()->rect();
    const int count = int(children.size());
    for (int i = 0; i < count; ++i) {
        QMdiSubWindow* child = children.at(count - 1 - i); // the active one first
        // Leaves a maximized or minimized state first, so setGeometry takes effect.
        child->showNormal();
        if (orientation == Qt::Horizontal) {
            const int top = area.height() * i / count;
            const int bottom = area.height() * (i + 1) / count;
            child->setGeometry(0, top, area.width(), bottom - top);
        } else {
            const int left = area.width() * i / count;
            const int right = area.width() * (i + 1) / count;
            child->setGeometry(left, 0, right - left, area.height());
        }
    }
}

// Rows grow from the bottom edge; a child that does not fit in a row that already has an entry
// starts a new row above, raised by that child's height. E.g. width 300 with two 160 px children:
// the first goes to x 0, the second to x 0 in the row above.
void TMainForm::ArrangeMinimizedChildren() {
    // Minimized children line up along the bottom edge, left to right.
    const QRect area = MdiArea->viewport()->rect();
    int left = 0;
    int bottom = area.height();
    const QList<QMdiSubWindow*> children = MdiArea->subWindowList(QMdiArea::CreationOrder);
    for (QMdiSubWindow* child : children) {
        if (!child->isMinimized()) {
            continue;
        }
        const QSize size = child->size();
        if (left > 0 && left + size.width() > area.width()) {
            left = 0;
            bottom -= size.height();
        }
        child->move(left, bottom - size.height());
        left += size.width();
    }
}

// --- Windows and their entries ---------------------------------------------------------------

QMdiSubWindow* TMainForm::AddMdiChild(QWidget* child) {
    // Closing deletes the sub-window, and its destroyed signal triggers the cleanup set up by
    // ForgetWhenDestroyed.
    QMdiSubWindow* sub = MdiArea->addSubWindow(child);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->show();
    return sub;
}

QWidget* TMainForm::ActiveMdiChild() const {
    // The current sub-window stays active while another application has the focus.
    QMdiSubWindow* sub = MdiArea->currentSubWindow();
    if (sub == nullptr) {
        return nullptr;
    }
    // Returns the hosted widget, or the sub-window itself when it holds none.
    return sub->widget() != nullptr ? sub->widget() : sub;
}

// MdiChildInfo is not a QObject, so it is found with dynamic_cast: first on the widget, then on
// its parent sub-window.
MdiChildInfo* TMainForm::ChildInfo(QWidget* child) {
    if (child == nullptr) {
        return nullptr;
    }
    if (auto* info = dynamic_cast<MdiChildInfo*>(child)) {
        return info;
    }
    if (auto* sub = qobject_cast<QMdiSubWindow*>(child->parentWidget())) {
        return dynamic_cast<MdiChildInfo*>(sub);
    }
    return nullptr;
}

// Walks up to the enclosing sub-window, restores it if minimized and activates it. A window
// outside the MDI area is raised as a top-level window.
void TMainForm::BringToFront(QWidget* window) {
    for (QWidget* w = window; w != nullptr; w = w->parentWidget()) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
            if (sub->isMinimized()) {
                sub->showNormal();
            }
            MdiArea->setActiveSubWindow(sub);
            return;
        }
    }
    window->raise();
    window->activateWindow();
}

// Returns null for a null item, or when the stored object is not a widget.
QWidget* TMainForm::WindowOfItem(const QTreeWidgetItem* item) {
    if (item == nullptr) {
        return nullptr;
    }
    return qobject_cast<QWidget*>(item->data(0, WindowDataRole).value<QObject*>());
}

// Adds no tree node; AddConnectionNode does that, showing the window's title.
void TMainForm::RegisterBrowserWindow(QWidget* window, const QString& title) {
    window->setWindowTitle(title);
    m_browserWindows.append(window);
    ForgetWhenDestroyed(window);
}

void TMainForm::ForgetWhenDestroyed(QWidget* window) {
    // A window destroyed without unregistering must not leave an entry that points to it.
    QObject* object = window;
    // The connection is kept so the destructor can cut it. The object is captured as a QObject and
    // compared by identity, because by the time destroyed fires the widget part is already gone.
    m_windowWatches.append(connect(window, &QObject::destroyed, this, [this, object] {
        m_browserWindows.removeIf([object](const QWidget* w) { return w == object; });
        // Deleting a null entry does nothing; deleting an item removes it from its tree.
        delete FindItemOfWindow(DataBaseTree, object);
        delete FindItemOfWindow(CompWinListView, object);
    }));
}

// New connection nodes start ticked. The tooltip shows the full title, which the tree elides in
// the middle.
QTreeWidgetItem* TMainForm::AddConnectionNode(QWidget* window) {
    auto* node = new QTreeWidgetItem(DataBaseTree, {window->windowTitle()});
    node->setFlags(node->flags() | Qt::ItemIsUserCheckable);
    node->setCheckState(0, Qt::Checked);
    node->setToolTip(0, window->windowTitle());
    node->setData(0, WindowDataRole, QVariant::fromValue<QObject*>(window));
    return node;
}

// The destroyed watch stays in place; when it fires later, the list and trees no longer hold the
// window, so it removes nothing.
void TMainForm::UnregisterBrowserWindow(QWidget* window) {
    m_browserWindows.removeOne(window);
    delete FindItemOfWindow(DataBaseTree, window);
}

// Compare entries have no check box, so the tree check never sees them.
void TMainForm::RegisterCompareWindow(QWidget* window) {
    auto* entry = new QTreeWidgetItem(CompWinListView, {window->windowTitle()});
    entry->setToolTip(0, window->windowTitle());
    entry->setData(0, WindowDataRole, QVariant::fromValue<QObject*>(window));
    ForgetWhenDestroyed(window);
}

void TMainForm::UnregisterCompareWindow(QWidget* window) {
    delete FindItemOfWindow(CompWinListView, window);
}

// Only top-level connection nodes are looked at, in tree order, and only those whose data is still
// a widget.
QList<QWidget*> TMainForm::TickedBrowserWindows() const {
    QList<QWidget*> windows;
    for (int i = 0; i < DataBaseTree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* node = DataBaseTree->topLevelItem(i);
        if (IsTicked(node)) {
            if (QWidget* window = WindowOfItem(node)) {
                windows.append(window);
            }
        }
    }
    return windows;
}

void TMainForm::DataBaseTreeChange(QTreeWidgetItem* current) {
    // A held arrow key walks the list at the key's repeat rate; each table's details are read
    // from the database, so they are read once the key rests instead of for every name passed.
    if (m_treeKeyRepeating) {
        m_treeDetailsTimer->start();
        return;
    }
    // A single move (or the first press) cancels any pending delayed read and shows details at
    // once.
    m_treeDetailsTimer->stop();
    ShowTreeNodeDetails(current);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == DataBaseTree) {
        // The flag follows each press: the first press clears it and repeats set it. A real key
        // release or focus loss clears it. The event is always passed on, so the tree still gets
        // its keys.
        if (event->type() == QEvent::KeyPress)
            m_treeKeyRepeating = static_cast<QKeyEvent*>(event)->isAutoRepeat();
        else if (event->type() == QEvent::KeyRelease &&
                 !static_cast<QKeyEvent*>(event)->isAutoRepeat())
            m_treeKeyRepeating = false;
        else if (event->type() == QEvent::FocusOut)
            m_treeKeyRepeating = false;
    }
    return QMainWindow::eventFilter(watched, event);
}

// Only a node two levels down qualifies, whose parent is a group; e.g. connection > "Tabellen" >
// T1. The group node itself, or a field under a table, is ignored.
void TMainForm::ShowTreeNodeDetails(QTreeWidgetItem* current) {
    if (current == nullptr || current->parent() == nullptr ||
        current->parent()->parent() == nullptr) {
        return;
    }
    const QString group = current->parent()->text(0);
    if (group != TablesNode && group != ProceduresNode) {
        return;
    }
    QWidget* window = WindowOfItem(current->parent()->parent());
    if (window == nullptr) {
        return;
    }
    // The window comes forward before it is asked for the details.
    BringToFront(window);
    if (MdiChildInfo* info = ChildInfo(window)) {
        info->TableTreeChange(this, current);
    }
}

// A null interaction restores the default widget-based one, so Interaction always has a target.
void TMainForm::SetInteraction(std::shared_ptr<UserInteraction> interaction) {
    m_interaction =
        interaction ? std::move(interaction) : std::make_shared<WidgetUserInteraction>(this);
}

} // namespace skm
