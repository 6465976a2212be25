/*
 * Builds the exclusion dialog and keeps its one-column table in step with an ExclusionListEditor,
 * which holds the entries. Each button passes the line edit's text to the editor. The table then
 * mirrors the row index the editor returns, and a negative index means nothing changed. Selection
 * changes also go to the editor, whose answer fills the line edit. m_updatingList is set while the
 * dialog itself inserts or removes rows, so the selection signals those steps cause are not passed
 * on to the editor.
 */
#include "compare/ui/tausschlussdlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace skm {

namespace {

// Buttons are not auto-default, so pressing Enter triggers OK, the one default button, and not
// whichever button has focus.
QPushButton* Button(const QString& name, const QString& caption, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

} // namespace

// The list starts with zero rows and one column; every row comes from the editor's entries.
TAusschlussDlg::TAusschlussDlg(QWidget* parent)
    : QDialog(parent, Qt::Tool), m_listView(new QTableWidget(0, 1, this)),
      m_edtEntry(new QLineEdit(this)) {
    setObjectName(QStringLiteral("TAusschlussDlg"));
    setWindowTitle(QStringLiteral("Skemora - Ausschluss"));
    setModal(true);
    resize(313, 198);

    m_listView->setObjectName(QStringLiteral("ListView"));
    m_listView->setHorizontalHeaderLabels({QStringLiteral("Ausschlüsse")});
    m_listView->horizontalHeader()->setStretchLastSection(true);
    m_listView->verticalHeader()->hide();
    m_listView->verticalHeader()->setDefaultSectionSize(18);
    m_listView->setShowGrid(true);
    m_listView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_listView->setSelectionMode(QAbstractItemView::SingleSelection);
    // No edit triggers: entries change only through the line edit and the buttons, so the table
    // cannot hold text the editor does not have.
    m_listView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_listView->setSortingEnabled(false);

    auto* label = new QLabel(QStringLiteral("Präfix:"), this);
    label->setObjectName(QStringLiteral("Label1"));
    label->setBuddy(m_edtEntry);
    m_edtEntry->setObjectName(QStringLiteral("edtEntry"));

    QPushButton* add = Button(QStringLiteral("cmdAdd"), QStringLiteral("Hin&zufügen"), this);
    QPushButton* change = Button(QStringLiteral("cmdChange"), QStringLiteral("Ä&ndern"), this);
    QPushButton* remove = Button(QStringLiteral("cmdDel"), QStringLiteral("&Entfernen"), this);
    QPushButton* ok = Button(QStringLiteral("OKBtn"), QStringLiteral("OK"), this);
    QPushButton* cancel = Button(QStringLiteral("CancelBtn"), QStringLiteral("Abbrechen"), this);
    ok->setDefault(true);

    auto* edit = new QGridLayout;
    edit->addWidget(label, 0, 0);
    edit->addWidget(m_edtEntry, 0, 1, 1, 3);
    edit->addWidget(add, 1, 1);
    edit->addWidget(change, 1, 2);
    edit->addWidget(remove, 1, 3);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(ok, QDialogButtonBox::AcceptRole);
    buttons->addButton(cancel, QDialogButtonBox::RejectRole);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_listView, 1);
    layout->addLayout(edit);
    layout->addWidget(buttons);

    connect(add, &QPushButton::clicked, this, &TAusschlussDlg::cmdAddClick);
    connect(change, &QPushButton::clicked, this, &TAusschlussDlg::cmdChangeClick);
    connect(remove, &QPushButton::clicked, this, &TAusschlussDlg::cmdDelClick);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The selection model reports the user's row changes; they reach the editor through
    // selectionChanged.
    connect(m_listView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TAusschlussDlg::selectionChanged);
    m_edtEntry->setFocus();
}

void TAusschlussDlg::cmdAddClick() {
    // The editor answers the row of the new entry, or a negative value when it took nothing; the
    // table shows the editor's text for that row, not the line edit's.
    const int row = m_editor.add(m_edtEntry->text());
    if (row < 0)
        return;
    // Inserting a row can move the selection, and the flag keeps that move from reaching the
    // editor.
    m_updatingList = true;
    m_listView->insertRow(row);
    m_listView->setItem(row, 0, new QTableWidgetItem(m_editor.entries().at(row)));
    m_updatingList = false;
}

void TAusschlussDlg::cmdChangeClick() {
    // Only the row the editor reports is rewritten; a negative result leaves the table untouched.
    const int row = m_editor.change(m_edtEntry->text());
    if (row >= 0)
        m_listView->item(row, 0)->setText(m_editor.entries().at(row));
}

void TAusschlussDlg::cmdDelClick() {
    // The editor removes an entry and reports its row; the removal and clearSelection run with the
    // flag set, so the editor is not told about the selection they drop.
    const int row = m_editor.remove();
    if (row < 0)
        return;
    m_updatingList = true;
    m_listView->removeRow(row);
    m_listView->clearSelection();
    m_updatingList = false;
}

// The editor answers the text the line edit shows for that row.
void TAusschlussDlg::ListViewSelectItem(int row) {
    m_edtEntry->setText(m_editor.selectionChanged(row));
}

void TAusschlussDlg::selectionChanged(const QItemSelection& selected,
                                      const QItemSelection& deselected) {
    // Changes caused by the dialog's own insert or remove are skipped.
    if (m_updatingList)
        return;
    // An entry losing the selection counts as well; the newly selected one comes last.
    for (const QModelIndex& index : deselected.indexes())
        ListViewSelectItem(index.row());
    // With single row selection in one column, each list holds at most one index, so the editor
    // sees at most one deselection followed by one selection.
    for (const QModelIndex& index : selected.indexes())
        ListViewSelectItem(index.row());
}

} // namespace skm
