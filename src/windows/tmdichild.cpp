/*
 * Shows a browser window for one database connection. It keeps that connection open between reads
 * and closes it after an idle interval through a single-shot timer. LoadConnectionNode fills the
 * main window's connection node with table and procedure names, and TableTreeChange reads the
 * details of a chosen object in the background through m_reader and lists them in EntryTree. A
 * shared ReadCancel lets a newer selection or closing stop a running read; it is replaced once
 * used. A dock with connection details is toggled by clicking a thin strip above the tree.
 */
#include "windows/tmdichild.h"

#include "app/tmainform.h"
#include "schema/connectiondescription.h"
#include "schema/connectionstring.h"
#include "schema/descriptiontexts.h"
#include "schema/keptconnectionread.h"
#include "schema/objectdetails.h"
#include "schema/skmerror.h"
#include "windows/snapshotsave.h"

#include <QAction>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFrame>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace skm {

namespace {

// TableTreeChange tells tables from procedures by the text of a node's group, so these texts must
// stay equal to the ones LoadConnectionNode gives the groups.
const QString kTablesNode = QStringLiteral("Tabellen");
const QString kProceduresNode = QStringLiteral("Proceduren");

QLabel* NewLabel(const QString& name, const QString& text, QWidget* parent, int x, int y) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->move(x, y);
    // adjustSize fits the label to its text; labels created empty stay at that small size until
    // they are filled and resized again.
    label->adjustSize();
    return label;
}

void MakeBold(QLabel* label, bool underline = false) {
    QFont font = label->font();
    font.setBold(true);
    font.setUnderline(underline);
    label->setFont(font);
    // Bold or underlined text is wider, so the label is fitted again after the font changes.
    label->adjustSize();
}

QTreeWidgetItem* AddEntry(QTreeWidgetItem* parent, const QString& text) {
    return new QTreeWidgetItem(parent, {text});
}

// Restores the main window's status text on every way out of a catalogue read.
class StatusMessage {
public:
    StatusMessage(QStatusBar* bar, const QString& text) : m_bar(bar) {
        if (!m_bar)
            return;
        // The earlier text is kept so the destructor can put it back; repaint draws the new text
        // at once, before a read on this thread can hold up painting.
        m_previous = m_bar->currentMessage();
        m_bar->showMessage(text);
        m_bar->repaint();
    }
    ~StatusMessage() {
        if (!m_bar)
            return;
        // An empty earlier text clears the bar instead of showing an empty message; a bar
        // destroyed meanwhile leaves m_bar null, and nothing happens.
        if (m_previous.isEmpty())
            m_bar->clearMessage();
        else
            m_bar->showMessage(m_previous);
    }
    StatusMessage(const StatusMessage&) = delete;
    StatusMessage& operator=(const StatusMessage&) = delete;

private:
    QPointer<QStatusBar> m_bar;
    QString m_previous;
};

// Shows on the window that it waits for a read, until the read ended (or the window went).
class BusyWindow {
public:
    // The window is watched through QPointer, so a window deleted during the read is not touched
    // when the guard ends.
    explicit BusyWindow(QWidget* window) : m_window(window) { m_window->setCursor(Qt::BusyCursor); }
    ~BusyWindow() {
        if (m_window)
            m_window->unsetCursor();
    }
    BusyWindow(const BusyWindow&) = delete;
    BusyWindow& operator=(const BusyWindow&) = delete;

private:
    QPointer<QWidget> m_window;
};

} // namespace

