/*
 * Builds the compare selection dialog at fixed pixel positions and runs one compare from it. The
 * constructor places the option check boxes, adds one box per ObjectCheck in the group
 * "Erweitert", and then lets FitToContents widen everything until the texts and the title fit.
 * OKBtnClick creates a TMDICompWin for the first two ticked browser windows and swaps the options
 * for the wait panel. It then calls RunCompare, which returns only when the run has ended.
 * m_running marks that time; during it, Cancel, Esc and closing all cancel the run instead of
 * closing. Afterwards the dialog restores its idle state and closes itself, which deletes it.
 */
#include "compare/ui/tauswahldlg.h"

#include "app/tmainform.h"
#include "compare/ui/tausschlussdlg.h"
#include "compare/ui/tmdicompwin.h"
#include "schema/skmerror.h"
#include "windows/tmdichild.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>

namespace skm {

namespace {

const QString IdleCaption = QStringLiteral("Auswahl DB für Compare");
const QString RunningCaption = QStringLiteral("Vergleiche Datenbanken ...");
constexpr int DesignWidth = 271;
constexpr int DesignHeight = 134;
// Room for the icon and the buttons a window manager puts beside a dialog's caption.
constexpr int TitleBarButtonsWidth = 130;

// The panel texts end their first line with CR LF; a label breaks lines at LF only.
QString PanelText(const QString& text) {
    // A text without CR LF comes back unchanged.
    QString shown = text;
    return shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// Boxes are placed at design coordinates and sized to their text, so FitToContents can read their
// real right edges.
QCheckBox* CheckBox(QWidget* parent, const char* name, const QString& caption, int x, int y,
                    bool ticked) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(ticked);
    box->move(x, y);
    box->adjustSize();
    return box;
}

// Every button gets the design size of 75 by 25 pixels at the given position.
QPushButton* Button(QWidget* parent, const char* name, const QString& caption, int x, int y) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(x, y, 75, 25);
    return button;
}

} // namespace

TAuswahlDlg::TAuswahlDlg(TMainForm* mainForm, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), m_mainForm(mainForm),
      m_optionPanel(new QWidget(this)), m_comparePanel(new QLabel(this)) {
    setObjectName(QStringLiteral("TAuswahlDlg"));
    // Each close ends with the dialog being deleted, so a new compare needs a new dialog.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(IdleCaption);
    // The fixed layout is made for a small dialog font.
    QFont small = font();
    small.setPointSize(8);
    setFont(small);

    m_optionPanel->setObjectName(QStringLiteral("OptionPanel"));
    m_optionPanel->setGeometry(0, 0, 271, 104);
    m_cbTables = CheckBox(m_optionPanel, "cbTables", QStringLiteral("Tabellen"), 6, 6, true);
    m_cbFields = CheckBox(m_optionPanel, "cbFields", QStringLiteral("Felder"), 168, 5, true);
    m_cbIndizes = CheckBox(m_optionPanel, "cbIndizes", QStringLiteral("Indexe"), 168, 20, true);
    m_cbProcedure =
        CheckBox(m_optionPanel, "cbProcedure", QStringLiteral("Proceduren"), 6, 48, true);
    m_cbParameter =
        CheckBox(m_optionPanel, "cbParameter", QStringLiteral("Parameter"), 168, 48, true);
    m_cbSysTable = CheckBox(m_optionPanel, "cbSysTable",
                            QStringLiteral("mit Systemtabellen prüfen"), 6, 79, false);
    QPushButton* ausschluss =
        Button(m_optionPanel, "cmdAusschluss", QStringLiteral("&Ausschluß >>"), 173, 75);
    ausschluss->setAutoDefault(false);
    // Keeps the design width of 75 unless the caption needs more.
    ausschluss->resize(std::max(75, ausschluss->sizeHint().width()), 25);
    // The group starts at y 104, below the design options, and its height extends both the option
    // panel and the dialog.
    const int groupHeight = AddObjectChecks(104);
    m_optionPanel->resize(m_optionPanel->width(), 104 + groupHeight);
    m_height = DesignHeight + groupHeight;

    m_comparePanel->setObjectName(QStringLiteral("ComparePanel"));
    // The wait panel covers the same area as the options; ShowRunningState shows exactly one of
    // the two.
    m_comparePanel->setGeometry(0, 0, 271, m_height);
    m_comparePanel->setAlignment(Qt::AlignCenter);
    m_comparePanel->setTextFormat(Qt::PlainText);
    m_comparePanel->setText(
        PanelText(QStringLiteral("Vergleiche Datenbanken.\r\nBitte warten...")));
    m_comparePanel->hide();

    // The buttons sit 28 pixels above the bottom, over both panels, which is why they are raised.
    m_okBtn = Button(this, "OKBtn", QStringLiteral("&OK"), 115, m_height - 28);
    m_okBtn->setDefault(true);
    m_cancelBtn = Button(this, "CancelBtn", QStringLiteral("&Abbrechen"), 191, m_height - 28);
    m_cancelBtn->setAutoDefault(false);
    m_okBtn->raise();
    m_cancelBtn->raise();
    // Runs after every child exists, because it measures all check boxes and moves the buttons.
    FitToContents(ausschluss);

    connect(m_cbTables, &QCheckBox::clicked, this, &TAuswahlDlg::cbTablesClick);
    connect(m_cbProcedure, &QCheckBox::clicked, this, &TAuswahlDlg::cbProcedureClick);
    connect(ausschluss, &QPushButton::clicked, this, &TAuswahlDlg::cmdAusschlussClick);
    connect(m_okBtn, &QPushButton::clicked, this, &TAuswahlDlg::OKBtnClick);
    connect(m_cancelBtn, &QPushButton::clicked, this, &TAuswahlDlg::CancelBtnClick);
}

