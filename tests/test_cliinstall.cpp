// ctest: RESOURCE_LOCK loop
// ctest: RESOURCE_GROUPS boots:1
// The command line's install on a loop stick, as a script runs it: JSON
// lines for each of the job's steps and the result, and the stick starts in
// QEMU as one made from the window does; Ctrl-C in the middle of
// the unpack leaves the stick as it was, with status 4; a disk put under the
// node since "list" is refused with status 3.

#include "support/bootiso.h"
#include "support/clirun.h"
#include "support/fatloopdisk.h"
#include "support/liveimages.h"
#include "support/qemuboot.h"
#include "support/treesnapshot.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

namespace
{
using Ran = CliRun;

// Runs the program with its listing record at listed.
Ran ostrakin(const QStringList &arguments, const QString &listed,
             const std::function<void(QProcess &, const QJsonObject &)> &onEvent = {})
{
    return runOstrakin(arguments, {{QStringLiteral("OSTRAKIN_LISTED"), listed}}, onEvent);
}

QStringList stepEvents(const Ran &r)
{
    QStringList k;
    for (const QJsonObject &e : r.events) {
        const QString kind = e.value("event").toString();
        if (kind == QLatin1String("step"))
            k << e.value("step").toString() + u' ' + e.value("state").toString();
        if (kind == QLatin1String("result"))
            k << QStringLiteral("result ") + e.value("ending").toString();
    }
    return k;
}

bool run(const QStringList &command)
{
    QProcess p;
    p.start(command.first(), command.mid(1));
    return p.waitForFinished(30000) && p.exitCode() == 0;
}
} // namespace

class CliInstallTest : public QObject
{
    Q_OBJECT
    QTemporaryDir dir_;
    QString listed() const { return dir_.filePath(QStringLiteral("listed.json")); }

private slots:
    void isoInstallTellsEachStep()
    {
        const QString iso = dir_.filePath("live.iso");
        QString error;
        QVERIFY2(liveimages::makeIsolinuxIso(iso, QStringLiteral("CLI_LIVE"), &error),
                 qPrintable(error));
        FatLoopDisk disk(160);
        QVERIFY2(disk.ok(), qPrintable(disk.error));
        const QString mounted = disk.mount(disk.partition(1));
        QVERIFY2(!mounted.isEmpty(), qPrintable(disk.error));

        const Ran r = ostrakin(
            {"install", "--iso", iso, "--drive", disk.partition(1), "--yes", "--json"}, listed());
        QVERIFY2(r.status == 0, r.all().constData());
        QCOMPARE(r.events.first().value("steps").toArray().toVariantList(),
                 (QVariantList{"copy", "bootloader", "stickcheck"}));
        QCOMPARE(stepEvents(r),
                 (QStringList{"copy started", "copy done", "bootloader started", "bootloader done",
                              "stickcheck started", "stickcheck done", "result done"}));
        // The result tells what to do next; a reboot is the window's to offer.
        const QString told = r.event(QStringLiteral("result")).value("text").toString();
        QVERIFY2(told.startsWith("After rebooting, select the USB boot option") &&
                     !told.contains("Reboot now?"),
                 qPrintable(told));
        bool counted = false;
        for (const QJsonObject &e : r.events)
            counted |= e.value("event") == QLatin1String("progress") &&
                       e.value("step") == QLatin1String("copy") && e.contains("filesTotal");
        QVERIFY(counted);
        QVERIFY(QFile::exists(mounted + "/ozkkern"));
        QVERIFY(QFile::exists(mounted + "/syslinux.cfg"));
        QVERIFY(disk.unmount(mounted));

        // syslinux starts the image's kernel with its isolinux options, the
        // label of the CD turned into the stick's UUID.
        QString failure;
        const QString uuid =
            FatLoopDisk::run("blkid", {"-s", "UUID", "-o", "value", disk.partition(1)}, &failure)
                .trimmed();
        QVERIFY2(!uuid.isEmpty(), qPrintable(failure));
        disk.detach();
        QString log;
        const QString line = bootedCommandLine(disk.imagePath(), QemuBoot::Firmware::Bios, &log);
        QVERIFY2(!line.isEmpty(), qPrintable(log));
        QVERIFY2(line.startsWith("Command line: BOOT_IMAGE=/ozkkern "), qPrintable(line));
        QVERIFY2(line.contains("root=UUID=" + uuid), qPrintable(line));
        QVERIFY2(line.contains("rootfstype=auto console=ttyS0"), qPrintable(line));
        QVERIFY2(!line.contains("from-grub-cfg"), qPrintable(line));
    }

