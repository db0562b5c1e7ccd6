// ctest: RESOURCE_GROUPS boots:1
// ctest: FIXTURES_REQUIRED liveimages
// Two live images kept whole on one FAT stick beside the user's file: the
// Debian live image live-build makes and a dracut live image laid out as
// Fedora's (both built once per machine, see tests/scripts), each started
// from the stick's one menu in QEMU, in BIOS mode through syslinux and the
// GRUB it starts, and in UEFI mode through Debian's signed chain (the Debian
// image also with Secure Boot on); then one removed, leaving the other in
// the list, the menu and on the stick, and starting.

#include "install/keptimages.h"
#include "install/loopbackmenu.h"
#include "support/fatloopdisk.h"
#include "support/keptstick.h"
#include "support/qemuboot.h"
#include "support/testfiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

namespace
{

[[maybe_unused]] const bool longerWatchdog = qputenv("QTEST_FUNCTION_TIMEOUT", "2400000");

QByteArray sha256Of(const QString &path)
{
    return QCryptographicHash::hash(testfiles::read(path), QCryptographicHash::Sha256).toHex();
}

// The menu starts entry n without a key (a test fixture's choice).
void chooseEntry(const QString &mounted, int n)
{
    const QString menu = mounted + u'/' + QLatin1String(loopbackmenu::menuFile);
    QByteArray text = testfiles::read(menu);
    text.replace("set default=0", "set default=" + QByteArray::number(n));
    text.replace("set timeout=10", "set timeout=1");
    // Written anew, as Ostrakin writes it: fusefat truncating a file in
    // place frees its clusters and keeps the old size in the directory.
    QVERIFY(QFile::remove(menu));
    testfiles::write(menu, text);
}

// What fsck.fat -n finds wrong with a FAT, empty when nothing is. Two notes
// are not findings, both left by syslinux, which writes beneath the mounted
// file system: the boot sector holds its loader while the backup copy stays
// as mkfs made it ("mostly harmless"), and the free cluster count that the
// mount keeps and writes back at its end does not know of syslinux's files
// (a hint that readers count again).
QString fatFindings(const QString &node)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("fsck.fat"), {QStringLiteral("-n"), node});
    if (!p.waitForFinished(120000))
        return QStringLiteral("fsck.fat did not finish");
    const QString out = QString::fromLocal8Bit(p.readAll());
    static const QRegularExpression summary(
        QStringLiteral("^\\S+: \\d+ files, \\d+/\\d+ clusters$"));
    QStringList findings;
    bool inSyslinuxNote = false;
    for (const QString &line : out.split(u'\n', Qt::SkipEmptyParts)) {
        const bool detail = line.at(0).isSpace();
        if (line.startsWith(QLatin1String("There are differences between boot sector and its "
                                          "backup")) ||
            line.startsWith(QLatin1String("This is mostly harmless")) ||
            line.startsWith(QLatin1String("Free cluster summary wrong")))
            inSyslinuxNote = true;
        else if (!detail)
            inSyslinuxNote = false;
        if (inSyslinuxNote || line.startsWith(QLatin1String("fsck.fat ")) ||
            line.startsWith(QLatin1String("Leaving filesystem unchanged")) ||
            summary.match(line).hasMatch())
            continue;
        findings << line;
    }
    if (findings.isEmpty() && (p.exitStatus() != QProcess::NormalExit || p.exitCode() > 1))
        findings << QStringLiteral("fsck.fat ended with %1").arg(p.exitCode());
    return findings.join(u'\n');
}

} // namespace

