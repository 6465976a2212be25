#include "windows/openconnectionwindow.h"

#include "app/tmainform.h"
#include "schema/connection.h"
#include "schema/connectiondescription.h"
#include "schema/connectionstring.h"
#include "schema/skmerror.h"
#include "schema/ui/tconneditform.h"
#include "windows/taboutbox.h"
#include "windows/tmdichild.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace skm {

namespace {

// Ends an operation whose failure has already been shown to the user; swallowed by the
// operation's own handler.
const QString kSelfTestMarker = QStringLiteral("SKM-Selbsttest");

TMDIChild* CreateTestedWindow(TMainForm& mainForm, const QString& connectionString) {
    // The window in front gives way to the new one; it comes back as it was when the new one
    // fails (a maximised window would otherwise come back restored to its first small size).
    QPointer<QMdiSubWindow> previous = mainForm.MdiArea->currentSubWindow();
    const bool previousMaximized = previous != nullptr && previous->isMaximized();

    auto* window = new TMDIChild(&mainForm);
    // Until it is registered the window shows its connection string, never with a password.
    window->setWindowTitle(MaskConnectionPassword(connectionString));
    window->SetConnectionString(connectionString);
    QPointer<QMdiSubWindow> sub = mainForm.AddMdiChild(window);
    sub->showMaximized();
    try {
        window->DatabaseConnection().open();
    } catch (const SkmError&) {
        mainForm.Interaction().ShowError(OpenFailedMessage);
        // Closing unregisters by identity, so no other window's node can go with it.
        window->close();
        delete sub;
        if (previous != nullptr) {
            mainForm.MdiArea->setActiveSubWindow(previous);
            if (previousMaximized)
                previous->showMaximized();
        }
        throw SkmError(kSelfTestMarker);
    }
    // The connection stays open for the window's first reads.
    return window;
}

} // namespace

TMDIChild* OpenConnectionWindow(TMainForm& mainForm, const QString& connectionString, bool ticked) {
    const QString title = ConnectionTitle(DescribeConnectionExpanded(connectionString));
    try {
        TMDIChild* window = CreateTestedWindow(mainForm, connectionString);
        mainForm.RegisterBrowserWindow(window, title);
        QTreeWidgetItem* node = mainForm.AddConnectionNode(window);
        window->LoadConnectionNode(node, ticked);
        window->FitDataSourceLabel();
        return window;
    } catch (const SkmError& error) {
        if (error.message() == kSelfTestMarker)
            return nullptr;
        throw;
    }
}

void FileOpen1Execute(TMainForm& mainForm) {
    Connection workingConnection;
    if (!ChangeConnectionString(workingConnection, QStringLiteral("neue Verbindung erstellen: SKM"),
                                mainForm.Interaction(), &mainForm))
        return;
    try {
        OpenConnectionWindow(mainForm, workingConnection.connectionString(), true);
    } catch (const SkmError& error) {
        mainForm.Interaction().ShowError(error.message());
    }
}

void HelpAbout1Execute(TMainForm& mainForm) {
    TAboutBox box(&mainForm);
    box.exec();
}

void InstallConnectionActions(TMainForm& mainForm) {
    QObject::connect(mainForm.FileOpen1, &QAction::triggered, &mainForm,
                     [&mainForm] { FileOpen1Execute(mainForm); });
    QObject::connect(mainForm.HelpAbout1, &QAction::triggered, &mainForm,
                     [&mainForm] { HelpAbout1Execute(mainForm); });
}

} // namespace skm