    // SIGINT once the unpack is under way: the run stops as closing the
    // window stops it, and everything it wrote is taken back.
    void interruptLeavesTheStickAsItWas()
    {
        const QString big = dir_.filePath("initrd.big");
        QFile f(big);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QByteArray chunk(1 << 20, '\0');
        for (int i = 0; i < 48; ++i) {
            for (int j = 0; j < chunk.size(); j += 4096)
                chunk[j] = char(i + j);
            f.write(chunk);
        }
        f.close();
        BootIsoContent content;
        content.kernel = liveimages::netbootKernel();
        content.initrd = big;
        content.append = QStringLiteral("console=ttyS0");
        const QString iso = dir_.filePath("big.iso");
        const QString built = buildBootIso(content, iso);
        QVERIFY2(built.isEmpty(), qPrintable(built));
        FatLoopDisk disk(256);
        QVERIFY2(disk.ok(), qPrintable(disk.error));
        const QString mounted = disk.mount(disk.partition(1));
        QVERIFY2(!mounted.isEmpty(), qPrintable(disk.error));
        QFile mine(mounted + "/notes.txt");
        QVERIFY(mine.open(QIODevice::WriteOnly));
        mine.write("the user's own file\n");
        mine.close();
        const TreeSnapshot before = TreeSnapshot::take(mounted);

        bool sent = false;
        const Ran r =
            ostrakin({"install", "--iso", iso, "--drive", disk.partition(1), "--yes", "--json"},
                     listed(), [&](QProcess &p, const QJsonObject &e) {
                         if (!sent && e.value("event") == QLatin1String("progress") &&
                             e.value("step") == QLatin1String("copy")) {
                             sent = true;
                             ::kill(pid_t(p.processId()), SIGINT);
                         }
                     });
        QVERIFY(sent);
        QVERIFY2(r.status == 4, r.all().constData());
        QCOMPARE(stepEvents(r).last(), QStringLiteral("result stopped"));
        QCOMPARE(before.differences(TreeSnapshot::take(mounted)), QString());
        QVERIFY(disk.unmount(mounted));
    }

