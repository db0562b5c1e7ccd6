// ctest: RESOURCE_LOCK loop
// After writing, a USB install reads every file back from the stick and
// compares it with what was meant: a stick whose blocks change underneath
// the mount between the write and the check (its loop device's backing file
// edited, so no cache can serve the old data) or that loses a written file
// fails the install with the file's name, says the stick is not to be
// trusted, and leaves the stick as it was; an untouched stick passes and
// the finish page says so. Disk images on loop devices, FAT through
// fusefat, driven through the window's own controls.

#include "install/stickcheck.h"
#include "support/fatloopdisk.h"
#include "support/installsupport.h"
#include "support/unpackimages.h"
#include "support/windowharness.h"
#include "system/mounttable.h"
#include "window/ostrakin.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

const QString diDir =
    QStringLiteral("/usr/lib/debian-installer/images/12/amd64/text/debian-installer/amd64/");

// A pattern found nowhere else on the stick: the test finds the file's
// blocks in the backing file by it.
const QByteArray marker = QByteArrayLiteral("<ozk-check-marker-7f3a>");

QByteArray markedContent(qint64 size)
{
    QByteArray data;
    data.reserve(size);
    while (data.size() < size)
        data += marker;
    data.truncate(size);
    return data;
}

// Overwrites the first marker in the image file with other bytes, as a
// stick that loses a write does, and flushes it.
bool spoilMarker(const QString &image)
{
    QFile f(image);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    const qint64 chunk = 1 << 20;
    for (qint64 at = 0; at < f.size(); at += chunk - marker.size()) {
        f.seek(at);
        const qsizetype i = f.read(chunk).indexOf(marker);
        if (i >= 0) {
            f.seek(at + i);
            f.write(QByteArray(marker.size(), 'X'));
            f.flush();
            return ::fsync(f.handle()) == 0;
        }
    }
    return false;
}

using Run = InstallRun;

// Installs onto node from the window: a kernel and initrd, or (kernel
// empty) the ISO image given as initrd.
Run install(const QString &node, const QString &kernel, const QString &initrd)
{
    WindowHarness h;
    ostrakin w;
    waitUntilReady(w);
    if (!chooseListedStick(w, node))
        return {node + QStringLiteral(" is not in the drive list"), {}};
    chooseBootFiles(w, kernel, initrd);
    w.runinst();
    return installOutcome(h, w);
}

} // namespace

class StickCheckTest : public QObject
{
    Q_OBJECT
    installtest::SettingsSandbox store_;
    QTemporaryDir work_;
    QString iso_;

private slots:
    void initTestCase()
    {
        if (!canUseLoopDevices())
            QSKIP("needs root and loop devices");
        QVERIFY2(QFileInfo::exists(diDir + QStringLiteral("linux")),
                 "debian-installer-12-netboot-amd64 is not installed");
        // A netboot tree whose isolinux.cfg names the image's label (so the
        // stick gets a rewritten copy), an empty file, and a large member
        // in a folder of its own.
        const QString tree = work_.filePath(QStringLiteral("tree"));
        QVERIFY(unpacktest::makeNetbootTree(tree, QStringLiteral("OZKCHECK"), false));
        QVERIFY(unpacktest::writeFile(tree + QStringLiteral("/live/filesystem.squashfs"),
                                      markedContent(qint64(6) << 20)));
        QVERIFY(unpacktest::writeFile(tree + QStringLiteral("/.disk/empty"), QByteArray()));
        iso_ = work_.filePath(QStringLiteral("check.iso"));
        QCOMPARE(unpacktest::buildIso(tree, iso_, QStringLiteral("OZKCHECK")), QString());
    }

    void cleanup() { stickcheck::setBeforeCheck({}); }

