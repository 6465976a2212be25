/*
 * A small always-on-top tool window that runs the web update component in the background and shows
 * its progress. StartSearch reads the update address, public key and proxy from the program
 * settings and starts the component's worker. The component's events arrive on the worker and are
 * passed to this window's thread by invokeMethod, where they set the status label and step the
 * bar. While a run lasts, the main window's update flag keeps this window from closing; the end of
 * the run clears the flag and closes it. InstallUpdateSearch creates the window and binds it to
 * the menu action and StartSearch hook.
 */
#include "webupdate/ui/tsearchupdate.h"

#include "app/tmainform.h"
#include "document/programsettings.h"
#include "document/ui/documentactions.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>
#include <algorithm>

namespace skm {

TSearchUpdate::TSearchUpdate(TMainForm& mainForm, SettingsLocation settings)
    : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                           Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      Interaction(this, &mainForm), m_mainForm(mainForm), m_settings(std::move(settings)) {
    setObjectName(QStringLiteral("SearchUpdate"));
    setWindowTitle(QStringLiteral("SearchUpdate"));
    setFixedSize(433, 32);
    QFont small = font();
    small.setPointSize(8);
    setFont(small);

    lbProgressBarStatus = new QLabel(QStringLiteral("Suche nach Updates:"), this);
    lbProgressBarStatus->setObjectName(QStringLiteral("lbProgressBarStatus"));
    lbProgressBarStatus->setGeometry(0, -1, 104, 13);
    lbStatus = new QLabel(QStringLiteral("Status"), this);
    lbStatus->setObjectName(QStringLiteral("lbStatus"));
    lbStatus->setGeometry(0, 18, 433, 13);
    pbStatus = new QProgressBar(this);
    pbStatus->setObjectName(QStringLiteral("pbStatus"));
    // The caption keeps its full width in fonts wider than the one the layout was made for.
    const int labelWidth = std::max(104, lbProgressBarStatus->sizeHint().width());
    lbProgressBarStatus->resize(labelWidth, 13);
    // Example: with a 104-pixel caption the bar starts at x=108 and is 433-3-108 = 322 pixels
    // wide, leaving 3 pixels at the right.
    pbStatus->setGeometry(labelWidth + 4, 2, 433 - 3 - (labelWidth + 4), 9);
    pbStatus->setRange(0, 100);
    pbStatus->setTextVisible(false);
    configureComponent();
}

TSearchUpdate::~TSearchUpdate() = default;

void TSearchUpdate::configureComponent() {
    wuSKM.DateFormat = QStringLiteral("dd/mm/yyyy");
    wuSKM.DateSeparator = u'/';
    wuSKM.ExtractCAB = true;
    wuSKM.FTPPassive = false;
    wuSKM.LastURLEntry.Save = false;
    wuSKM.Port = 21;
    wuSKM.PostUpdateInfo.Enabled = false;
    wuSKM.Signature = QStringLiteral("WebUpdate");
    wuSKM.SignatureCheck = false;
    wuSKM.UpdateType = TWebUpdateType::httpUpdate;
    wuSKM.UpdateConnect = TWebUpdateConnect::wucConnectSilentHangup;
    wuSKM.UpdateUpdate = TWebUpdateUpdate::wuuSilent;
    wuSKM.Interaction = &Interaction;
    wuSKM.Installation = &Installation;

    // Reports from the worker are shown on the user-interface thread.
    wuSKM.OnStatus = [this](TWebUpdate&, const QString& statusstr, int, int) {
        // statusstr is captured by value because the reference may be gone before the queued call
        // runs on this thread.
        QMetaObject::invokeMethod(this, [this, statusstr] { wuSKMStatus(statusstr); });
    };
    wuSKM.OnProgress = [this](TWebUpdate&, const QString&) {
        QMetaObject::invokeMethod(this, [this] { StepProgress(5); });
    };
    wuSKM.OnFileProgress = [this](TWebUpdate&, const QString&, int, int) {
        QMetaObject::invokeMethod(this, [this] { StepProgress(2); });
    };
    wuSKM.OnFileVersionCheck = [this](TWebUpdate&, const QString&, const QString&, bool&) {
        QMetaObject::invokeMethod(this, [this] { StepProgress(2); });
    };
    wuSKM.OnGetFileList = [this](TWebUpdate&, QStringList&) {
        QMetaObject::invokeMethod(this, [this] { StepProgress(2); });
    };
    // Called directly: the component raises it from ThreadDone, which already runs on the object's
    // thread.
    wuSKM.OnThreadUpdateDone = [this](TWebUpdate&) { wuSKMThreadUpdateDone(); };
    // The restart never asks: a beep, then the updater takes over.
    wuSKM.OnAppRestart = [](TWebUpdate&, bool& allow) {
        QApplication::beep();
        allow = true;
    };
    // The program ends through its main window, so that unsaved documents are asked for.
    wuSKM.OnAppDoClose = [this](TWebUpdate&) { m_mainForm.close(); };
}

void TSearchUpdate::StartSearch() {
    // A click during a run is ignored, since the component must not start a second run while busy.
    if (wuSKM.Busy())
        return;
    pbStatus->setValue(0);
    m_mainForm.SetUpdateRunning(true);
    const SettingsFile file = SettingsFile::Read(m_settings);
    const ProgramSettings settings = ReadProgramSettings(file);
    wuSKM.URL = settings.UpdateAddress;
    wuSKM.PublicKey = file.ReadString(QStringLiteral("WebUpdate"), QStringLiteral("PublicKey"));
    // Cleared on every start, so proxy values switched off since the last run do not linger.
    wuSKM.Proxy.clear();
    wuSKM.ProxyUserID.clear();
    wuSKM.ProxyPassword.clear();
    if (settings.UseProxy) {
        wuSKM.Proxy = settings.ProxyHost;
        wuSKM.ProxyUserID = settings.ProxyUser;
        if (DocumentHost* host = DocumentHost::Of(m_mainForm))
            wuSKM.ProxyPassword = host->ProxyPassword();
    }
    wuSKM.StartThreadUpdate();
}

void TSearchUpdate::StepProgress(int step) {
    const int next = pbStatus->value() + step;
    // The bar wraps instead of measuring: at 98, a step of 5 gives 103, which exceeds 100, so it
    // falls back to 0.
    pbStatus->setValue(next > pbStatus->maximum() ? 0 : next);
}

void TSearchUpdate::FormShow() {
    const QRect main = m_mainForm.frameGeometry();
    const int statusHeight = m_mainForm.StatusBar ? m_mainForm.StatusBar->height() : 0;
    // Places the window at the main window's bottom right, above its status bar, 6 pixels in from
    // both edges.
    move(main.left() + main.width() - frameGeometry().width() - 6,
         main.top() + main.height() - frameGeometry().height() - statusHeight - 6);
    StartSearch();
}

void TSearchUpdate::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only shows caused by the program start a search; a spontaneous show from the window system
    // does not.
    if (!event->spontaneous())
        FormShow();
}

