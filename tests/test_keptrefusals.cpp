// What is refused when an image is to be kept whole on a stick, and what a
// cut copy leaves: the stick, with the user's file on it, stays as it was
// in every case, and the message says why and the way that works.

#include "support/fatloopdisk.h"
#include "support/keptstick.h"
#include "support/liveimages.h"
#include "support/testfiles.h"
#include "support/treesnapshot.h"
#include "window/ostrakin.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

// Rock Ridge (-R) keeps long and lower-case names such as /install.amd/initrd.gz as they were put
// in the tree.
bool isoOf(const QString &tree, const QString &iso, const QString &label)
{
    QProcess p;
    p.start(QStringLiteral("xorriso"),
            {QStringLiteral("-as"), QStringLiteral("mkisofs"), QStringLiteral("-V"), label,
             QStringLiteral("-R"), QStringLiteral("-o"), iso, tree});
    // The exit code means something only after the process has ended, so the wait comes first; it
    // gives false when xorriso cannot start or runs past two minutes.
    return p.waitForFinished(120000) && p.exitCode() == 0;
}

// mkpath also succeeds on folders that already exist, so several files can go into one folder.
void put(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).path());
    testfiles::write(path, data);
}

// The image a row keeps, made in dir.
QString makeImage(const QString &kind, const QString &dir)
{
    const QString tree = dir + QStringLiteral("/tree");
    // The file takes its name from the kind: "live" gives live.iso, the name the cut check looks
    // for on the stick.
    const QString iso = dir + QStringLiteral("/") + kind + QStringLiteral(".iso");
    QString error;
    if (kind == QLatin1String("netinst")) {
        put(tree + QStringLiteral("/install.amd/initrd.gz"), "initrd");
        put(tree + QStringLiteral("/install.amd/vmlinuz"), "kernel");
        put(tree + QStringLiteral("/.disk/info"),
            "Debian GNU/Linux 12.5.0 \"Bookworm\" - Official amd64 NETINST with firmware");
        put(tree + QStringLiteral("/isolinux/isolinux.cfg"),
            "default install\nlabel install\n\tkernel /install.amd/vmlinuz\n"
            "\tappend vga=788 initrd=/install.amd/initrd.gz --- quiet\n");
        // An empty path stands for failure, which the test reports before it sets up a disk.
        return isoOf(tree, iso, QStringLiteral("Debian 12.5.0 amd64 n")) ? iso : QString();
    }
    if (kind == QLatin1String("freebsd")) {
        put(tree + QStringLiteral("/boot/kernel/kernel"), "ELF");
        put(tree + QStringLiteral("/boot/loader.efi"), "MZ");
        put(tree + QStringLiteral("/boot/loader.conf"), "autoboot_delay=3\n");
        return isoOf(tree, iso, QStringLiteral("15_1_RELEASE_AMD64_CD")) ? iso : QString();
    }
    if (kind == QLatin1String("huge")) {
        // Sparse: 4 GiB of nothing, never read.
        QFile f(iso);
        // The cast makes the shift 64 bits wide. It gives 4294967296 bytes, one more than the
        // largest file FAT32 can hold.
        if (!f.open(QIODevice::WriteOnly) || !f.resize(qint64(1) << 32))
            return {};
        return iso;
    }
    // A small live image whose entry dracut starts.
    return liveimages::makeGrubOnlyIso(iso, QStringLiteral("TESTLIVE"), &error) ? iso : QString();
}

} // namespace

class KeptRefusalsTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { keptstick::useTestGrub(); }

    // "told" is a piece of the expected failure message, matched with its case, hence both "write
    // it whole" and "Write it whole".
    void refusedOrCutLeavesTheStick_data()
    {
        QTest::addColumn<QString>("image");
        QTest::addColumn<int>("stickMiB");
        QTest::addColumn<int>("userMiB");
        QTest::addColumn<bool>("cut");
        QTest::addColumn<QString>("told");
        QTest::newRow("Debian netinst") << "netinst" << 64 << 1 << false << "write it whole";
        QTest::newRow("FreeBSD") << "freebsd" << 64 << 1 << false << "Write it whole";
        QTest::newRow("4 GiB") << "huge" << 64 << 1 << false << "4 GiB";
        // 40 MiB of user data leaves less than 24 MiB of the 64 for the image.
        QTest::newRow("stick too full") << "live" << 64 << 40 << false << "free";
        // This row needs a copy that really begins, so the stick is larger. Its "told" stays empty
        // because the cut itself is checked instead.
        QTest::newRow("cut copy") << "live" << 160 << 1 << true << "";
    }
    void refusedOrCutLeavesTheStick()
    {
        if (!canUseLoopDevices())
            QSKIP("needs root and loop devices");
        QFETCH(QString, image);
        QFETCH(int, stickMiB);
        QFETCH(int, userMiB);
        QFETCH(bool, cut);
        QFETCH(QString, told);
        QTemporaryDir dir;
        const QString iso = makeImage(image, dir.path());
        QVERIFY2(!iso.isEmpty(), "the image could not be made");

        FatLoopDisk disk(stickMiB);
        QVERIFY2(disk.ok(), qPrintable(disk.error));
        const QString node = disk.partition(1);
        const QString mounted = disk.mount(node);
        QVERIFY2(!mounted.isEmpty(), qPrintable(disk.error));
        // Shifting by 20 turns MiB into bytes: 40 becomes 41943040.
        put(mounted + QStringLiteral("/notes/mine.bin"), QByteArray(userMiB << 20, 'u'));
        // Taken after the user's file is written and before keep runs, so any difference found
        // later comes from keep.
        const TreeSnapshot before = TreeSnapshot::take(mounted);

        bool cancelled = false;
        // QFileInfo gives size 0 for a missing file, so a size above 0 means that part of the
        // image is on the stick. "cancelled" records that the cut was made, and keeps it to one
        // request.
        const InstallRun run = keptstick::keep(node, iso, [&](ostrakin &w) {
            // Cut once the copy has started on the stick.
            if (cut && !cancelled &&
                QFileInfo(mounted + QStringLiteral("/ostrakin/images/live.iso")).size() > 0) {
                w.engine().cancelRequested = true;
                cancelled = true;
            }
        });
        QVERIFY2(!run.failure.isEmpty(), qPrintable(run.page));
        // Without this check, a failure before the copy began would pass for a cut one.
        if (cut)
            QVERIFY(cancelled);
        else
            QVERIFY2(run.failure.contains(told), qPrintable(run.failure));
        // A part of the image left behind by the cut would show up here as a difference.
        const QString changed = before.differences(TreeSnapshot::take(mounted));
        QVERIFY2(changed.isEmpty(), qPrintable(changed));
    }
};

QTEST_MAIN(KeptRefusalsTest)
#include "test_keptrefusals.moc"
