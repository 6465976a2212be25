/*
 * Connects the main window's compare actions to handlers that look at whichever MDI child is
 * active. Each lambda captures the main form and uses it as the connection's context, so the
 * connections end with the form. Logfile and export act only on a compare window. Print acts on a
 * compare window, and on a log window it only shows a message. The compare action makes a new
 * selection dialog each time it fires.
 */
#include "compare/ui/compareactions.h"

#include "app/tmainform.h"
#include "compare/ui/tauswahldlg.h"
#include "compare/ui/tmdicompwin.h"
#include "windows/mdilogform.h"

#include <QAction>
#include <QMdiSubWindow>

namespace skm {

namespace {

void ExtraCompareExecute(TMainForm& mainForm) {
    // show() returns at once, so the dialog is not modal and the action can be triggered again
    // while one is open.
    auto* dialog = new TAuswahlDlg(&mainForm, &mainForm);
    dialog->show();
}

void FilePrint1Execute(TMainForm& mainForm) {
    // A compare window takes precedence and prints its own result.
    if (auto* compare = qobject_cast<TMDICompWin*>(mainForm.ActiveMdiChild())) {
        compare->PrintResult();
        return;
    }
    const MdiChildInfo* info = TMainForm::ChildInfo(mainForm.ActiveMdiChild());
    // Any other child, or none at all, gets no reaction.
    if (info == nullptr || info->kind() != ChildKind::Log)
        return;
    mainForm.Interaction().ShowMessage(QStringLiteral(" Skemora: Info"),
                                       QStringLiteral("Zur Zeit ist kein Druck eingebunden."),
                                       MessageIcon::Information, MessageButtons::Ok);
}

} // namespace

void ExtrasLogfileExecute(TMainForm& mainForm) {
    auto* compare = qobject_cast<TMDICompWin*>(mainForm.ActiveMdiChild());
    if (compare == nullptr || compare->LogLineCount() <= 0)
        return;
    QStringList lines;
    // The lines are copied at this moment, so the new log window does not follow later log lines.
    compare->GetLogLines(lines);
    auto* log = new TMDILogForm;
    log->ShowLog(QStringLiteral("Logfile: ") + compare->windowTitle(), lines);
    // AddMdiChild hands back the sub-window, and it is the sub-window that is maximized.
    mainForm.AddMdiChild(log)->showMaximized();
}

void ExtrasExportExecute(TMainForm& mainForm, const QString& actionName) {
    if (auto* compare = qobject_cast<TMDICompWin*>(mainForm.ActiveMdiChild()))
        compare->ExportResult(actionName);
}

void InstallCompareActions(TMainForm& mainForm) {
    TMainForm* form = &mainForm;
    QObject::connect(mainForm.ExtraCompare, &QAction::triggered, form,
                     [form] { ExtraCompareExecute(*form); });
    QObject::connect(mainForm.ExtrasLogfile, &QAction::triggered, form,
                     [form] { ExtrasLogfileExecute(*form); });
    QObject::connect(mainForm.FilePrint1, &QAction::triggered, form,
                     [form] { FilePrint1Execute(*form); });
    // The four export actions share one handler. The action's objectName picks the format, so
    // renaming an action changes what it exports.
    for (QAction* action : {mainForm.ExtrasExport, mainForm.ExtrasExportXLS,
                            mainForm.ExtrasExportDOC, mainForm.ExtrasExportHTML})
        QObject::connect(action, &QAction::triggered, form,
                         [form, action] { ExtrasExportExecute(*form, action->objectName()); });
}

} // namespace skm
