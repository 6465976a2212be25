#pragma once

#include "document/settingsfile.h"
#include "webupdate/twebupdate.h"
#include "webupdate/ui/widgetupdateinteraction.h"
#include "webupdate/updaterinstallation.h"

#include <QWidget>

class QLabel;
class QProgressBar;

namespace skm {

class TMainForm;

// The update search window: a small tool window above the bottom-right corner of the main
// window that shows the latest status of a search and a progress bar showing activity. It
// carries the update component wuSKM with the program's fixed update settings; the address,
// the publisher's key and the proxy come from the settings file. Showing it starts a search;
// it cannot be closed while a search runs and hides itself at the end.
class TSearchUpdate : public QWidget {
    Q_OBJECT
public:
    TSearchUpdate(TMainForm& mainForm, SettingsLocation settings);
    ~TSearchUpdate() override;

    // Starts a search unless one runs.
    void StartSearch();
    // Advances the bar by `step`; past 100 it starts again from 0.
    void StepProgress(int step);

    QLabel* lbProgressBarStatus = nullptr;
    QLabel* lbStatus = nullptr;
    QProgressBar* pbStatus = nullptr;
    TWebUpdate wuSKM;
    WidgetUpdateInteraction Interaction;
    UpdaterInstallation Installation;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormShow();
    void configureComponent();
    void wuSKMStatus(const QString& statusstr);
    void wuSKMThreadUpdateDone();

    TMainForm& m_mainForm;
    SettingsLocation m_settings;
};

// Creates the search window for the main window: "nach &Updates suchen" shows it, and the
// start-up search with "Auto-Update" runs it unseen. Destroyed with the main window.
TSearchUpdate* InstallUpdateSearch(TMainForm& mainForm, SettingsLocation settings);

} // namespace skm
