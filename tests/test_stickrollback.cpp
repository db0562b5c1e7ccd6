// ctest: RESOURCE_LOCK loop
// A USB install that cannot finish leaves the stick as it found it: an
// image too big for the free space is refused before anything is written,
// a stick that fills up mid-way gets back the earlier install's files, and
// a retry with room succeeds, as does a failing syslinux; members whose
// names the stick cannot hold are left out and told, not an abort, while a
// 7z killed or stopped by a full stick fails the install. FAT ignores letter
// case, and so does the install: a member in another case than a file of
// the user's is that file, left as it is and never taken back. Disk images
// on loop devices, FAT through fusefat (which compares names as vfat does),
// driven through the window's own controls.

#include "support/fatloopdisk.h"
#include "support/installsupport.h"
#include "support/standin_tools.h"
#include "support/unpackimages.h"
#include "support/windowharness.h"
#include "window/ostrakin.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <optional>

#include <csignal>

namespace
{

const QString diDir =
    QStringLiteral("/usr/lib/debian-installer/images/12/amd64/text/debian-installer/amd64/");

using Run = InstallRun;

// Stand-ins for the install's tools, as shell lines: empty for the real one.
struct StandIns {
    QString sevenZip;
    QString syslinux;
};

// Installs onto node from the window: a kernel and initrd, or (kernel
// empty) the ISO image given as initrd.
Run install(const QString &node, const QString &kernel, const QString &initrd,
            bool closeMidway = false, const StandIns &standIns = {})
{
    WindowHarness h;
    ostrakin w;
    waitUntilReady(w);
    // Only after the window has found the real tools.
    std::optional<systest::StandInTools> tools;
    if (!standIns.sevenZip.isEmpty() || !standIns.syslinux.isEmpty())
        tools.emplace();
    if (!standIns.sevenZip.isEmpty()) {
        tools->addScript(QStringLiteral("7z"), standIns.sevenZip);
        w.engine().sevenzipCommand = tools->binDir() + QStringLiteral("/7z");
    }
    if (!standIns.syslinux.isEmpty()) {
        tools->addScript(QStringLiteral("syslinux"), standIns.syslinux);
        w.engine().syslinuxCommand = tools->binDir() + QStringLiteral("/syslinux");
    }
    // Closing the window once the unpack has written its first files (the
    // progress bar moves before, while the image is read).
    QTimer watch;
    watch.setInterval(5);
    const QRegularExpression written(QStringLiteral("Extracted:</b> [1-9]"));
    QObject::connect(&watch, &QTimer::timeout, &w, [&] {
        if (w.ui().pdesc1->text().contains(written)) {
            watch.stop();
            w.close();
        }
    });
    if (closeMidway)
        watch.start();
    if (!chooseListedStick(w, node))
        return {node + QStringLiteral(" is not in the drive list"), {}};
    chooseBootFiles(w, kernel, initrd);
    w.runinst();
    Run r = installOutcome(h, w);
    if (h.shown.isEmpty() && w.engine().cancelRequested)
        r.failure = QStringLiteral("closed: ") + r.page;
    return r;
}

// The user's files that an image in other letter case would name.
bool putUsersFiles(FatLoopDisk &disk, const QString &node)
{
    const QString mounted = disk.mount(node);
    if (mounted.isEmpty())
        return false;
    const bool ok =
        unpacktest::writeFile(mounted + QStringLiteral("/Notes.txt"), "the user's notes\n") &&
        unpacktest::writeFile(mounted + QStringLiteral("/Docs/Report.txt"), "the user's report\n");
    return disk.unmount(mounted) && ok;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QString differences(const QMap<QString, QByteArray> &a, const QMap<QString, QByteArray> &b)
{
    QStringList out;
    for (auto it = a.cbegin(); it != a.cend(); ++it) {
        if (b.value(it.key()) != it.value())
            out << (b.contains(it.key()) ? QStringLiteral("changed: ") : QStringLiteral("gone: ")) +
                       it.key();
    }
    for (auto it = b.cbegin(); it != b.cend(); ++it) {
        if (!a.contains(it.key()))
            out << QStringLiteral("new: ") + it.key();
    }
    return out.join(u'\n');
}

// Set in the process an install is killed in: the stick's node, its
// mount point and the image.
const char *const killedNode = "OZK_KILLED_NODE";
const char *const killedIso = "OZK_KILLED_ISO";

} // namespace

class StickRollbackTest : public QObject
{
    Q_OBJECT
    installtest::SettingsSandbox store_;
    QTemporaryDir work_;

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsSet(killedNode))
            return;
        if (!canUseLoopDevices())
            QSKIP("needs root and loop devices");
        QVERIFY2(QFileInfo::exists(diDir + QStringLiteral("linux")),
                 "debian-installer-12-netboot-amd64 is not installed");
    }

    // The second install's initrd does not fit: its kernel, written by then,
    // goes again, and the first install's files come back.
    void failedReinstallKeepsTheEarlierStick()
    {
        FatLoopDisk disk(64, QStringLiteral("label: dos\n2048,,c\n"), {1});
        QVERIFY2(disk.ok(), qPrintable(disk.error));
        const QString node = disk.partition(1);
        const QString kernel = diDir + QStringLiteral("linux");
        const QString small = work_.filePath(QStringLiteral("initrd.small"));
        const QString big = work_.filePath(QStringLiteral("initrd.big"));
        QVERIFY(installtest::makeFile(small, qint64(8) << 20, 's'));
        QVERIFY(installtest::makeFile(big, qint64(60) << 20, 'b'));

        Run first =
            installtest::whileMounted(disk, node, [&] { return install(node, kernel, small); });
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(first.failure.isEmpty(), qPrintable(first.failure));
        const QMap<QString, QByteArray> earlier = installtest::stickFiles(disk, node);
        QVERIFY(earlier.contains(QStringLiteral("ozkkern")));
        QVERIFY(earlier.contains(QStringLiteral("syslinux.cfg")));

        // syslinux fails after this install's files are in place: they go,
        // and the earlier install's come back.
        const QString other = work_.filePath(QStringLiteral("initrd.other"));
        QVERIFY(installtest::makeFile(other, qint64(8) << 20, 'o'));
        Run noSyslinux = installtest::whileMounted(disk, node, [&] {
            return install(node, kernel, other, false,
                           {{}, QStringLiteral("echo 'no boot sector' >&2\nexit 1\n")});
        });
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(noSyslinux.failure.contains(QLatin1String("Installing syslinux")),
                 qPrintable(noSyslinux.failure));
        QVERIFY2(noSyslinux.failure.contains(QLatin1String("put back")),
                 qPrintable(noSyslinux.failure));
        const QString afterSyslinux = differences(earlier, installtest::stickFiles(disk, node));
        QVERIFY2(afterSyslinux.isEmpty(), qPrintable(afterSyslinux));

        Run failed =
            installtest::whileMounted(disk, node, [&] { return install(node, kernel, big); });
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(failed.failure.contains(QLatin1String("Copying the initrd")),
                 qPrintable(failed.failure));
        QVERIFY2(failed.failure.contains(QLatin1String("put back")), qPrintable(failed.failure));
        const QString diff = differences(earlier, installtest::stickFiles(disk, node));
        QVERIFY2(diff.isEmpty(), qPrintable(diff));

        Run retry =
            installtest::whileMounted(disk, node, [&] { return install(node, kernel, small); });
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(retry.failure.isEmpty(), qPrintable(retry.failure));
        // syslinux writes the sector map of its own loader into it anew.
        QMap<QString, QByteArray> again = installtest::stickFiles(disk, node);
        const QString loader = QStringLiteral("ozkboot/LDLINUX.SYS");
        QVERIFY(earlier.contains(loader));
        again.insert(loader, earlier.value(loader));
        const QString diffAgain = differences(earlier, again);
        QVERIFY2(diffAgain.isEmpty(), qPrintable(diffAgain));
    }

    // An image that does not fit is refused with both figures, the stick as
    // it was; with room made, the same image installs.
    void imageTooBigForTheStick()
    {
        const QString tree = work_.filePath(QStringLiteral("tree"));
        QVERIFY(unpacktest::writeFile(tree + QStringLiteral("/isolinux/isolinux.cfg"),
                                      "default live\nlabel live\n  kernel /live/vmlinuz\n"
                                      "  append initrd=/live/initrd.gz boot=live\n"));
        QVERIFY(QDir().mkpath(tree + QStringLiteral("/live")));
        QVERIFY(installtest::makeFile(tree + QStringLiteral("/live/vmlinuz"), qint64(4) << 20));
        QVERIFY(installtest::makeFile(tree + QStringLiteral("/live/initrd.gz"), qint64(4) << 20));
        QVERIFY(installtest::makeFile(tree + QStringLiteral("/live/data.img"), qint64(12) << 20));
        const QString iso = work_.filePath(QStringLiteral("live.iso"));
        QCOMPARE(unpacktest::buildIso(tree, iso, QStringLiteral("OZKLIVE")), QString());

        FatLoopDisk disk(64, QStringLiteral("label: dos\n2048,,c\n"), {1});
        QVERIFY2(disk.ok(), qPrintable(disk.error));
        const QString node = disk.partition(1);
        QString filler;
        {
            const QString mounted = disk.mount(node);
            QVERIFY2(!mounted.isEmpty(), qPrintable(disk.error));
            filler = mounted + QStringLiteral("/filler.bin");
            QVERIFY(installtest::makeFile(filler, qint64(40) << 20));
            QVERIFY(disk.unmount(mounted));
        }
        const QMap<QString, QByteArray> before = installtest::stickFiles(disk, node);

        Run refused =
            installtest::whileMounted(disk, node, [&] { return install(node, QString(), iso); });
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(refused.failure.contains(QRegularExpression(QStringLiteral("needs \\d+ MiB"))),
                 qPrintable(refused.failure));
        QVERIFY2(refused.failure.contains(QLatin1String("MiB are free")),
                 qPrintable(refused.failure));
        const QString diff = differences(before, installtest::stickFiles(disk, node));
        QVERIFY2(diff.isEmpty(), qPrintable(diff));

        Run retry;
        {
            const QString mounted = disk.mount(node);
            QVERIFY2(!mounted.isEmpty(), qPrintable(disk.error));
            QVERIFY(QFile::remove(mounted + QStringLiteral("/filler.bin")));
            retry = install(node, QString(), iso);
            QVERIFY(disk.unmount(mounted));
        }
        QVERIFY2(retry.failure.isEmpty(), qPrintable(retry.failure));
        const QMap<QString, QByteArray> after = installtest::stickFiles(disk, node);
        for (const char *f : {"live/data.img", "ozkkern", "ozkinit", "ozkfilel.txt"})
            QVERIFY2(after.contains(QLatin1String(f)), f);
    }

    // fusefat takes no names beyond ASCII: a file and a folder of the image
    // so named stay off the stick, the finish page names them, and the rest
    // installs.
    void unwritableNamesAreLeftOut()
    {
        const QString tree = work_.filePath(QStringLiteral("names"));
        QVERIFY(unpacktest::writeFile(tree + QStringLiteral("/isolinux/isolinux.cfg"),
                                      "default live\nlabel live\n  kernel /live/vmlinuz\n"
                                      "  append initrd=/live/initrd.gz boot=live\n"));
        QVERIFY(unpacktest::writeFile(tree + QStringLiteral("/live/vmlinuz"), "kernel\n"));
        QVERIFY(unpacktest::writeFile(tree + QStringLiteral("/live/initrd.gz"), "initrd\n"));
        QVERIFY(unpacktest::writeFile(tree + QStringLiteral("/docs/café.txt"), "1\n"));
        QVERIFY(unpacktest::writeFile(tree + QStringLiteral("/docs/日本語/a.txt"), "2\n"));
        QVERIFY(unpacktest::writeFile(tree + QStringLiteral("/docs/readme.txt"), "3\n"));
        const QString iso = work_.filePath(QStringLiteral("names.iso"));
        QCOMPARE(unpacktest::buildIso(tree, iso, QStringLiteral("OZKNAMES")), QString());

        FatLoopDisk disk(64, QStringLiteral("label: dos\n2048,,c\n"), {1});
        QVERIFY2(disk.ok(), qPrintable(disk.error));
        const QString node = disk.partition(1);
        Run done =
            installtest::whileMounted(disk, node, [&] { return install(node, QString(), iso); });
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(done.failure.isEmpty(), qPrintable(done.failure));
        QVERIFY2(done.page.contains(QStringLiteral("2 file(s) of the image have names the target "
                                                   "cannot hold")),
                 qPrintable(done.page));
        QVERIFY2(done.page.contains(QStringLiteral("docs/café.txt")), qPrintable(done.page));
        const QMap<QString, QByteArray> after = installtest::stickFiles(disk, node);
        QVERIFY(after.contains(QStringLiteral("docs/readme.txt")));
        QVERIFY(after.contains(QStringLiteral("ozkkern")));
        QCOMPARE(after.keys().filter(QStringLiteral("docs/")),
                 QStringList{QStringLiteral("docs/readme.txt")});
    }

    // 7z stops before the image is unpacked: killed by a signal, or the
    // stick filled up under it (fusefat says "Operation not permitted" for
    // a write to a full stick). The install fails and takes back all it
    // wrote, the cut-short file too, and calls no file a name the stick
    // cannot hold.
    void sevenZipStopsMidway_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("reason");
        const QString real = systest::realTool(QStringLiteral("7z"));
        const QString target = QStringLiteral("for a in \"$@\"; do case \"$a\" in -o*) "
                                              "out=${a#-o};; esac; done\n");
        QTest::newRow("killed") << target + real +
                                       QStringLiteral(" \"$@\" & p=$!\n"
                                                      "while kill -0 $p 2>/dev/null; do\n"
                                                      "  if [ -s \"${out}live/big.bin\" ]; then "
                                                      "kill -9 $p; kill -9 $$; fi\n"
                                                      "done\nwait $p\n")
                                << "7z crashed before it had unpacked every file";
        QTest::newRow("stick full")
            << target +
                   QStringLiteral("if [ \"$out\" = \"$OZK_STICK/\" ]; then\n"
                                  "  dd if=/dev/zero of=\"${out}filler.bin\" bs=1M "
                                  "2>/dev/null\nfi\nexec ") +
                   real + QStringLiteral(" \"$@\"\n")
            << "full";
    }
    void sevenZipStopsMidway()
    {
        QFETCH(QString, script);
        QFETCH(QString, reason);
        const QString tree = work_.filePath(QStringLiteral("midway"));
        const QString iso = work_.filePath(QStringLiteral("midway.iso"));
        if (!QFileInfo::exists(iso)) {
            QVERIFY(unpacktest::writeFile(tree + QStringLiteral("/isolinux/isolinux.cfg"),
                                          "default live\nlabel live\n  kernel /live/vmlinuz\n"
                                          "  append initrd=/live/initrd.gz boot=live\n"));
            QVERIFY(unpacktest::writeFile(tree + QStringLiteral("/live/vmlinuz"), "kernel\n"));
            QVERIFY(unpacktest::writeFile(tree + QStringLiteral("/live/initrd.gz"), "initrd\n"));
            QVERIFY(
                installtest::makeFile(tree + QStringLiteral("/live/big.bin"), qint64(24) << 20));
            for (int i = 0; i < 30; ++i)
                QVERIFY(unpacktest::writeFile(tree + QStringLiteral("/pool/f%1").arg(i), "f\n"));
            QCOMPARE(unpacktest::buildIso(tree, iso, QStringLiteral("OZKMIDWAY")), QString());
        }

        FatLoopDisk disk(64, QStringLiteral("label: dos\n2048,,c\n"), {1});
        QVERIFY2(disk.ok(), qPrintable(disk.error));
        const QString node = disk.partition(1);
        {
            const QString mounted = disk.mount(node);
            QVERIFY2(!mounted.isEmpty(), qPrintable(disk.error));
            QVERIFY(unpacktest::writeFile(mounted + QStringLiteral("/mine.txt"), "mine\n"));
            QVERIFY(disk.unmount(mounted));
        }
        const QMap<QString, QByteArray> before = installtest::stickFiles(disk, node);
        Run stopped;
        {
            const QString mounted = disk.mount(node);
            QVERIFY2(!mounted.isEmpty(), qPrintable(disk.error));
            qputenv("OZK_STICK", QFile::encodeName(mounted));
            stopped = install(node, QString(), iso, false, {script, {}});
            qunsetenv("OZK_STICK");
            QVERIFY(disk.unmount(mounted));
        }
        // The unpack itself fails, not a later step for want of its files.
        QVERIFY2(stopped.failure.contains(QLatin1String("Unpacking the disk image")),
                 qPrintable(stopped.failure));
        QVERIFY2(stopped.failure.contains(reason), qPrintable(stopped.failure));
        QVERIFY2(stopped.failure.contains(QLatin1String("Taken back")),
                 qPrintable(stopped.failure));
        QVERIFY2(!stopped.page.contains(QLatin1String("cannot hold")), qPrintable(stopped.page));
        // The stick as it was, but for the stand-in's filler.
        QMap<QString, QByteArray> after = installtest::stickFiles(disk, node);
        after.remove(QStringLiteral("filler.bin"));
        const QString diff = differences(before, after);
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }

    // The window closed while the image is being unpacked: the install
    // stops, and the stick is left as it was, the user's files that the
    // image names in upper case included.
    void windowClosedMidway()
    {
        const QString tree = work_.filePath(QStringLiteral("many"));
        QVERIFY(unpacktest::writeFile(tree + QStringLiteral("/isolinux/isolinux.cfg"),
                                      "default live\nlabel live\n  kernel /live/vmlinuz\n"
                                      "  append initrd=/live/initrd.gz boot=live\n"));
        QVERIFY(unpacktest::writeFile(tree + QStringLiteral("/live/vmlinuz"), "kernel\n"));
        QVERIFY(unpacktest::writeFile(tree + QStringLiteral("/live/initrd.gz"), "initrd\n"));
        for (int i = 0; i < 2000; ++i)
            QVERIFY(unpacktest::writeFile(
                tree + QStringLiteral("/pool/d%1/f%2").arg(i / 100).arg(i), QByteArray::number(i)));
        QVERIFY(unpacktest::writeFile(tree + QStringLiteral("/NOTES.TXT"), "the image's\n"));
        QVERIFY(unpacktest::writeFile(tree + QStringLiteral("/docs/REPORT.TXT"), "the image's\n"));
        const QString iso = work_.filePath(QStringLiteral("many.iso"));
        QCOMPARE(unpacktest::buildIso(tree, iso, QStringLiteral("OZKMANY")), QString());

        FatLoopDisk disk(64, QStringLiteral("label: dos\n2048,,c\n"), {1});
        QVERIFY2(disk.ok(), qPrintable(disk.error));
        const QString node = disk.partition(1);
        {
            const QString mounted = disk.mount(node);
            QVERIFY2(!mounted.isEmpty(), qPrintable(disk.error));
            QVERIFY(unpacktest::writeFile(mounted + QStringLiteral("/mine.txt"), "mine\n"));
            QVERIFY(disk.unmount(mounted));
        }
        QVERIFY(putUsersFiles(disk, node));
        const QMap<QString, QByteArray> before = installtest::stickFiles(disk, node);
        Run closed = installtest::whileMounted(disk, node,
                                               [&] { return install(node, QString(), iso, true); });
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(closed.failure.startsWith(QLatin1String("closed: ")), qPrintable(closed.failure));
        QVERIFY2(closed.failure.contains(QLatin1String("Unpacking the disk image")),
                 qPrintable(closed.failure));
        QVERIFY2(closed.failure.contains(QLatin1String("Taken back")), qPrintable(closed.failure));
        const QString diff = differences(before, installtest::stickFiles(disk, node));
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }

    // An install that fails after the unpack (the image, booted by GRUB,
    // turns out to hold no kernel) takes back what it wrote, and nothing of
    // the user's that the image names in another letter case.
    void usersFilesSurviveAFailureInAnotherCase()
    {
        const QString tree = work_.filePath(QStringLiteral("nokernel"));
        QVERIFY(unpacktest::writeFile(tree + QStringLiteral("/boot/grub/grub.cfg"),
                                      "menuentry 'Nothing' {\n\techo nothing\n}\n"));
        QVERIFY(unpacktest::writeFile(tree + QStringLiteral("/NOTES.TXT"), "the image's\n"));
        QVERIFY(unpacktest::writeFile(tree + QStringLiteral("/docs/REPORT.TXT"), "the image's\n"));
        QVERIFY(unpacktest::writeFile(tree + QStringLiteral("/docs/other.txt"), "the image's\n"));
        QVERIFY(unpacktest::writeFile(tree + QStringLiteral("/extra/more.txt"), "the image's\n"));
        const QString iso = work_.filePath(QStringLiteral("nokernel.iso"));
        QCOMPARE(unpacktest::buildIso(tree, iso, QStringLiteral("OZKNOKERN")), QString());

        FatLoopDisk disk(64, QStringLiteral("label: dos\n2048,,c\n"), {1});
        QVERIFY2(disk.ok(), qPrintable(disk.error));
        const QString node = disk.partition(1);
        QVERIFY(putUsersFiles(disk, node));
        const QMap<QString, QByteArray> before = installtest::stickFiles(disk, node);
        Run failed =
            installtest::whileMounted(disk, node, [&] { return install(node, QString(), iso); });
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(failed.failure.contains(QLatin1String("holds no Linux kernel")),
                 qPrintable(failed.failure));
        // The image's own files were written, and taken back.
        QVERIFY2(failed.failure.contains(QLatin1String("Taken back")), qPrintable(failed.failure));
        const QString diff = differences(before, installtest::stickFiles(disk, node));
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }

    // An install killed, the process with its 7z, part-way through a large
    // member leaves a half-written file and its record on the stick. The
    // next install replaces that file (it is Ostrakin's own) and reads it
    // back; the user's file stays, and the record goes once it is done.
    void retryAfterAKilledInstall()
    {
        if (qEnvironmentVariableIsSet(killedNode))
            QSKIP("the killed install's own process");
        const QString tree = work_.filePath(QStringLiteral("killed"));
        QVERIFY(unpacktest::writeFile(tree + QStringLiteral("/isolinux/isolinux.cfg"),
                                      "default live\nlabel live\n  kernel /live/vmlinuz\n"
                                      "  append initrd=/live/initrd.gz boot=live\n"));
        QVERIFY(unpacktest::writeFile(tree + QStringLiteral("/live/vmlinuz"), "kernel\n"));
        QVERIFY(unpacktest::writeFile(tree + QStringLiteral("/live/initrd.gz"), "initrd\n"));
        const qint64 bigSize = qint64(64) << 20;
        QVERIFY(installtest::makeFile(tree + QStringLiteral("/live/big.bin"), bigSize, 'b'));
        const QString iso = work_.filePath(QStringLiteral("killed.iso"));
        QCOMPARE(unpacktest::buildIso(tree, iso, QStringLiteral("OZKKILLED")), QString());

        FatLoopDisk disk(192, QStringLiteral("label: dos\n2048,,c\n"), {1});
        QVERIFY2(disk.ok(), qPrintable(disk.error));
        const QString node = disk.partition(1);
        const QString mounted = disk.mount(node);
        QVERIFY2(!mounted.isEmpty(), qPrintable(disk.error));
        QVERIFY(unpacktest::writeFile(mounted + QStringLiteral("/mine.txt"), "mine\n"));

        // The install in a process of its own, whose 7z stand-in kills that
        // process and the real 7z once 16 MiB of the member are written.
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(killedNode), node);
        env.insert(QString::fromLatin1(killedIso), iso);
        env.insert(QStringLiteral("OZK_STICK"), mounted);
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("insideKilled")});
        const bool ended = child.waitForFinished(300000);
        const QString output = QString::fromLocal8Bit(child.readAll());
        if (!ended)
            child.kill();
        const qint64 half = QFileInfo(mounted + QStringLiteral("/live/big.bin")).size();
        const bool recorded = QFileInfo::exists(mounted + QStringLiteral("/ozkpendg.txt"));
        Run retried;
        if (ended)
            retried = install(node, QString(), iso);
        const QByteArray big = readAll(mounted + QStringLiteral("/live/big.bin"));
        const bool recordLeft = QFileInfo::exists(mounted + QStringLiteral("/ozkpendg.txt"));
        const QByteArray mine = readAll(mounted + QStringLiteral("/mine.txt"));
        QVERIFY(disk.unmount(mounted));

        QVERIFY2(ended && child.exitStatus() == QProcess::CrashExit && child.exitCode() == SIGKILL,
                 qPrintable(output));
        QVERIFY2(half > 0 && half < bigSize, qPrintable(QString::number(half)));
        QVERIFY(recorded);
        QVERIFY2(retried.failure.isEmpty(), qPrintable(retried.failure));
        QVERIFY2(retried.page.contains(QLatin1String("Checking the stick: passed")),
                 qPrintable(retried.page));
        QVERIFY2(!retried.page.contains(QLatin1String("big.bin")), qPrintable(retried.page));
        QCOMPARE(big.size(), bigSize);
        QCOMPARE(big, QByteArray(bigSize, 'b'));
        QCOMPARE(mine, QByteArray("mine\n"));
        QVERIFY(!recordLeft);
    }
    void insideKilled()
    {
        if (!qEnvironmentVariableIsSet(killedNode))
            QSKIP("runs only in the process retryAfterAKilledInstall kills");
        const QString real = systest::realTool(QStringLiteral("7z"));
        const QString script =
            QStringLiteral("for a in \"$@\"; do case \"$a\" in -o*) out=${a#-o};; esac; done\n"
                           "[ \"$out\" = \"$OZK_STICK/\" ] || exec ") +
            real + QStringLiteral(" \"$@\"\n") + real +
            QStringLiteral(" \"$@\" & p=$!\n"
                           "while kill -0 $p 2>/dev/null; do\n"
                           "  s=$(stat -c %s \"${out}live/big.bin\" 2>/dev/null || echo 0)\n"
                           "  if [ \"$s\" -ge 16777216 ]; then kill -9 $PPID $p; exit 1; fi\n"
                           "  sleep 0.02\n"
                           "done\nwait $p\n");
        install(qEnvironmentVariable(killedNode), QString(), qEnvironmentVariable(killedIso), false,
                {script, {}});
        QFAIL("the install ran to its end");
    }

    // An image whose members FAT takes as files already spoken for: the
    // user's Boot/Grub/grub.cfg (boot/grub/GRUB.CFG in the image) is left as
    // it is by the label rewriting; OZKKERN is Ostrakin's own ozkkern and is
    // left out; of a.txt and A.TXT one file is written; guide/ and GUIDE/
    // are one folder. The install goes through and the finish page names
    // what was left out; with the user's grub.cfg in the place of the
    // image's, the stick is not called ready and no reboot is offered.
    void caseClashesOnAnInstall()
    {
        const QString tree = work_.filePath(QStringLiteral("clashes"));
        QVERIFY(unpacktest::writeFile(tree + QStringLiteral("/isolinux/isolinux.cfg"),
                                      "default live\nlabel live\n  kernel /live/vmlinuz\n"
                                      "  append initrd=/live/initrd.gz root=CDLABEL=OZKCASE\n"));
        QVERIFY(unpacktest::writeFile(tree + QStringLiteral("/live/vmlinuz"), "the kernel\n"));
        QVERIFY(unpacktest::writeFile(tree + QStringLiteral("/live/initrd.gz"), "the initrd\n"));
        QVERIFY(unpacktest::writeFile(tree + QStringLiteral("/boot/grub/GRUB.CFG"),
                                      "search --set=root -l OZKCASE\n"));
        QVERIFY(unpacktest::writeFile(tree + QStringLiteral("/OZKKERN"), "not the kernel\n"));
        QVERIFY(unpacktest::writeFile(tree + QStringLiteral("/a.txt"), "lower\n"));
        QVERIFY(unpacktest::writeFile(tree + QStringLiteral("/A.TXT"), "upper\n"));
        // One new folder in two spellings: both files go into it.
        QVERIFY(unpacktest::writeFile(tree + QStringLiteral("/guide/one.txt"), "1\n"));
        QVERIFY(unpacktest::writeFile(tree + QStringLiteral("/GUIDE/two.txt"), "2\n"));
        const QString iso = work_.filePath(QStringLiteral("clashes.iso"));
        QCOMPARE(unpacktest::buildIso(tree, iso, QStringLiteral("OZKCASE")), QString());

        FatLoopDisk disk(64, QStringLiteral("label: dos\n2048,,c\n"), {1});
        QVERIFY2(disk.ok(), qPrintable(disk.error));
        const QString node = disk.partition(1);
        const QByteArray usersGrub = "search --set=root -l USERS\nlinux /k root=CDLABEL=USERS\n";
        {
            const QString mounted = disk.mount(node);
            QVERIFY2(!mounted.isEmpty(), qPrintable(disk.error));
            QVERIFY(
                unpacktest::writeFile(mounted + QStringLiteral("/Boot/Grub/grub.cfg"), usersGrub));
            QVERIFY(disk.unmount(mounted));
        }
        Run done =
            installtest::whileMounted(disk, node, [&] { return install(node, QString(), iso); });
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(done.failure, QStringLiteral("no message, yet no reboot offered"));
        QVERIFY2(done.page.contains(QLatin1String("not ready to start: 1 file(s) on it are not "
                                                  "the image's and were left as they are: "
                                                  "boot/grub/GRUB.CFG")),
                 qPrintable(done.page));
        for (const char *named : {"boot/grub/GRUB.CFG", "OZKKERN"})
            QVERIFY2(done.page.contains(QLatin1String(named)), qPrintable(done.page));
        QVERIFY2(done.page.contains(QLatin1String("A.TXT")) ||
                     done.page.contains(QLatin1String("a.txt")),
                 qPrintable(done.page));

        const QString mounted = disk.mount(node);
        QVERIFY2(!mounted.isEmpty(), qPrintable(disk.error));
        const QByteArray grub = readAll(mounted + QStringLiteral("/Boot/Grub/grub.cfg"));
        const QByteArray kernel = readAll(mounted + QStringLiteral("/ozkkern"));
        const QByteArray text = readAll(mounted + QStringLiteral("/a.txt"));
        const QStringList top = QDir(mounted).entryList(QDir::Files);
        const QStringList guide = QDir(mounted + QStringLiteral("/guide")).entryList(QDir::Files);
        const QStringList listed = unpacktest::readLines(mounted + QStringLiteral("/ozkfilel.txt"));
        QVERIFY(disk.unmount(mounted));
        QCOMPARE(grub, usersGrub);
        QCOMPARE(kernel, QByteArray("the kernel\n"));
        QCOMPARE(guide, (QStringList{"one.txt", "two.txt"}));
        QVERIFY2(top.filter(QStringLiteral("a.txt"), Qt::CaseInsensitive).size() == 1,
                 qPrintable(top.join(u' ')));
        // The one file is the member on record, with its content.
        const QStringList twins = listed.filter(QStringLiteral("a.txt"), Qt::CaseInsensitive);
        QCOMPARE(twins.size(), 1);
        QCOMPARE(text, twins.first() == u"a.txt" ? QByteArray("lower\n") : QByteArray("upper\n"));
        QVERIFY2(listed.filter(QStringLiteral("grub"), Qt::CaseInsensitive).isEmpty(),
                 qPrintable(listed.join(u' ')));
        QVERIFY2(!listed.contains(QStringLiteral("OZKKERN")), qPrintable(listed.join(u' ')));
    }
};

QTEST_MAIN(StickRollbackTest)
#include "test_stickrollback.moc"
