// Driver steps that need no disk: the built-in files, the target dispatch,
// and the re-check that the USB partition is still where it was mounted.

#include "support/standin_tools.h"
#include "support/windowharness.h"
#include "window/ostrakin.h"

#include <QFile>
#include <QtTest>

class InstallDriverTest : public QObject
{
    Q_OBJECT
private slots:
    void builtInFiles()
    {
        QTemporaryDir dir;
        ostrakin w;
        waitUntilReady(w);
        const QString kernel = dir.filePath(QStringLiteral("ozkkern"));
        QVERIFY(w.instIndvfl(QStringLiteral("memdisk"), kernel).ok());
        QFile res(QStringLiteral(":/memdisk"));
        QVERIFY(res.open(QIODevice::ReadOnly));
        QFile out(kernel);
        QVERIFY(out.open(QIODevice::ReadOnly));
        QCOMPARE(out.readAll(), res.readAll());

        const QString other = dir.filePath(QStringLiteral("other"));
        const Outcome o = w.instIndvfl(QStringLiteral("no-such-resource"), other);
        QVERIFY(!o.ok());
        QVERIFY(o.reason.contains(QLatin1String(":/no-such-resource")));
        QVERIFY(!QFileInfo::exists(other));
    }

    void unknownTargetIsRefused()
    {
        ostrakin w;
        waitUntilReady(w);
        w.engine().targetKind = QStringLiteral("Floppy Drive");
        QVERIFY(!w.instDetType().ok());
    }

    void usbTargetThatMovedIsNotWritten()
    {
        QTemporaryDir dir;
        systest::MessageRecorder shown;
        ostrakin w;
        waitUntilReady(w);
        systest::StandInTools tools;
        tools.addRecorder(QStringLiteral("syslinux"));
        w.engine().syslinuxCommand = tools.binDir() + QStringLiteral("/syslinux");
        w.engine().targetKind = QStringLiteral("USB Drive");
        w.engine().targetNode = QStringLiteral("/dev/ostrakin-test-no-such-node1");
        w.engine().usbMountPoint = dir.path();
        w.engine().installDir = dir.path() + QLatin1Char('/');
        w.engine().kernelFilePath = QStringLiteral("/ozkkern");

        const Outcome o = w.runinstusb();
        QVERIFY(!o.ok());
        QVERIFY2(o.reason.contains(QLatin1String("no longer mounted")), qPrintable(o.reason));
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("syslinux.cfg"))));
        QVERIFY(!QFileInfo::exists(tools.recordFile(QStringLiteral("syslinux"))));
        QVERIFY(!w.ui().thirdlayer->isVisibleTo(&w));
    }
};

QTEST_MAIN(InstallDriverTest)
#include "test_installdriver.moc"
