/*
 * Program entry. The registration switches run under a windowless QCoreApplication, and their
 * result becomes the exit code. Otherwise the GUI application starts and first offers its
 * documents to a running instance, ending with 0 when ForwardDocumentsToRunningInstance reports
 * success. Only after that are the translations, icon and main form set up. The install calls
 * attach their behaviour to the form after it exists and before it is shown, so the first show
 * event already finds them.
 */
#include "app/commandline.h"
#include "app/germantranslations.h"
#include "app/tmainform.h"
#include "app/windowplacement.h"
#include "compare/ui/compareactions.h"
#include "document/keychainsecretstore.h"
#include "document/ui/documentactions.h"
#include "schema/skmerror.h"
#include "shell/desktopdocumenttype.h"
#include "shell/shellstart.h"
#include "shell/ui/shellintegration.h"
#include "webupdate/ui/tsearchupdate.h"
#include "windows/openconnectionwindow.h"
#include "windows/programicon.h"

#include <QApplication>
#include <QIcon>
#include <QTextStream>

namespace {

// Built from argv before any application object exists, because ClosesAtOnce decides which kind of
// application to create.
QStringList ArgumentsOf(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }
    return arguments;
}

// The socket of the single-instance server; none when the private folder is not safe.
QString ServerSocketPath(const QString& programPath) {
    // A failure is printed to stderr and yields an empty path, so start-up continues without the
    // server instead of stopping.
    try {
        return skm::ProgramSocketPath(programPath);
    } catch (const skm::SkmError& error) {
        QTextStream(stderr) << error.message() << Qt::endl;
        return {};
    }
}

} // namespace

int main(int argc, char* argv[]) {
    // "/REGISTER" and "/UNREGISTER" do their work without a window, so packages can run them.
    if (skm::ClosesAtOnce(ArgumentsOf(argc, argv))) {
        QCoreApplication app(argc, argv);
        return *skm::RunRegistrationSwitch(QCoreApplication::arguments(),
                                           QCoreApplication::applicationFilePath());
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Skemora"));
    const QStringList arguments = QCoreApplication::arguments();
    const QString programPath = QCoreApplication::applicationFilePath();
    if (skm::ForwardDocumentsToRunningInstance(arguments, programPath)) {
        return 0;
    }
    // Comes after the forwarding check, so a process that only hands on its documents never loads
    // translations.
    skm::InstallGermanTranslations(app);

    QApplication::setWindowIcon(QIcon(skm::ProgramIcon(64)));

    // Lives until main returns; its address is handed to the document actions below.
    skm::DesktopDocumentTypeRegistration registration(programPath);
    skm::TMainForm mainForm(arguments, programPath);
    skm::InstallShellIntegration(mainForm, arguments, ServerSocketPath(programPath));
    skm::InstallConnectionActions(mainForm);
    skm::InstallCompareActions(mainForm);
    skm::InstallDocumentActions(mainForm, skm::SettingsLocation::ForThisProgram(),
                                std::make_unique<skm::KeychainSecretStore>(), &registration);
    // The hidden update search window: "nach &Updates suchen" and the start-up search.
    skm::InstallUpdateSearch(mainForm, skm::SettingsLocation::ForThisProgram());
    // Restores the saved geometry and side bar width once every widget exists, just before the
    // first show.
    mainForm.UsePlacementFile(skm::WindowPlacementFile());
    // The first non-spontaneous show event processes the command line and may start the update
    // search.
    mainForm.show();
    return app.exec();
}
