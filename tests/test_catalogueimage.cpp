// ctest: RESOURCE_LOCK loop
// A catalogue version whose image is the distribution's own, written whole:
// FreeBSD's memstick image, found through the release folder's checksum
// list on a loopback https mirror laid out as FreeBSD's tree (a retired
// release on the archive server), downloaded, checked against that list and
// written over a stick (a loop device), byte for byte; an image that does
// not match its list is refused before anything reaches the stick.

#include "support/fatloopdisk.h"
#include "support/installsupport.h"
#include "support/loopback_servers.h"
#include "support/runtool.h"
#include "support/standin_tools.h"
#include "support/testfiles.h"
#include "support/windowharness.h"
#include "window/combotext.h"
#include "window/ostrakin.h"
#include "window/writeimagedialog.h"

#include "download/transfer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

QByteArray sha(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
}

} // namespace

class CatalogueImageTest : public QObject
{
    Q_OBJECT

    installtest::SettingsSandbox store_;
    QTemporaryDir work_, conf_, root_;
    QByteArray image_; // the memstick image as FreeBSD builds it (raw)
    QByteArray xz_;    // and as it is published

    // A release's folder: the compressed memstick image and the checksum
    // list naming it (with the sum given) among the release's other images.
    void publish(const QString &folder, const QString &number, const QByteArray &listedSum)
    {
        const QString stem = QStringLiteral("FreeBSD-%1-RELEASE-amd64").arg(number);
        const QString dir = root_.path() + folder;
        testfiles::write(dir + stem + QStringLiteral("-memstick.img.xz"), xz_);
        QByteArray list;
        for (const auto &[name, sum] :
             QList<QPair<QString, QByteArray>>{{"-bootonly.iso", sha("bootonly")},
                                               {"-memstick.img", sha(image_)},
                                               {"-memstick.img.xz", listedSum},
                                               {"-mini-memstick.img.xz", sha("mini")}})
            list += "SHA256 (" + (stem + name).toUtf8() + ") = " + sum + "\n";
        testfiles::write(dir + QStringLiteral("CHECKSUM.SHA256-") + stem, list);
    }

private slots:
    void initTestCase()
    {
        qputenv("BLKID_FILE", "/dev/null");
        // A small disk image with FreeBSD's partition in its table, and data
        // in it that a wrong or partial write would not reproduce.
        const QString raw = work_.filePath(QStringLiteral("memstick.img"));
        QVERIFY(
            runTool(QStringLiteral("truncate"), {QStringLiteral("-s"), QStringLiteral("4M"), raw}));
        QString failure;
        FatLoopDisk::run(QStringLiteral("sfdisk"), {QStringLiteral("-q"), raw}, &failure,
                         "label: dos\nstart=2048, type=a5, bootable\n");
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QByteArray bytes = testfiles::read(raw);
        QRandomGenerator(21).fillRange(reinterpret_cast<quint32 *>(bytes.data() + (1 << 20)),
                                       (1 << 20) / 4);
        testfiles::write(raw, bytes);
        QVERIFY(runTool(QStringLiteral("xz"), {QStringLiteral("-k"), QStringLiteral("-T0"), raw}));
        image_ = bytes;
        xz_ = testfiles::read(raw + QStringLiteral(".xz"));
        QVERIFY(!xz_.isEmpty());
    }
    void cleanupTestCase()
    {
        qunsetenv("OSTRAKIN_SERVERS");
        download::limits().caBundle.clear();
    }
    void cleanup()
    {
        WriteImageDialog::setAnswerer({});
        QDir(root_.path()).removeRecursively();
        QDir().mkpath(root_.path());
    }

    // Only a version made to be written whole lists whole sticks.
    void onlyImageVersionsGoWhole()
    {
        ostrakin w;
        Ui::ostrakinui &ui = w.ui();
        const QList<std::tuple<QString, QString, bool>> versions = {
            {"FreeBSD", "15.1_x64", true},
            {"FreeBSD", "7.0", false}, // MEMDISK with the floppy image
            {"FreeBSD", "14.5_x64", true},
            {"Debian", "13 Graphical_NetInstall_x64", false},
        };
        for (const auto &[distro, version, whole] : versions) {
            selectText(ui.distroselect, distro);
            selectText(ui.dverselect, version);
            QVERIFY2(w.wholeStickChosen() == whole, qPrintable(distro + ' ' + version));
        }
        // The ISO type of a disk image does not.
        ui.radioFloppy->setChecked(true);
        selectText(ui.diskimagetypeselect, formText("ISO"));
        QVERIFY(!w.wholeStickChosen());
    }

