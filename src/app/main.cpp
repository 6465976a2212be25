#include "app/tmainform.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Skemora"));

    skm::TMainForm mainForm(QCoreApplication::arguments(), QCoreApplication::applicationFilePath());
    // The hidden update search window and the single-instance server join here with their
    // own issues.
    mainForm.show();
    return app.exec();
}