TMDIChild::TMDIChild(TMainForm* mainForm, QWidget* parent)
    : QMainWindow(parent), m_mainForm(mainForm), m_readCancel(std::make_shared<ReadCancel>()) {
    setObjectName(QStringLiteral("MDIChild"));
    setWindowTitle(QStringLiteral("Untergeordnetes MDI"));
    // The connection reads one object at a time and shares m_readCancel, so cancelling that object
    // reaches a running read.
    m_connection.setReadPattern(SchemaBackend::ReadPattern::OneObjectAtATime);
    m_connection.setCancel(m_readCancel);
    // Each read restarts this single-shot timer; when it fires with no newer read, CloseConnection
    // closes the kept connection.
    m_idleClose = new QTimer(this);
    m_idleClose->setSingleShot(true);
    m_idleClose->setInterval(kIdleCloseInterval);
    connect(m_idleClose, &QTimer::timeout, this, &TMDIChild::CloseConnection);

    ConnInfo = new QDockWidget(QStringLiteral("Verbindungsinormationen"), this);
    ConnInfo->setObjectName(QStringLiteral("ConnInfo"));
    ConnInfo->setFeatures(QDockWidget::DockWidgetClosable);
    ConnInfo->setAllowedAreas(Qt::TopDockWidgetArea);
    ConnInfo->setWidget(CreateConnInfoContents());
    // Through the filter, closing the dock only hides it, so the dock object survives for
    // ShowConnectionInfo.
    ConnInfo->installEventFilter(this);
    addDockWidget(Qt::TopDockWidgetArea, ConnInfo);
    ConnInfo->hide();

    auto* central = new QWidget(this);
    DummyToolWin = new QFrame(central);
    DummyToolWin->setObjectName(QStringLiteral("DummyToolWin"));
    DummyToolWin->setFixedHeight(12);
    DummyToolWin->setFrameShape(QFrame::StyledPanel);
    DummyToolWin->setToolTip(QStringLiteral("Verbindungsinformationen ein- oder ausblenden"));
    DummyToolWin->setCursor(Qt::PointingHandCursor);
    // A mouse release on this 12-pixel strip toggles the connection dock; eventFilter handles it.
    DummyToolWin->installEventFilter(this);

    EntryPanel = new QFrame(central);
    EntryPanel->setObjectName(QStringLiteral("EntryPanel"));
    EntryPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    EntryTree = new QTreeWidget(EntryPanel);
    EntryTree->setObjectName(QStringLiteral("EntryTree"));
    EntryTree->setHeaderHidden(true);
    EntryTree->setIndentation(19);
    EntryTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    EntryTree->setSortingEnabled(false);
    auto* panelLayout = new QVBoxLayout(EntryPanel);
    panelLayout->setContentsMargins(2, 2, 2, 2);
    panelLayout->addWidget(EntryTree);

    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(DummyToolWin);
    layout->addWidget(EntryPanel, 1);
    setCentralWidget(central);

    SnapshotSpeichern = new QAction(QStringLiteral("Snapshot speichern..."), this);
    SnapshotSpeichern->setObjectName(QStringLiteral("SnapshotSpeichern"));
    connect(SnapshotSpeichern, &QAction::triggered, this, &TMDIChild::SaveSnapshot);
    addAction(SnapshotSpeichern);
    // ActionsContextMenu puts the window's actions, among them the snapshot action, into its
    // context menu.
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

TMDIChild::~TMDIChild() {
    // A read that still runs ends at once; m_reader then waits for it.
    m_readCancel->cancel();
}

QWidget* TMDIChild::CreateConnInfoContents() {
    // The contents are kept in m_connInfoContents so eventFilter can follow their resizes; the
    // labels sit at fixed pixel positions, with the server column at x 228.
    m_connInfoContents = new QWidget;
    QWidget* bar = m_connInfoContents;
    bar->setMinimumSize(497, 66);
    lblConnection1 = NewLabel(QStringLiteral("lblConnection1"),
                              QStringLiteral("Informationen zur Verbindung"), bar, 0, 0);
    MakeBold(lblConnection1, true);
    lblConn1Typlbl =
        NewLabel(QStringLiteral("lblConn1Typlbl"), QStringLiteral("Verbindungstyp:"), bar, 0, 17);
    MakeBold(lblConn1Typlbl);
    lblConn1DataSourcelbl =
        NewLabel(QStringLiteral("lblConn1DataSourcelbl"), QStringLiteral("Server:"), bar, 228, 17);
    MakeBold(lblConn1DataSourcelbl);
    lblConn1Typ = NewLabel(QStringLiteral("lblConn1Typ"), QString(), bar, 3, 33);
    lblConn1DataSource = NewLabel(QStringLiteral("lblConn1DataSource"), QString(), bar, 228, 33);
    lblConn1DataSource->resize(265, 31);
    lblConn1DataSource->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    bar->installEventFilter(this);
    return bar;
}

void TMDIChild::SetConnectionString(const QString& connectionString) {
    // Closing first makes the new string apply to the next opening and renews a used cancel.
    CloseConnection();
    m_connection.setConnectionString(connectionString);
}

void TMDIChild::SetIdleCloseInterval(std::chrono::milliseconds interval) {
    m_idleClose->setInterval(interval);
}

void TMDIChild::CloseConnection() {
    // Stopping the timer keeps a pending idle timeout from closing a connection opened afterwards.
    m_idleClose->stop();
    m_connection.close();
    // The next opening gets a cancel of its own; a used one would stop it at once.
    if (m_readCancel->requested()) {
        m_readCancel = std::make_shared<ReadCancel>();
        m_connection.setCancel(m_readCancel);
    }
}

void TMDIChild::ReadHere(const std::function<void()>& read) {
    // The read runs on the calling thread. The idle timer is stopped during it and started
    // afterwards, so the connection closes one idle interval after the last read.
    m_idleClose->stop();
    ReadOnKeptConnection(m_connection, read, m_readCancel.get());
    m_idleClose->start();
}

bool TMDIChild::ReadInBackground(const std::function<void()>& read) {
    m_idleClose->stop();
    // A cancel left over from an earlier read would end this one at once, so the connection is
    // closed and the cancel renewed first.
    if (m_readCancel->requested())
        CloseConnection();
    // The cancel is taken before the read starts; a newer selection or closing cancels this same
    // object through m_readCancel.
    const ReadCancel* cancel = m_readCancel.get();
    const bool done = m_reader.run(
        [this, &read, cancel] { ReadOnKeptConnection(m_connection, read, cancel); }, this);
    // When m_reader.run reports false, neither the timer nor the connection is touched, and the
    // caller gets false.
    if (!done)
        return false;
    // A closed window or a cancelled read closes the connection, which also renews the cancel for
    // the next read; otherwise the idle countdown begins.
    if (m_closed || ReadWasCancelled())
        CloseConnection();
    else
        m_idleClose->start();
    return true;
}

void TMDIChild::ShowConnectionInfo() {
    const ConnectionDescription description =
        DescribeConnectionExpanded(m_connection.connectionString());
    lblConn1Typ->setText(description.typeText);
    lblConn1Typ->adjustSize();
    lblConn1DataSourcelbl->setText(description.infoCaption);
    lblConn1DataSourcelbl->adjustSize();
    // CR LF pairs become LF, so each line break breaks the label only once.
    lblConn1DataSource->setText(
        QString(description.infoText).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // Adding the dock again puts it back in the top area before it is shown.
    addDockWidget(Qt::TopDockWidgetArea, ConnInfo);
    ConnInfo->show();
}

void TMDIChild::FitDataSourceLabel() {
    // For example, a dock 600 wide with the label at x 228 makes the label 342 wide. The gap from
    // the label's right edge to the contents' right edge is then recorded, and eventFilter keeps
    // it on later resizes.
    lblConn1DataSource->resize(ConnInfo->width() - lblConn1DataSource->x() - 30,
                               lblConn1DataSource->height());
    m_dataSourceRightMargin =
        m_connInfoContents->width() - lblConn1DataSource->x() - lblConn1DataSource->width();
}

void TMDIChild::AddNameChildren(QTreeWidgetItem* parent, const QStringList& names) {
    QList<QTreeWidgetItem*> items;
    items.reserve(names.size());
    for (const QString& name : names)
        items.append(new QTreeWidgetItem(QStringList{name}));
    // One insertion for the whole list: the tree lays itself out once, not once per name.
    parent->addChildren(items);
}

void TMDIChild::LoadConnectionNode(QTreeWidgetItem* node, bool ticked) {
    // The node becomes checkable and is ticked or not as asked, before any name is read.
    node->setFlags(node->flags() | Qt::ItemIsUserCheckable);
    node->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
    ShowConnectionInfo();
    // The status text stays up for both reads and is restored when this method ends, also when a
    // read throws.
    StatusMessage status(m_mainForm ? m_mainForm->StatusBar : nullptr,
                         QStringLiteral("Lade Datenbankinformationen ..."));
    // Each group is added before its read, so a failing table read leaves its group empty and adds
    // no procedures group at all.
    auto* tables = AddEntry(node, kTablesNode);
    ReadHere([&] { AddNameChildren(tables, m_connection.listTableNames(true)); });
    auto* procedures = AddEntry(node, kProceduresNode);
    ReadHere([&] { AddNameChildren(procedures, m_connection.listProcedureNames()); });
}

void TMDIChild::TableTreeChange(TMainForm* mainForm, QTreeWidgetItem* node) {
    // Only a grandchild of a connection node counts: in connection, then Tabellen, then T1, T1 is
    // read as a table, while the connection and group nodes return at once.
    if (node == nullptr || node->parent() == nullptr || node->parent()->parent() == nullptr)
        return;
    const QString group = node->parent()->text(0);
    if (group != kTablesNode && group != kProceduresNode)
        return;
    // Only the latest wish is kept; an earlier one not yet read is overwritten.
    m_wanted = Selection{group == kTablesNode, node->text(0)};
    if (m_reader.isRunning()) {
        // The read that runs gives way; the call that started it reads this one next.
        m_readCancel->cancel();
        return;
    }
    // The loop that started a read also reads any selection that arrived meanwhile, until none is
    // left, the window is closed or ShowSelection returns false.
    while (m_wanted && !m_closed) {
        const Selection selection = *std::exchange(m_wanted, std::nullopt);
        if (!ShowSelection(mainForm, selection))
            return;
    }
}

bool TMDIChild::ShowSelection(TMainForm* mainForm, const Selection& selection) {
    // The old details go before the read, so none are shown while it runs or after it fails.
    EntryTree->clear();
    StatusMessage status(m_mainForm ? m_mainForm->StatusBar : nullptr,
                         QStringLiteral("Lese \"%1\" ... (ein anderes Objekt oder Schließen des "
                                        "Fensters bricht ab)")
                             .arg(selection.name));
    BusyWindow busy(this);
    try {
        return selection.table ? ShowTableDetails(selection.name)
                               : ShowProcedureDetails(selection.name);
    } catch (const SkmError& error) {
        // A read that gave way to another selection or to closing says nothing.
        if (!ReadWasCancelled() && mainForm)
            mainForm->Interaction().ShowError(error.message());
        // True after an error, so TableTreeChange goes on with a newer selection.
        return true;
    }
}

bool TMDIChild::ShowTableDetails(const QString& tableName) {
    TableDetails details;
    if (!ReadInBackground([&] { details = ReadTableDetails(m_connection, tableName); }))
        return false;
    // A newer selection or closing makes these details outdated, so they are not shown.
    if (m_wanted || m_closed)
        return true;
    // The Felder group always appears, even with no fields; Indizes appears only when there are
    // indexes.
    auto* fields = new QTreeWidgetItem(EntryTree, {QStringLiteral("Felder")});
    for (const FieldDescription& field : details.fields)
        AddFieldEntry(field, fields);
    fields->setExpanded(true);
    if (!details.indexes.isEmpty()) {
        auto* indexes = new QTreeWidgetItem(EntryTree, {QStringLiteral("Indizes")});
        for (const IndexDescription& index : details.indexes)
            AddIndexEntry(index, indexes);
        indexes->setExpanded(true);
    }
    return true;
}

bool TMDIChild::ShowProcedureDetails(const QString& procedureName) {
    QList<ParameterDescription> parameters;
    if (!ReadInBackground(
            [&] { parameters = ReadProcedureParameters(m_connection, procedureName); }))
        return false;
    // No parameters means no group at all.
    if (m_wanted || m_closed || parameters.isEmpty())
        return true;
    auto* entry = new QTreeWidgetItem(EntryTree, {QStringLiteral("Parameter")});
    for (const ParameterDescription& parameter : parameters)
        AddParameterEntry(parameter, entry);
    entry->setExpanded(true);
    return true;
}

void TMDIChild::AddFieldEntry(const FieldDescription& field, QTreeWidgetItem* parent) {
    QTreeWidgetItem* entry = AddEntry(parent, field.Name);
    AddEntry(entry, QStringLiteral("Anzeigename: ") + field.Name);
    AddEntry(entry, QStringLiteral("Typ: ") + FieldTypeText(field.DataType));
    if (field.Size > 0)
        AddEntry(entry, QStringLiteral("Größe: ") + QString::number(field.Size));
}

void TMDIChild::AddIndexEntry(const IndexDescription& index, QTreeWidgetItem* parent) {
    QTreeWidgetItem* entry = AddEntry(parent, index.Name);
    AddEntry(entry, QStringLiteral("Aneigename: ") + index.Name);
    AddEntry(entry, QStringLiteral("Felder: ") + index.Fields);
    AddEntry(entry, QStringLiteral("Quelle: ") + index.Source);
    QStringList options;
    IndexOptionTexts(index.Options, options);
    if (options.isEmpty())
        return;
    QTreeWidgetItem* optionsEntry = AddEntry(entry, QStringLiteral("Optionen"));
    // Options are numbered from 0: the first reads "0.) " followed by its text.
    for (qsizetype i = 0; i < options.size(); ++i)
        AddEntry(optionsEntry, QString::number(i) + QStringLiteral(".) ") + options.at(i));
}

void TMDIChild::AddParameterEntry(const ParameterDescription& parameter, QTreeWidgetItem* parent) {
    QTreeWidgetItem* entry = AddEntry(parent, parameter.Name);
    AddEntry(entry, QStringLiteral("Name: ") + parameter.Name);
    AddEntry(entry, QStringLiteral("Typ: ") + FieldTypeText(parameter.DataType));
    if (parameter.Size > 0)
        AddEntry(entry, QStringLiteral("Größe: ") + QString::number(parameter.Size));
    AddEntry(entry, QStringLiteral("Weg: ") + ParamDirectionText(parameter.Direction));
}

void TMDIChild::ConnInfoCloseQuery() {
    ConnInfo->hide();
}

void TMDIChild::DummyToolWinMouseUp() {
    ConnInfo->setVisible(!ConnInfo->isVisible());
}

bool TMDIChild::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ConnInfo && event->type() == QEvent::Close) {
        // Ignoring the close event keeps the dock from closing itself; it is only hidden, and the
        // event counts as handled.
        event->ignore();
        ConnInfoCloseQuery();
        return true;
    }
    if (watched == DummyToolWin && event->type() == QEvent::MouseButtonRelease) {
        DummyToolWinMouseUp();
        return true;
    }
    // The data-source label follows the contents' width and keeps the right margin from
    // FitDataSourceLabel, never going below width 0; the resize still goes on to the base class.
    if (watched == m_connInfoContents && event->type() == QEvent::Resize)
        lblConn1DataSource->resize(std::max(0, m_connInfoContents->width() -
                                                   lblConn1DataSource->x() -
                                                   m_dataSourceRightMargin),
                                   lblConn1DataSource->height());
    return QMainWindow::eventFilter(watched, event);
}

void TMDIChild::SaveSnapshot() {
    // Without a main window there is no user interaction to ask through, so nothing happens.
    if (!m_mainForm)
        return;
    SaveConnectionSnapshot(this, m_connection.connectionString(), m_mainForm->Interaction());
}

void TMDIChild::closeEvent(QCloseEvent* event) {
    if (!m_closed) {
        // m_closed makes later close events skip this part and tells TableTreeChange and
        // ReadInBackground that the window is going.
        m_closed = true;
        // A running read is cancelled; its connection closes once the read ended.
        if (m_reader.isRunning())
            m_readCancel->cancel();
        else
            CloseConnection();
        // Unregistered once, whichever way the connection ends.
        if (m_mainForm)
            m_mainForm->UnregisterBrowserWindow(this);
    }
    QMainWindow::closeEvent(event);
}

} // namespace skm