// The width is the largest of: the design width; the right edge of the exclusion button and of
// every check box, each plus an 8 pixel gap; and the wider caption plus TitleBarButtonsWidth.
// Panels, groups and the two buttons then follow that width.
void TAuswahlDlg::FitToContents(QPushButton* ausschluss) {
    // The design places the button right of the system table check box; a wider font or a
    // longer text moves it on instead of letting the two overlap.
    constexpr int Gap = 8;
    const int buttonLeft = std::max(ausschluss->x(), m_cbSysTable->geometry().right() + Gap);
    ausschluss->move(buttonLeft, ausschluss->y());
    int width = std::max(DesignWidth, ausschluss->geometry().right() + Gap);
    for (const QCheckBox* box : m_optionPanel->findChildren<QCheckBox*>())
        width = std::max(width, box->mapTo(m_optionPanel, QPoint(box->width(), 0)).x() + Gap);
    // The title bar shows the whole caption beside the window manager's buttons.
    QFont titleFont = QApplication::font();
    titleFont.setBold(true); // window managers draw captions in bold
    const QFontMetrics captionFont(titleFont);
    // Both captions are measured, so the width does not need to change when OKBtnClick switches
    // the title.
    const int captionWidth = std::max(captionFont.horizontalAdvance(IdleCaption),
                                      captionFont.horizontalAdvance(RunningCaption));
    width = std::max(width, captionWidth + TitleBarButtonsWidth);

    m_optionPanel->resize(width, m_optionPanel->height());
    for (QGroupBox* group : m_optionPanel->findChildren<QGroupBox*>())
        group->resize(width - 2 * group->x(), group->height());
    m_comparePanel->resize(width, m_height);
    // The buttons keep their distance from the right edge: Cancel, at design x 191, stays 80
    // pixels from it at any width.
    m_cancelBtn->move(width - (DesignWidth - m_cancelBtn->x()), m_cancelBtn->y());
    m_okBtn->move(width - (DesignWidth - m_okBtn->x()), m_okBtn->y());
    // Fixed size, because the children sit at absolute positions and would not follow a resize.
    setFixedSize(width, m_height);
}

TMDICompWin* TAuswahlDlg::CompareWindow() const {
    return m_compareWindow;
}

// Reads the current ticks. Object checks join objectChecks in the order of m_objectBoxes, and only
// when ticked, whether or not the box is enabled.
SelectionChecks TAuswahlDlg::Checks() const {
    SelectionChecks checks;
    checks.tables = m_cbTables->isChecked();
    checks.sysTables = m_cbSysTable->isChecked();
    checks.fields = m_cbFields->isChecked();
    checks.indizes = m_cbIndizes->isChecked();
    checks.procedures = m_cbProcedure->isChecked();
    checks.parameter = m_cbParameter->isChecked();
    for (const auto& [check, box] : m_objectBoxes)
        if (box->isChecked())
            checks.objectChecks.push_back(check->flag);
    return checks;
}

// Lays the opt-in boxes out in three columns, each as wide as the widest box plus 8 pixels, in
// rows 17 apart from y 18. With five checks that makes two rows and a height of 18 + 34 + 4 = 56;
// the answer of 60 adds a 4 pixel gap below the group.
int TAuswahlDlg::AddObjectChecks(int top) {
    constexpr int Columns = 3;
    constexpr int Left = 6;
    constexpr int FirstRow = 18;
    constexpr int RowHeight = 17;
    auto* group = new QGroupBox(QStringLiteral("Erweitert"), m_optionPanel);
    group->setObjectName(QStringLiteral("gbErweitert"));
    int columnWidth = 0;
    for (const ObjectCheck& check : ObjectChecks()) {
        const QByteArray name =
            "cb" + QByteArray(check.key).mid(5); // "CheckNullable" -> "cbNullable"
        QCheckBox* box =
            CheckBox(group, name.constData(), QString::fromUtf8(check.caption), 0, 0, false);
        columnWidth = std::max(columnWidth, box->width() + 8);
        m_objectBoxes.emplace_back(&check, box);
    }
    int rows = 0;
    for (std::size_t i = 0; i < m_objectBoxes.size(); ++i) {
        const int row = static_cast<int>(i) / Columns;
        m_objectBoxes[i].second->move(Left + static_cast<int>(i % Columns) * columnWidth,
                                      FirstRow + row * RowHeight);
        rows = row + 1;
    }
    const int height = FirstRow + rows * RowHeight + 4;
    group->setGeometry(4, top, Left + Columns * columnWidth, height);
    return height + 4;
}

