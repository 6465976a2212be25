#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Skemora"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("SKM"));
    window.resize(681, 381);
    window.show();
    return app.exec();
}