    // An untouched stick passes, for an image (its members, a rewritten
    // configuration, the kernel and initrd copied from the tree) and for
    // the user's own files; the finish page says the check passed.
    void untouchedStickPasses_data()
    {
        QTest::addColumn<bool>("fromImage");
        QTest::newRow("disk image") << true;
        QTest::newRow("own kernel and initrd") << false;
    }
    void untouchedStickPasses()
    {
        QFETCH(bool, fromImage);
        FatLoopDisk disk(192, QStringLiteral("label: dos\n2048,,c\n"), {1});
        QVERIFY2(disk.ok(), qPrintable(disk.error));
        const QString node = disk.partition(1);
        Run done = installtest::whileMounted(disk, node, [&] {
            return fromImage ? install(node, QString(), iso_)
                             : install(node, diDir + QStringLiteral("linux"),
                                       diDir + QStringLiteral("initrd.gz"));
        });
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(done.failure.isEmpty(), qPrintable(done.failure));
        QVERIFY2(done.page.contains(QLatin1String("Checking the stick: passed")),
                 qPrintable(done.page));
        if (fromImage)
            QVERIFY(installtest::stickFiles(disk, node)
                        .contains(QStringLiteral("live/filesystem.squashfs")));
    }

    // The stick damages one file after the last write: its blocks change
    // (the loop device's backing file edited), or its entry is lost (the
    // file gone from its folder). The check reads the stick, names the
    // file, says the stick is not to be trusted, and the roll-back leaves
    // the stick as it was.
    void stickDamageFailsTheInstall_data()
    {
        QTest::addColumn<bool>("fromImage");
        QTest::addColumn<bool>("lost");
        QTest::addColumn<QString>("named");
        QTest::newRow("image member's blocks")
            << true << false << QStringLiteral("live/filesystem.squashfs");
        QTest::newRow("own initrd's blocks") << false << false << QStringLiteral("ozkinit");
        QTest::newRow("image member lost")
            << true << true << QStringLiteral("live/filesystem.squashfs");
        QTest::newRow("own initrd lost") << false << true << QStringLiteral("ozkinit");
        QTest::newRow("written configuration lost")
            << true << true << QStringLiteral("syslinux.cfg");
    }
    void stickDamageFailsTheInstall()
    {
        QFETCH(bool, fromImage);
        QFETCH(bool, lost);
        QFETCH(QString, named);
        FatLoopDisk disk(192, QStringLiteral("label: dos\n2048,,c\n"), {1});
        QVERIFY2(disk.ok(), qPrintable(disk.error));
        const QString node = disk.partition(1);
        {
            const QString mounted = disk.mount(node);
            QVERIFY2(!mounted.isEmpty(), qPrintable(disk.error));
            QVERIFY(unpacktest::writeFile(mounted + QStringLiteral("/notes.txt"), "mine\n"));
            QVERIFY(disk.unmount(mounted));
        }
        const QMap<QString, QByteArray> before = installtest::stickFiles(disk, node);
        const QString initrd = work_.filePath(QStringLiteral("initrd.marked"));
        QVERIFY(unpacktest::writeFile(initrd, markedContent(qint64(2) << 20)));

        bool damaged = false;
        stickcheck::setBeforeCheck([&] {
            if (!lost) {
                damaged = spoilMarker(disk.imagePath());
                return;
            }
            const QString at = mounttable::mountPointOf(mounttable::read(), node);
            damaged = QFile::remove(at + u'/' + named);
        });
        Run failed = installtest::whileMounted(disk, node, [&] {
            return fromImage ? install(node, QString(), iso_)
                             : install(node, diDir + QStringLiteral("linux"), initrd);
        });
        if (QTest::currentTestFailed())
            return;
        QVERIFY(damaged);
        const QString told =
            lost ? stickcheck::missingText(named) : stickcheck::differentText(named);
        QVERIFY2(failed.failure.contains(told), qPrintable(failed.failure));
        QVERIFY2(failed.page.contains(stickcheck::untrustedText()), qPrintable(failed.page));
        QVERIFY2(!failed.page.contains(QLatin1String("Checking the stick: passed")),
                 qPrintable(failed.page));
        QCOMPARE(installtest::stickFiles(disk, node), before);
    }
};

QTEST_MAIN(StickCheckTest)
#include "test_stickcheck.moc"
