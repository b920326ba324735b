#include <QApplication>
#include <QMainWindow>

// Stand-in until the application object lands: an empty main window.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Vitrel2"));
    window.resize(800, 600);
    window.show();
    return app.exec();
}
