// The yardstick of bench_startup: an empty top-level QWidget, shown as
// soon as the application object exists.

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(400, 300);
    window.show();
    return app.exec();
}