    // "list" offers a FAT stick and a blank one for Prepare, and says of
    // every other disk why not: one too small for Prepare, one that another
    // program has open for writing, the disk of the running system.
    void listSaysWhyEachDiskIsOrIsNotOffered()
    {
        FatLoopDisk fat(48);
        FatLoopDisk blank(64, QString(), {});
        FatLoopDisk small(16, QString(), {});
        FatLoopDisk held(64, QString(), {});
        for (const FatLoopDisk *d : {&fat, &blank, &small, &held})
            QVERIFY2(d->ok(), qPrintable(d->error));
        QProcess holder;
        holder.start(QStringLiteral("/bin/sh"),
                     {"-c", QStringLiteral("exec sleep 300 3<>%1").arg(held.device)});
        QVERIFY(holder.waitForStarted());
        struct Stop {
            QProcess &p;
            ~Stop()
            {
                p.kill();
                p.waitForFinished();
            }
        } stop{holder};
        QTest::qWait(300); // until sleep has the disk open

        const Ran r = ostrakin({"list", "--json"}, listed());
        QVERIFY2(r.status == 0, r.all().constData());
        QMap<QString, QJsonObject> offered, left;
        for (const QJsonObject &e : r.events) {
            for (const QJsonValue &d : e.value("drives").toArray())
                offered[d.toObject().value("node").toString()] = d.toObject();
            for (const QJsonValue &d : e.value("notOffered").toArray())
                left[d.toObject().value("node").toString()] = d.toObject();
        }
        const QByteArray shown = r.all();
        QVERIFY2(offered.contains(fat.partition(1)), shown);
        QVERIFY2(!offered.value(fat.partition(1)).value("prepare").toBool(), shown);
        QVERIFY2(!left.contains(fat.device), shown);
        QCOMPARE(offered.value(blank.device).value("reason").toString(),
                 QStringLiteral("no FAT file system: Prepare makes one (erasing the disk)"));
        QVERIFY2(offered.value(small.device).value("reason").toString().contains("too little"),
                 shown);
        QVERIFY2(!offered.contains(held.device), shown);
        const QString why = left.value(held.device).value("reason").toString();
        QVERIFY2(why.contains(
                     QStringLiteral("open in the program sleep (pid %1)").arg(holder.processId())),
                 qPrintable(why + u'\n' + QString::fromUtf8(shown)));
        // The disk that holds / is named with its reason.
        bool system = false;
        for (const QJsonObject &d : left)
            system |= d.value("reason").toString().contains("the running system");
        QVERIFY2(system, shown);

        // The same as text, a disk a line.
        const Ran text = ostrakin({"list"}, listed());
        QCOMPARE(text.status, 0);
        QVERIFY2(text.out.contains(
                     QStringLiteral("  %1 (disk image): %1 is in use: ").arg(held.device).toUtf8()),
                 text.out.constData());
    }

    // "list" keeps what it showed; a disk attached under the same node
    // afterwards is not written.
    void diskSwappedSinceListIsRefused()
    {
        const QString first = dir_.filePath("first.img");
        const QString second = dir_.filePath("second.img");
        for (const QString &path : {first, second}) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.resize(16 << 20));
        }
        // A node far above those "losetup -f" hands out, so that no other
        // test takes it between the detach and the new attach.
        QString node;
        for (int n = 255; n >= 200 && node.isEmpty(); --n)
            if (run({"losetup", QStringLiteral("/dev/loop%1").arg(n), first}))
                node = QStringLiteral("/dev/loop%1").arg(n);
        QVERIFY2(!node.isEmpty(), "no free loop node from 200 to 255");
        struct Detach {
            QString node;
            ~Detach() { run({"losetup", "-d", node}); }
        } detach{node};

        const Ran listing = ostrakin({"list", "--json"}, listed());
        QCOMPARE(listing.status, 0);
        bool shown = false;
        for (const QJsonObject &e : listing.events)
            for (const QJsonValue &d : e.value("drives").toArray())
                if (d.toObject().value("node") == node) {
                    shown = true;
                    QVERIFY(d.toObject().value("prepare").toBool());
                    QVERIFY(!d.toObject().value("reason").toString().isEmpty());
                }
        QVERIFY2(shown, "the blank loop disk is not offered for Prepare");
        // The catalogue's defaults come with it.
        bool debian = false;
        for (const QJsonObject &e : listing.events)
            for (const QJsonValue &c : e.value("distributions").toArray())
                debian |= c.toObject().value("name") == QLatin1String("Debian") &&
                          !c.toObject().value("default").toString().isEmpty();
        QVERIFY(debian);

        QVERIFY(run({"losetup", "-d", node}));
        QVERIFY(run({"losetup", node, second}));
        const QString image = dir_.filePath("image.raw");
        QFile img(image);
        QVERIFY(img.open(QIODevice::WriteOnly));
        QByteArray bytes(1 << 20, '\0');
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = char((i * 7919) >> 3);
        img.write(bytes);
        img.close();
        const Ran r = ostrakin({"write", image, node, "--yes", "--json"}, listed());
        QVERIFY2(r.status == 3, r.all().constData());
        QVERIFY(r.err.contains("changed since it was listed"));
        QFile after(second);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.read(1 << 20), QByteArray(1 << 20, '\0'));
    }
};

QTEST_GUILESS_MAIN(CliInstallTest)
#include "test_cliinstall.moc"
