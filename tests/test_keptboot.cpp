// ctest: RESOURCE_LOCK qemu
// ctest: FIXTURES_REQUIRED liveimages
// Two live images kept whole on one FAT stick beside the user's file: the
// Debian live image live-build makes and a dracut live image laid out as
// Fedora's (both built once per machine, see tests/scripts), each started
// from the stick's one menu in QEMU, in BIOS mode through syslinux and the
// GRUB it starts, and in UEFI mode through Debian's signed chain; then one
// removed, leaving the other in the list, the menu and on the stick.

#include "install/keptimages.h"
#include "install/loopbackmenu.h"
#include "support/fatloopdisk.h"
#include "support/keptstick.h"
#include "support/qemuboot.h"
#include "support/testfiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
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
    testfiles::write(menu, text);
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
            mounted = disk->mount(disk->partition(1));
            QVERIFY2(!mounted.isEmpty(), qPrintable(disk->error));
        };
        // dracut's iso-scan finds the file on the stick and attaches it, and
        // the squashfs inside it (the image's own system goes no further
        // without an overlay of its own, kept or unpacked alike).
        boot(0, QemuBoot::Firmware::Bios,
             {"iso-scan/filename=/ostrakin/images/" + kept.at(0).file.toUtf8(),
              "loop1: detected capacity change"});
        if (QTest::currentTestFailed())
            return;
        boot(1, QemuBoot::Firmware::Bios,
             {"findiso=/ostrakin/images/" + kept.at(1).file.toUtf8(), "login:"});
        if (QTest::currentTestFailed())
            return;
        // Debian's signed chain reads the same menu, with both images.
        boot(1, QemuBoot::Firmware::Uefi, {"Booting `" + kept.at(1).title.toUtf8() + "'"});
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(sha256Of(userFile()), userSum);

        // Removing the first leaves the second, in the list, the menu and
        // on the stick, and nothing of the first.
        {
            rollback::Journal journal;
            keptimages::Setup s;
            s.tools = keptstick::tools();
            s.root = mounted + u'/';
            s.stickUuid = keptstick::uuidOf(disk->partition(1));
            s.journal = &journal;
            const Outcome o = keptimages::remove(s, kept.at(0).file);
            QVERIFY2(o.ok(), qPrintable(o.step + u' ' + o.reason));
            journal.commit();
        }
        const QList<loopbackmenu::KeptImage> left = keptimages::readList(mounted + u'/');
        QCOMPARE(left.size(), 1);
        QCOMPARE(left.at(0).file, kept.at(1).file);
        QVERIFY(!QFileInfo::exists(mounted + kept.at(0).path()));
        const QByteArray menu =
            testfiles::read(mounted + u'/' + QLatin1String(loopbackmenu::menuFile));
        QVERIFY(!menu.contains(kept.at(0).file.toUtf8()));
        QVERIFY(menu.contains(kept.at(1).file.toUtf8()));
        QCOMPARE(QDir(mounted + QStringLiteral("/ostrakin/images"))
                     .entryList(QDir::Files | QDir::Hidden),
                 QStringList{kept.at(1).file});
        QCOMPARE(sha256Of(userFile()), userSum);
    }
};

QTEST_MAIN(KeptBootTest)
#include "test_keptboot.moc"