    void writtenWhole_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("ends"); // written, cancelled (in the dialog), mismatch
        const QString current = QStringLiteral("/freebsd-current/releases/ISO-IMAGES/15.1/");
        QTest::newRow("current release") << "15.1_x64" << current << "written";
        QTest::newRow("retired release, on the archive server")
            << "14.5_x64"
            << "/freebsd-archive/pub/FreeBSD-Archive/old-releases/ISO-IMAGES/14.5/"
            << "written";
        QTest::newRow("dialog cancelled") << "15.1_x64" << current << "cancelled";
        QTest::newRow("image does not match the list") << "15.1_x64" << current << "mismatch";
    }
    void writtenWhole()
    {
        if (!canUseLoopDevices())
            QSKIP("needs root and loop devices");
        QFETCH(QString, version);
        QFETCH(QString, folder);
        QFETCH(QString, ends);
        const QString number = version.section(QLatin1Char('_'), 0, 0);
        publish(folder, number,
                ends == QLatin1String("mismatch") ? sha("another image") : sha(xz_));
        auto srv = serveCatalogueMirror(root_.path(), conf_.path());
        QVERIFY2(srv->started(), qPrintable(srv->error()));

        FatLoopDisk disk(16);
        QVERIFY2(disk.ok(), qPrintable(disk.error));
        const QByteArray before = sha(testfiles::read(disk.imagePath()));
        int asked = 0;
        WriteImageDialog::setAnswerer([&](WriteImageDialog &d) {
            ++asked;
            (ends == QLatin1String("cancelled") ? d.cancelButton() : d.writeButton())->click();
            return d.result();
        });
        systest::MessageRecorder shown;
        ostrakin w;
        QVERIFY(waitUntilReady(w));
        selectText(w.ui().distroselect, QStringLiteral("FreeBSD"));
        selectText(w.ui().dverselect, version);
        QVERIFY2(chooseWholeStickEntry(w, disk.device), "the stick is not listed whole");
        QTest::mouseClick(w.ui().okbutton, Qt::LeftButton);

        QVERIFY2(shown.shown.isEmpty(), qPrintable(shown.titles().join(',')));
        QCOMPARE(asked, ends == QLatin1String("mismatch") ? 0 : 1);
        // Cancelled: back to the choices, as before OK.
        QCOMPARE(w.ui().firstlayer->isVisibleTo(&w), ends == QLatin1String("cancelled"));
        QCOMPARE(w.ui().thirdlayer->isVisibleTo(&w), ends != QLatin1String("cancelled"));
        if (ends == QLatin1String("cancelled"))
            QCOMPARE(w.ui().sdesc1->text(), QStringLiteral("1. Downloading Files"));
        const QString page = w.ui().rebootmsgtext->toPlainText();
        const QString image =
            QStringLiteral("FreeBSD-%1-RELEASE-amd64-memstick.img.xz").arg(number);
        // The image came from the folder that the list named it in, and
        // leaves nothing behind.
        QVERIFY2(srv->requestedPaths().contains(folder + image),
                 qPrintable(srv->requestedPaths().join(' ')));
        QVERIFY(!w.engine().scratchDir.isEmpty() && !QFileInfo::exists(w.engine().scratchDir));
        disk.detach();
        if (ends != QLatin1String("written")) {
            if (ends == QLatin1String("mismatch")) {
                QVERIFY2(page.contains("does not match its published checksum") &&
                             page.contains(image) && page.contains("Nothing was written."),
                         qPrintable(page));
                QVERIFY(!w.ui().frebootbutton->isVisibleTo(&w));
            }
            QCOMPARE(sha(testfiles::read(disk.imagePath())), before);
            return;
        }
        QVERIFY2(page.contains("Checked: the stick holds the image exactly.") &&
                     page.contains("The image matches the checksum published by 127.0.0.1. It "
                                   "was not verified against a signing key."),
                 qPrintable(page));
        QVERIFY(testfiles::read(disk.imagePath(), image_.size()) == image_);
    }
};

QTEST_MAIN(CatalogueImageTest)
#include "test_catalogueimage.moc"
