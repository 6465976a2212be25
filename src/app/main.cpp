#include "app/tmainform.h"
#include "compare/ui/compareactions.h"
#include "document/keychainsecretstore.h"
#include "document/ui/documentactions.h"
#include "webupdate/ui/tsearchupdate.h"
#include "windows/openconnectionwindow.h"
#include "windows/programicon.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Skemora"));

    QApplication::setWindowIcon(QIcon(skm::ProgramIcon(64)));

    skm::TMainForm mainForm(QCoreApplication::arguments(), QCoreApplication::applicationFilePath());
    skm::InstallConnectionActions(mainForm);
    skm::InstallCompareActions(mainForm);
    // The desktop registration of the document type joins with the shell integration.
    skm::InstallDocumentActions(mainForm, skm::SettingsLocation::ForThisProgram(),
                                std::make_unique<skm::KeychainSecretStore>(), nullptr);
    // The hidden update search window: "nach &Updates suchen" and the start-up search.
    skm::InstallUpdateSearch(mainForm, skm::SettingsLocation::ForThisProgram());
    // The single-instance server joins here with its own issue.
    mainForm.show();
    return app.exec();
}
