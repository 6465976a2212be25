#pragma once

#include "compare/exclusionlisteditor.h"

#include <QDialog>
#include <QItemSelection>

class QLineEdit;
class QTableWidget;

namespace skm {

// The exclusion dialog: edits a list of name prefixes, always starting empty. The owner reads
// Prefixes() after the dialog closed with OK.
class TAusschlussDlg final : public QDialog {
    Q_OBJECT
public:
    explicit TAusschlussDlg(QWidget* parent = nullptr);

    QStringList Prefixes() const { return m_editor.entries(); }

private:
    void cmdAddClick();
    void cmdChangeClick();
    void cmdDelClick();
    void ListViewSelectItem(int row);
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected);

    ExclusionListEditor m_editor;
    QTableWidget* m_listView;
    QLineEdit* m_edtEntry;
    // Set while the dialog itself changes the list, so the view's selection updates are not
    // taken for the user's.
    bool m_updatingList = false;
};

} // namespace skm
