// A user's ISO image installed onto the hard disk and removed again, inside
// a private copy of the machine (tests/scripts/hdd-sandbox.sh: an overlay of
// / and a disk image at /boot). The manifests must name exactly what the
// install added, and after the uninstall the tree must be as before.
//
// The test runs itself a second time inside the sandbox, selected by
// OZK_UNPACK_HDD_ISO; outside, that half is skipped.

#include "app/uninstall.h"
#include "support/fatloopdisk.h"
#include "support/installsupport.h"
#include "support/unpackimages.h"
#include "support/windowharness.h"
#include "unpack/sevenzip.h"
#include "window/ostrakin.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace unpacktest;

namespace
{

const char *isoVariable = "OZK_UNPACK_HDD_ISO";

// What the test compares: all of /boot, and below / every entry the image
// names at its top (the rest of / belongs to the running machine, which
// other programs change meanwhile), plus the names at the top of /.
QMap<QString, QByteArray> watchedTree(const QStringList &imageTops)
{
    QMap<QString, QByteArray> tree;
    const QMap<QString, QByteArray> boot = installtest::snapshotTree(QStringLiteral("/boot"));
    for (auto it = boot.cbegin(); it != boot.cend(); ++it)
        tree.insert(QStringLiteral("boot/") + it.key(), it.value());
    for (const QString &top : QDir::root().entryList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                     QDir::Hidden | QDir::System))
        tree.insert(top, "top");
    for (const QString &top : imageTops) {
        const QMap<QString, QByteArray> sub = installtest::snapshotTree(QStringLiteral("/") + top);
        for (auto it = sub.cbegin(); it != sub.cend(); ++it)
            tree.insert(top + u'/' + it.key(), it.value());
    }
    return tree;
}

QStringList added(const QMap<QString, QByteArray> &before, const QMap<QString, QByteArray> &after)
{
    QStringList out;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (!before.contains(it.key()))
            out.append(it.key());
    }
    return out;
}

} // namespace

class UnpackHddTest : public QObject
{
    Q_OBJECT
private slots:
    // Outside: builds the image and /boot's disk, and runs the inside half
    // in the sandbox.
    void isoInstallAndUninstall()
    {
        if (qEnvironmentVariableIsSet(isoVariable))
            QSKIP("this is the inside half's run");
        if (!canUseLoopDevices())
            QSKIP("needs root and loop devices");
        if (!bootFiles().complete())
            QSKIP("debian-installer-12-netboot-amd64, isolinux or syslinux-common is missing");
        QTemporaryDir work;
        const QString tree = work.filePath("tree");
        QVERIFY(makeNetbootTree(tree, "OZKHDD"));
        const QString iso = work.filePath("netboot.iso");
        QCOMPARE(buildIso(tree, iso, "OZKHDD"), QString());

        // /boot: a GRUB legacy menu and a kernel of the machine's own,
        // named like the image's kernel.
        const QString bootContent = work.filePath("boot");
        QVERIFY(writeFile(bootContent + "/grub/menu.lst",
                          "default 0\ntimeout 5\n\ntitle Debian\nroot (hd0,0)\n"
                          "kernel /vmlinuz root=/dev/sda1 ro\n"));
        QVERIFY(writeFile(bootContent + "/vmlinuz", "the machine's own kernel\n"));
        const QString disk = work.filePath("boot.img");
        QString error;
        QVERIFY2(installtest::makeExt2DiskImage(disk, 160, bootContent, &error), qPrintable(error));

        qputenv(isoVariable, QFile::encodeName(iso));
        QString output;
        const int status = installtest::runInHddSandbox(
            disk, {QCoreApplication::applicationFilePath(), "installInsideSandbox"}, {}, false,
            &output);
        qunsetenv(isoVariable);
        QVERIFY2(status == 0, qPrintable(output));
        QVERIFY2(output.contains("PASS   : UnpackHddTest::installInsideSandbox()"),
                 qPrintable(output));
    }

