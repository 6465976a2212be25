#include <QCoreApplication>
#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    std::fputs("Aufruf: skemora-cli compare QUELLE1 QUELLE2 [Optionen]\n", stderr);
    return 2;
}
