// ctest: RESOURCE_LOCK loop
// "Eject" on the finish page of a stick install: refused, naming the
// program, while one has a folder open on the stick; then the stick is
// unmounted and the button says it is done.

#include "support/fatloopdisk.h"
#include "support/liveimages.h"
#include "support/windowharness.h"
#include "system/mounttable.h"
#include "window/ostrakin.h"

#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

class EjectStickTest : public QObject
{
    Q_OBJECT
private slots:
    void ejectRefusedWhileBusyThenUnmounts()
    {
        FatLoopDisk disk(64);
        QVERIFY2(disk.ok(), qPrintable(disk.error));
        const QString node = disk.partition(1);
        const QString mounted = disk.mount(node);
        QVERIFY2(!mounted.isEmpty(), qPrintable(disk.error));

        WindowHarness h;
        ostrakin w;
        QVERIFY(waitUntilReady(w));
        auto *eject = w.findChild<QPushButton *>(QStringLiteral("fejectbutton"));
        QVERIFY(eject);
        QVERIFY(!eject->isVisibleTo(&w));

        // A failed install offers no Eject.
        QTemporaryDir dir;
        const QString kernel = dir.filePath(QStringLiteral("vmlinuz"));
        chooseStick(w, node);
        chooseBootFiles(w, kernel, QString());
        w.runinst();
        QVERIFY(w.ui().thirdlayer->isVisibleTo(&w));
        QVERIFY(!eject->isVisibleTo(&w));

        QVERIFY(QFile::copy(liveimages::netbootKernel(), kernel));
        w.runinst();
        QVERIFY2(w.ui().frebootbutton->isVisibleTo(&w),
                 qPrintable(w.ui().rebootmsgtext->toPlainText()));
        QVERIFY(eject->isVisibleTo(&w) && eject->isEnabled());

        // A program working in a folder of the stick: named, nothing unmounted.
        QProcess sleeper;
        sleeper.setWorkingDirectory(mounted);
        sleeper.start(QStringLiteral("sleep"), {QStringLiteral("600")});
        QVERIFY(sleeper.waitForStarted());
        h.shown.clear();
        QTest::mouseClick(eject, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!h.shown.isEmpty(), 30000);
        const QString refusal = h.shown.first().text;
        QVERIFY2(refusal.contains(QStringLiteral("sleep (process %1)").arg(sleeper.processId())),
                 qPrintable(refusal));
        QCOMPARE(mounttable::mountPointOf(mounttable::read(), node), mounted);
        QVERIFY(eject->isEnabled());
        sleeper.kill();
        sleeper.waitForFinished();

        // Free: unmounted, and the button says so.
        h.shown.clear();
        QTest::mouseClick(eject, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(eject->text(), QStringLiteral("Ejected"), 60000);
        QVERIFY2(h.shown.isEmpty(),
                 qPrintable(h.shown.isEmpty() ? QString() : h.shown.first().text));
        QVERIFY(!eject->isEnabled());
        QVERIFY(mounttable::mountPointOf(mounttable::read(), node).isEmpty());
        QVERIFY2(w.ui().rebootmsgtext->toPlainText().contains(QStringLiteral("is unmounted")),
                 qPrintable(w.ui().rebootmsgtext->toPlainText()));
        disk.unmount(mounted);
    }
};

QTEST_MAIN(EjectStickTest)
#include "test_ejectstick.moc"
