#pragma once

#include "compare/selectionchecks.h"

#include <QDialog>
#include <QPointer>
#include <utility>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QWidget;

namespace skm {

class TMainForm;
class TMDICompWin;

// The compare selection dialog ("Auswahl DB für Compare"): what to compare and which name
// prefixes to leave out. OK starts one compare of the first two ticked connections of the main
// window's tree and closes the dialog when the run has ended; "&Abbrechen" closes it before,
// or cancels the run during it. Not modal, stays on top. Destroyed when closed.
class TAuswahlDlg final : public QDialog {
    Q_OBJECT
public:
    explicit TAuswahlDlg(TMainForm* mainForm, QWidget* parent = nullptr);

    SelectionChecks Checks() const;
    const QStringList& ExclusionPrefixes() const { return m_exclusionPrefixes; }
    // The compare window this dialog created, while it exists.
    TMDICompWin* CompareWindow() const;
    bool IsRunning() const { return m_running; }

    void OKBtnClick();
    void CancelBtnClick();
    void cmdAusschlussClick();

public slots:
    // Esc and the window's close button act like "&Abbrechen".
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void cbTablesClick();
    void cbProcedureClick();
    void ShowRunningState(bool running);
    void FitToContents(QPushButton* ausschluss);
    // The group "Erweitert" below the options, one box per opt-in check; answers its height.
    int AddObjectChecks(int top);
    void EnableObjectChecks();

    QPointer<TMainForm> m_mainForm;
    QWidget* m_optionPanel;
    QLabel* m_comparePanel;
    QCheckBox* m_cbTables;
    QCheckBox* m_cbFields;
    QCheckBox* m_cbIndizes;
    QCheckBox* m_cbProcedure;
    QCheckBox* m_cbParameter;
    QCheckBox* m_cbSysTable;
    std::vector<std::pair<const ObjectCheck*, QCheckBox*>> m_objectBoxes;
    int m_height = 0;
    QPushButton* m_okBtn;
    QPushButton* m_cancelBtn;
    QStringList m_exclusionPrefixes;
    QPointer<TMDICompWin> m_compareWindow;
    bool m_running = false;
};

} // namespace skm