class KeptBootTest : public QObject
{
    Q_OBJECT
private slots:
    void keptImagesStartFromOneMenu()
    {
        if (!canUseLoopDevices())
            QSKIP("needs root and loop devices");
        keptstick::useTestGrub();
        QString error;
        const QString dracut =
            keptstick::cachedImage(QStringLiteral("build-dracut-live.sh"), &error);
        QVERIFY2(!dracut.isEmpty(), qPrintable(error));
        const QString debian =
            keptstick::cachedImage(QStringLiteral("build-debian-live.sh"), &error);
        QVERIFY2(!debian.isEmpty(), qPrintable(error));

        // The image file outlives each attachment of it.
        QTemporaryDir keep;
        std::optional<FatLoopDisk> disk(std::in_place, 900,
                                        FatLoopDisk::stickScript(FatLoopDisk::Table::Mbr),
                                        QList<int>{1}, keep.filePath(QStringLiteral("stick.img")));
        QVERIFY2(disk->ok(), qPrintable(disk->error));
        const QString node = disk->partition(1);
        QString mounted = disk->mount(node);
        QVERIFY2(!mounted.isEmpty(), qPrintable(disk->error));
        QDir().mkpath(mounted + QStringLiteral("/Documents"));
        // Wherever the stick is mounted now.
        const auto userFile = [&] { return mounted + QStringLiteral("/Documents/letter.txt"); };
        testfiles::write(userFile(), QByteArray("Dear stick,\n").repeated(5000));
        const QByteArray userSum = sha256Of(userFile());

        for (const QString &iso : {dracut, debian}) {
            const InstallRun run = keptstick::keep(node, iso);
            QVERIFY2(run.failure.isEmpty(), qPrintable(run.failure));
            // The stick taken out and put back: fusefat holds its own view of
            // the FAT, which syslinux changed beneath it.
            QString failure;
            QVERIFY2(disk->unmount(mounted, &failure), qPrintable(failure));
            mounted = disk->mount(node);
            QVERIFY2(!mounted.isEmpty(), qPrintable(disk->error));
        }
        QList<loopbackmenu::KeptImage> kept = keptimages::readList(mounted + u'/');
        QCOMPARE(kept.size(), 2);
        // Both kept under names of their own, byte for byte.
        QVERIFY(kept.at(0).file != kept.at(1).file);
        QCOMPARE(sha256Of(mounted + kept.at(0).path()), sha256Of(dracut));
        QCOMPARE(sha256Of(mounted + kept.at(1).path()), sha256Of(debian));
        QCOMPARE(kept.at(0).family, imagefamily::Family::Dracut);
        QCOMPARE(kept.at(1).family, imagefamily::Family::LiveBoot);
        QCOMPARE(sha256Of(userFile()), userSum);

        // Each boot starts one entry from the image file alone; the stick's
        // FAT is checked when it comes back, since a live system mounts it.
        const auto boot = [&](int entry, QemuBoot::Firmware firmware,
                              const QList<QByteArray> &markers) {
            chooseEntry(mounted, entry);
            QString failure;
            QVERIFY2(disk->unmount(mounted, &failure), qPrintable(failure));
            disk->detach();
            {
                QemuBoot qemu(disk->imagePath(), firmware);
                QString why;
                QVERIFY2(qemu.start(&why), qPrintable(why));
                for (const QByteArray &m : markers)
                    QVERIFY2(qemu.waitFor(m, 900000), qPrintable(m + "\n" + qemu.logTail()));
            }
            const QString image = disk->imagePath();
            disk.emplace(image);
            QVERIFY2(disk->ok(), qPrintable(disk->error));
            const QString findings = fatFindings(disk->partition(1));
            QVERIFY2(findings.isEmpty(), qPrintable(findings));
            mounted = disk->mount(disk->partition(1));
            QVERIFY2(!mounted.isEmpty(), qPrintable(disk->error));
        };
        const QByteArray dracutFile =
            "iso-scan/filename=/ostrakin/images/" + kept.at(0).file.toUtf8();
        const QByteArray debianFile = "findiso=/ostrakin/images/" + kept.at(1).file.toUtf8();
        // dracut's iso-scan finds the file on the stick, and the image's own
        // system starts from its squashfs (its marker service then powers
        // the machine off).
        boot(0, QemuBoot::Firmware::Bios, {dracutFile, "OSTRAKIN-MARKER: absent"});
        if (QTest::currentTestFailed())
            return;
        boot(1, QemuBoot::Firmware::Bios, {debianFile, "login:"});
        if (QTest::currentTestFailed())
            return;
        // Debian's signed chain reads the same menu, with both images, also
        // with Secure Boot on: Debian's kernel is one its shim trusts.
        boot(1, QemuBoot::Firmware::Uefi, {debianFile, "login:"});
        if (QTest::currentTestFailed())
            return;
        boot(1, QemuBoot::Firmware::UefiSecureBoot,
             {"Secure Boot is enabled", debianFile, "login:"});
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(sha256Of(userFile()), userSum);

        // Removing the second leaves the first, in the list, the menu and
        // on the stick, and nothing of the second; the first still starts.
        {
            rollback::Journal journal;
            keptimages::Setup s;
            s.tools = keptstick::tools();
            s.root = mounted + u'/';
            s.stickUuid = keptstick::uuidOf(disk->partition(1));
            s.journal = &journal;
            const Outcome o = keptimages::remove(s, kept.at(1).file);
            QVERIFY2(o.ok(), qPrintable(o.step + u' ' + o.reason));
            journal.commit();
        }
        const QList<loopbackmenu::KeptImage> left = keptimages::readList(mounted + u'/');
        QCOMPARE(left.size(), 1);
        QCOMPARE(left.at(0).file, kept.at(0).file);
        QVERIFY(!QFileInfo::exists(mounted + kept.at(1).path()));
        const QByteArray menu =
            testfiles::read(mounted + u'/' + QLatin1String(loopbackmenu::menuFile));
        QVERIFY(!menu.contains(kept.at(1).file.toUtf8()));
        QVERIFY(menu.contains(kept.at(0).file.toUtf8()));
        QCOMPARE(QDir(mounted + QStringLiteral("/ostrakin/images"))
                     .entryList(QDir::Files | QDir::Hidden),
                 QStringList{kept.at(0).file});
        boot(0, QemuBoot::Firmware::Uefi, {dracutFile, "OSTRAKIN-MARKER: absent"});
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(sha256Of(userFile()), userSum);
    }
};

QTEST_MAIN(KeptBootTest)
#include "test_keptboot.moc"
