#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Quarrow " QUARROW_VERSION));
    window.resize(914, 654);
    window.show();
    return app.exec();
}