// Called after the table or procedure tick changes; objectCheckEnabled decides each box from the
// current ticks.
void TAuswahlDlg::EnableObjectChecks() {
    const SelectionChecks checks = Checks();
    for (const auto& [check, box] : m_objectBoxes)
        box->setEnabled(checks.objectCheckEnabled(*check));
}

void TAuswahlDlg::showEvent(QShowEvent* event) {
    // Prefixes from an earlier showing are dropped, so each showing starts without exclusions,
    // just as the exclusion dialog starts empty.
    m_exclusionPrefixes.clear();
    // Centres the dialog on the primary screen's available area; without a screen, the position is
    // left to the window system.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
}

void TAuswahlDlg::cbTablesClick() {
    const bool enabled = Checks().tableSubChecksEnabled();
    m_cbFields->setEnabled(enabled);
    m_cbIndizes->setEnabled(enabled);
    m_cbSysTable->setEnabled(enabled);
    EnableObjectChecks();
}

void TAuswahlDlg::cbProcedureClick() {
    m_cbParameter->setEnabled(Checks().procedureSubChecksEnabled());
    EnableObjectChecks();
}

void TAuswahlDlg::cmdAusschlussClick() {
    // The exclusion dialog runs modally on the stack; only OK replaces the prefixes, and Cancel
    // keeps the ones chosen before.
    TAusschlussDlg dialog(this);
    if (dialog.exec() == QDialog::Accepted)
        m_exclusionPrefixes = dialog.Prefixes();
}

void TAuswahlDlg::OKBtnClick() {
    // A second click during a run, or a main window that is gone, does nothing; m_mainForm is a
    // QPointer and reads null once the main window is deleted.
    if (m_running || m_mainForm == nullptr)
        return;
    setWindowTitle(RunningCaption);
    m_okBtn->setEnabled(false);

    // The dialog does not block the main window, so the ticks may have changed since the
    // compare command was offered.
    const QList<QWidget*> ticked = m_mainForm->TickedBrowserWindows();
    // With fewer than two ticks, the dialog returns to its idle state and stays open.
    if (ticked.size() < 2) {
        m_mainForm->Interaction().ShowInfo(
            QStringLiteral("Bitte genau zwei Verbindungen markieren."));
        m_okBtn->setEnabled(true);
        setWindowTitle(IdleCaption);
        return;
    }

    // m_compareWindow is a QPointer, so it becomes null if the compare window is deleted during or
    // after the run.
    auto* window = new TMDICompWin(m_mainForm);
    m_compareWindow = window;
    window->SourceWindow1 = qobject_cast<TMDIChild*>(ticked.at(0));
    window->SourceWindow2 = qobject_cast<TMDIChild*>(ticked.at(1));
    // The options are taken from the ticks at the moment of the click.
    window->Options = OptionsFromChecks(Checks(), m_exclusionPrefixes);
    m_mainForm->AddMdiChild(window)->showMaximized();

    ShowRunningState(true);
    // From here until RunCompare returns, Cancel, Esc and closing cancel the run.
    m_running = true;
    try {
        // RunCompare closes the compare window itself when a cancel was asked for, which is why
        // m_compareWindow is checked again afterwards.
        window->RunCompare();
    } catch (const SkmError& error) {
        // The closing steps of the run are done; show the failure, then end as after a run.
        m_mainForm->Interaction().ShowError(error.message());
    }
    m_running = false;

    ShowRunningState(false);
    m_okBtn->setEnabled(true);
    if (m_compareWindow != nullptr)
        m_compareWindow->FitConnectionInfo();
    setWindowTitle(IdleCaption);
    // m_running is false again, so closeEvent lets this close go through.
    close();
}

void TAuswahlDlg::CancelBtnClick() {
    // Outside a run, Cancel ends the dialog as rejected.
    if (!m_running) {
        done(QDialog::Rejected);
        return;
    }
    // During a run, the wait text changes and the cancel is passed on; the dialog stays until
    // OKBtnClick finishes.
    if (m_compareWindow != nullptr) {
        m_comparePanel->setText(
            PanelText(QStringLiteral("Vergleich wird abgebrochen.\r\nBitte warten")));
        m_compareWindow->CancelCompare();
    }
}

void TAuswahlDlg::reject() {
    // Routed through CancelBtnClick, so that during a run Esc cancels the run instead of ending
    // the dialog.
    CancelBtnClick();
}

void TAuswahlDlg::closeEvent(QCloseEvent* event) {
    if (m_running) {
        // OKBtnClick is still waiting for the run inside this dialog: cancel, close after.
        CancelBtnClick();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TAuswahlDlg::ShowRunningState(bool running) {
    // The options show when idle, the wait text during a run.
    m_optionPanel->setVisible(!running);
    m_comparePanel->setVisible(running);
}

} // namespace skm