void TSearchUpdate::closeEvent(QCloseEvent* event) {
    // While a run lasts the close is refused; wuSKMThreadUpdateDone clears the flag before it
    // calls close().
    if (m_mainForm.UpdateRunning()) {
        event->ignore();
        return;
    }
    event->accept(); // hidden, never destroyed
}

void TSearchUpdate::wuSKMStatus(const QString& statusstr) {
    lbStatus->setText(statusstr);
    StepProgress(5);
}

void TSearchUpdate::wuSKMThreadUpdateDone() {
    pbStatus->setValue(100);
    m_mainForm.SetUpdateRunning(false);
    // Lets pending events, such as the repaint of the full bar, run before the closing text is
    // set.
    QApplication::processEvents();
    lbStatus->setText(QStringLiteral("Update beendet."));
    close();
}

TSearchUpdate* InstallUpdateSearch(TMainForm& mainForm, SettingsLocation settings) {
    auto* window = new TSearchUpdate(mainForm, std::move(settings));
    // The window has no parent, so it is deleted later when the main window is destroyed.
    QObject::connect(&mainForm, &QObject::destroyed, window, &QObject::deleteLater);
    QObject::connect(mainForm.HelpWebUpdate, &QAction::triggered, window, [window] {
        // A visible window searches again at once; a hidden one is shown, and its showEvent starts
        // the search.
        if (window->isVisible())
            window->StartSearch();
        else
            window->show();
    });
    mainForm.StartSearch = [window] { window->StartSearch(); };
    return window;
}

} // namespace skm
