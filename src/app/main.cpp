#include "app/tmainform.h"
#include "compare/ui/compareactions.h"
#include "document/keychainsecretstore.h"
#include "document/ui/documentactions.h"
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
    // The hidden update search window and the single-instance server join here with their
    // own issues.
    mainForm.show();
    return app.exec();
}