    // Inside: / and /boot are the sandbox's own.
    void installInsideSandbox()
    {
        const QString iso = qEnvironmentVariable(isoVariable);
        if (iso.isEmpty())
            QSKIP("runs only inside the hard-disk sandbox");
        installtest::SettingsSandbox store;
        WindowHarness h;

        unpack::ParsedListing parsed;
        QVERIFY(unpack::listArchive("/usr/bin/7z", iso, &parsed).ok());
        QStringList tops;
        for (const unpack::ArchiveMember &m : parsed.members) {
            const QString top = m.path.section(u'/', 0, 0);
            if (!tops.contains(top))
                tops.append(top);
        }
        const QMap<QString, QByteArray> before = watchedTree(tops);
        QVERIFY(before.contains("boot/vmlinuz"));

        {
            ostrakin w;
            waitUntilReady(w);
            Ui::ostrakinui &ui = w.ui();
            ui.typeselect->setCurrentText(QStringLiteral("Hard Disk"));
            QCOMPARE(ui.driveselect->currentText(), QStringLiteral("/"));
            chooseIso(w, iso);
            w.runinst();
            QVERIFY2(h.shown.isEmpty(), qPrintable(h.shown.value(0).text));
            QVERIFY(ui.frebootbutton->isEnabled());
            QVERIFY(w.engine().bootArgs.contains("console=ttyS0"));
        }

        const QMap<QString, QByteArray> installed = watchedTree(tops);
        // The machine's own vmlinuz is untouched; the image's kernel is ozkkern.
        QCOMPARE(installed.value("boot/vmlinuz"), before.value("boot/vmlinuz"));
        QFile kernel("/boot/ozkkern");
        QVERIFY(kernel.open(QIODevice::ReadOnly));
        QFile imageKernel(bootFiles().kernel);
        QVERIFY(imageKernel.open(QIODevice::ReadOnly));
        QVERIFY(kernel.readAll() == imageKernel.readAll());
        QFile menu("/boot/grub/menu.lst");
        QVERIFY(menu.open(QIODevice::ReadOnly));
        QVERIFY(menu.readAll().contains("/ozkkern"));

        // The manifests name exactly what was added below /, files in
        // listing order and folders deepest first.
        QStringList addedFiles;
        QStringList addedFolders;
        for (const QString &path : added(before, installed)) {
            if (path.startsWith("boot/"))
                continue;
            if (QFileInfo(u'/' + path).isDir())
                addedFolders.append(path);
            else
                addedFiles.append(path);
        }
        const QStringList fileManifest = readLines("/boot/ozkfilel.txt");
        const QStringList folderManifest = readLines("/boot/ozkpathl.txt");
        QStringList sortedManifest = fileManifest;
        sortedManifest.sort();
        addedFiles.sort();
        QCOMPARE(sortedManifest, addedFiles);
        QStringList listingOrder;
        for (const unpack::ArchiveMember &m : parsed.members) {
            if (!m.folder)
                listingOrder.append(m.path);
        }
        QCOMPARE(fileManifest, listingOrder);
        QStringList sortedFolders = folderManifest;
        sortedFolders.sort();
        addedFolders.sort();
        QCOMPARE(sortedFolders, addedFolders);
        // Deepest first: no folder comes after its parent.
        for (int i = 0; i < folderManifest.size(); ++i) {
            for (int j = i + 1; j < folderManifest.size(); ++j)
                QVERIFY2(!folderManifest.at(j).startsWith(folderManifest.at(i) + u'/'),
                         qPrintable(folderManifest.at(j) + " after " + folderManifest.at(i)));
        }
        QVERIFY(fileManifest.contains(QStringLiteral("docs/日本語/ß.txt")));
        // Besides the image's tree, only the boot files and the menu backup.
        QCOMPARE(added(before, installed).filter(QRegularExpression("^boot/")),
                 (QStringList{"boot/grub/menu.lst.bak", "boot/ozkfilel.txt", "boot/ozkinit",
                              "boot/ozkkern", "boot/ozkpathl.txt"}));

        ozkUninst();
        QCOMPARE(watchedTree(tops), before);
    }
};

QTEST_MAIN(UnpackHddTest)
#include "test_unpackhdd.moc"
