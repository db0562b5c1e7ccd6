// UUID, label and type of real FAT images through blkid, the way Ostrakin
// reads them where vol_id is gone; and the vol_id form through a stand-in.

#include "support/standin_tools.h"
#include "support/windowharness.h"
#include "system/volumeinfo.h"
#include "window/ostrakin.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The FAT and blank-image cases ask through one shared window set to use blkid. The last two call
// the volumeinfo functions directly with a tool of their own, so they leave the window's settings
// alone.
class VolumeInfoTest : public QObject
{
    Q_OBJECT
    systest::MessageRecorder messages_;
    ostrakin *window_ = nullptr;
    QTemporaryDir dir_;

    // mkfs.vfat -C does not overwrite an existing file, so each call needs a new name. The size is
    // 8192 blocks of 1024 bytes, or 8 MiB. A failure ends the whole run, as no case can go on
    // without its image.
    QString makeFat(const QString &name, const QStringList &options)
    {
        const QString image = dir_.path() + QLatin1Char('/') + name;
        QProcess p;
        p.start(systest::realTool(QStringLiteral("mkfs.vfat")),
                QStringList{QStringLiteral("-C")} + options +
                    QStringList{image, QStringLiteral("8192")});
        if (!p.waitForFinished(60000) || p.exitCode() != 0)
            qFatal("mkfs.vfat failed: %s", p.readAllStandardError().constData());
        return image;
    }

private slots:
    void initTestCase()
    {
        window_ = new ostrakin;
        waitUntilReady(*window_);
        // The tool is replaced only once the window is ready, and both fields must change
        // together: the flag tells the engine which command form to use.
        window_->engine().volidCommand = systest::realTool(QStringLiteral("blkid"));
        window_->engine().volidIsBlkid = true;
        // Without this check a missing blkid would go unnoticed in noFileSystem, which expects
        // empty answers anyway.
        QVERIFY(!window_->engine().volidCommand.isEmpty());
    }
    void cleanupTestCase() { delete window_; }

    // mkfs.vfat takes the volume ID as eight hex digits and blkid prints it in two halves, so
    // 0BADF00D comes back as 0BAD-F00D with its leading zero kept.
    void fatImageThroughBlkid_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("uuid");
        QTest::addColumn<QString>("label");
        QTest::newRow("with a label")
            << QStringList{"-i", "1234ABCD", "-n", "OSTRAKIN"} << "1234-ABCD"
            << "OSTRAKIN";
        QTest::newRow("without a label") << QStringList{"-i", "0BADF00D"} << "0BAD-F00D"
                                         << "";
        QTest::newRow("label with a space")
            << QStringList{"-i", "00C0FFEE", "-n", "MY STICK"} << "00C0-FFEE"
            << "MY STICK";
    }
    void fatImageThroughBlkid()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, uuid);
        QFETCH(QString, label);
        // The row's name becomes the file name, with underscores for spaces: "with a label" gives
        // with_a_label. This keeps the images apart.
        const QString image = makeFat(QString::fromLatin1(QTest::currentDataTag())
                                          .replace(QLatin1Char(' '), QLatin1Char('_')),
                                      options);
        QCOMPARE(window_->getfstype(image), QStringLiteral("vfat"));
        QCOMPARE(window_->getuuid(image), uuid);
        QCOMPARE(window_->getlabel(image), label);
        // The UUID is used even in the rows that also have a label.
        QCOMPARE(window_->getdevluid(image), QStringLiteral("UUID=") + uuid);
    }

    void noFileSystem()
    {
        const QString blank = dir_.path() + QStringLiteral("/blank.img");
        QFile f(blank);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(1 << 20, '\0'));
        // Closing flushes QFile's buffer, so blkid sees the full 1 MiB of zeros.
        f.close();
        QCOMPARE(window_->getfstype(blank), QString());
        QCOMPARE(window_->getuuid(blank), QString());
        QCOMPARE(window_->getlabel(blank), QString());
        QCOMPARE(window_->getdevluid(blank), QString());
    }

    void missingToolGivesNothing()
    {
        // An empty command stands for a tool that was not found. Each query must then give an
        // empty string.
        const locate::VolumeTool missing{QString(), true};
        QCOMPARE(volumeinfo::uuid(missing, QStringLiteral("/dev/null")), QString());
        QCOMPARE(volumeinfo::label(missing, QStringLiteral("/dev/null")), QString());
        QCOMPARE(volumeinfo::devluid(missing, QStringLiteral("/dev/null")), QString());
        QCOMPARE(volumeinfo::fsType(missing, QStringLiteral("/dev/null")), QString());
    }

    // vol_id's options and its line endings, through a stand-in that
    // answers like vol_id did: a label but no UUID.
    void volIdForm()
    {
        systest::StandInTools tools;
        // The answers carry a CR LF, leading spaces and a bare newline, so the results below are
        // right only if surrounding white space is trimmed. The script ignores the device name, so
        // /dev/sdz1 need not exist.
        tools.addScript(QStringLiteral("vol_id"),
                        QStringLiteral("case \"$1\" in\n"
                                       "  -t) printf 'vfat\\r\\n' ;;\n"
                                       "  -l) printf '  BOOTSTICK\\n' ;;\n"
                                       "  -u) printf '\\n' ;;\n"
                                       "esac\n"));
        const locate::VolumeTool volId{tools.binDir() + QStringLiteral("/vol_id"), false};
        QCOMPARE(volumeinfo::fsType(volId, QStringLiteral("/dev/sdz1")), QStringLiteral("vfat"));
        QCOMPARE(volumeinfo::uuid(volId, QStringLiteral("/dev/sdz1")), QString());
        // With the UUID empty, the identifier falls back to the label.
        QCOMPARE(volumeinfo::devluid(volId, QStringLiteral("/dev/sdz1")),
                 QStringLiteral("LABEL=BOOTSTICK"));
    }
};

QTEST_MAIN(VolumeInfoTest)
#include "test_volumeinfo.moc"
