// The window as the X server shows it: the real window on an Xvfb display,
// grabbed from the server into build/screenshots/ostrakin-window.png (the
// picture the README shows), checked to be the size the AppStream metainfo
// declares and to hold a drawn window, not an empty frame.
#include "support/standin_tools.h"
#include "support/xserver.h"
#include "window/ostrakin.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QSet>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <QtTest>

#include <cstdio>

namespace
{

QString buildDir()
{
    return QFileInfo(QStringLiteral(OSTRAKIN_BINARY)).absolutePath();
}

// The size the screenshot's <image> in the installed metainfo declares.
QSize declaredSize(const QString &metainfo)
{
    QFile f(metainfo);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&f);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("image"))
            return QSize(xml.attributes().value(QLatin1String("width")).toInt(),
                         xml.attributes().value(QLatin1String("height")).toInt());
    }
    return {};
}

} // namespace

class ScreenshotTest : public QObject
{
    Q_OBJECT
private slots:
    void windowOnXvfb()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));

        // A drive list with one FAT stick, from a stand-in fdisk, so that
        // the picture does not show whatever this machine has attached.
        systest::StandInTools tools;
        tools.addDriveToolsWithOneStick();
        systest::MessageRecorder messages; // no message box over the window

        ostrakin window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, 10000));
        // Let the server finish drawing what the exposure asked for.
        for (int i = 0; i < 10; ++i) {
            QCoreApplication::processEvents();
            QTest::qWait(50);
        }

        const QImage shot = window.screen()->grabWindow(window.winId()).toImage();
        const QSize expected = declaredSize(
            buildDir() + QStringLiteral("/install-stage/org.ostrakin.Ostrakin.metainfo.xml"));
        QVERIFY(expected.isValid());
        QCOMPARE(shot.size(), expected);

        // Blank or a bare frame: a single colour, or only a few. The form
        // draws text, frames and the icon in many shades.
        QSet<QRgb> colours;
        int dark = 0;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                const QRgb p = shot.pixel(x, y);
                colours.insert(p);
                if (qGray(p) < 96)
                    ++dark;
            }
        }
        QVERIFY2(colours.size() >= 32, qPrintable(QString::number(colours.size())));
        // Text covers some of it, never most of it.
        QVERIFY2(dark > shot.width() * shot.height() / 200 &&
                     dark < shot.width() * shot.height() / 2,
                 qPrintable(QString::number(dark)));

        const QString dir = buildDir() + QStringLiteral("/screenshots");
        QVERIFY(QDir().mkpath(dir));
        const QString file = dir + QStringLiteral("/ostrakin-window.png");
        QVERIFY(shot.save(file + QStringLiteral(".new"), "PNG"));
        QFile::remove(file);
        QVERIFY(QFile::rename(file + QStringLiteral(".new"), file));
        QCOMPARE(QImage(file).size(), expected);
    }
};

int main(int argc, char *argv[])
{
    ScreenshotTest test;
    return systest::runOnXServer(argc, argv, test);
}

#include "test_screenshot.moc"
