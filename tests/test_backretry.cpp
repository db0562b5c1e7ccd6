// ctest: RESOURCE_LOCK loop
// After a failed run the finish page offers Back, to the choices as they
// were made, and Retry, the same run again.

#include "catalogue/servers.h"
#include "download/failurehint.h"
#include "support/fatloopdisk.h"
#include "support/liveimages.h"
#include "support/windowharness.h"
#include "window/ostrakin.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

class BackRetryTest : public QObject
{
    Q_OBJECT
private slots:
    void backKeepsTheChoicesAndRetryRunsAgain()
    {
        QTemporaryDir dir;
        const QString kernel = dir.filePath(QStringLiteral("vmlinuz"));
        FatLoopDisk disk(64);
        QVERIFY2(disk.ok(), qPrintable(disk.error));
        const QString mounted = disk.mount(disk.partition(1));
        QVERIFY2(!mounted.isEmpty(), qPrintable(disk.error));

        WindowHarness h;
        ostrakin w;
        QVERIFY(waitUntilReady(w));
        chooseStick(w, disk.partition(1));
        chooseBootFiles(w, kernel, QString());
        auto *back = w.findChild<QPushButton *>(QStringLiteral("fbackbutton"));
        auto *retry = w.findChild<QPushButton *>(QStringLiteral("fretrybutton"));
        QVERIFY(back && retry);

        // The kernel is not there yet: the run fails, and says so.
        w.runinst();
        QVERIFY(w.ui().thirdlayer->isVisibleTo(&w));
        QVERIFY(back->isVisibleTo(&w) && retry->isVisibleTo(&w));
        QVERIFY(!w.ui().frebootbutton->isVisibleTo(&w));
        QVERIFY2(w.ui().rebootmsgtext->toPlainText().contains(
                     QStringLiteral("The stick is not set up to start")),
                 qPrintable(w.ui().rebootmsgtext->toPlainText()));

        // Back: the first page, every choice as it was.
        QTest::mouseClick(back, Qt::LeftButton);
        QVERIFY(w.ui().firstlayer->isVisibleTo(&w));
        QVERIFY(!w.ui().thirdlayer->isVisibleTo(&w));
        QVERIFY(w.ui().radioManual->isChecked());
        QCOMPARE(w.ui().KernelPath->text(), kernel);
        QCOMPARE(w.ui().OptionEnter->text(), QStringLiteral("console=ttyS0"));
        QCOMPARE(w.ui().driveselect->currentText(), disk.partition(1));
        QCOMPARE(w.formRun().source.kernel, w.engine().run.source.kernel);

        // Failed again; then the kernel arrives and Retry runs the same run.
        w.runinst();
        QVERIFY(retry->isVisibleTo(&w));
        QVERIFY(QFile::copy(liveimages::netbootKernel(), kernel));
        QTest::mouseClick(retry, Qt::LeftButton);
        QVERIFY2(w.ui().frebootbutton->isVisibleTo(&w),
                 qPrintable(w.ui().rebootmsgtext->toPlainText()));
        QVERIFY(!retry->isVisibleTo(&w) && !back->isVisibleTo(&w));
        {
            QFile copied(mounted + QStringLiteral("/ozkkern"));
            QFile original(kernel);
            QVERIFY(copied.open(QIODevice::ReadOnly) && original.open(QIODevice::ReadOnly));
            QCOMPARE(copied.readAll(), original.readAll());
        }
        QVERIFY(disk.unmount(mounted));
    }

    // A failed download names what to check: the network, and the line of
    // the servers' file that names another mirror for the server's key.
    void failedDownloadSaysWhatToCheck()
    {
        qputenv("OSTRAKIN_SERVERS", QByteArray());
        const QString url = servers::url(QStringLiteral("debian"), QStringLiteral("x/linux"));
        QCOMPARE(download::serverKeyOf(url), QStringLiteral("debian"));
        const QString hint = download::whatToCheck(url);
        QVERIFY2(hint.contains(QStringLiteral("network")), qPrintable(hint));
        QVERIFY2(hint.contains(QStringLiteral("servers.conf")) &&
                     hint.contains(QStringLiteral("debian=")),
                 qPrintable(hint));
        // Not a catalogue server: the network only.
        QVERIFY(!download::whatToCheck(QStringLiteral("http://127.0.0.1:9/x"))
                     .contains(QStringLiteral("servers.conf")));
    }
};

QTEST_MAIN(BackRetryTest)
#include "test_backretry.moc"
