#include "install/efiboot.h"
#include "support/installsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// The UEFI loader files put on a stick, and a loader the image brought kept.
class EfiBootTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_sources;
    efiboot::LoaderFiles m_files;

    static void put(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray get(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

private slots:
    void initTestCase()
    {
        // A Fedora-style layout under a folder of the test's own.
        put(m_sources.path() + "/usr/share/syslinux/efi64/syslinux.efi", "EFI LOADER");
        put(m_sources.path() + "/usr/share/syslinux/efi64/ldlinux.e64", "LDLINUX E64");
        m_files = efiboot::findLoaderFiles(m_sources.path());
        QVERIFY(m_files.found());
        QCOMPARE(m_files.efiLoader, m_sources.path() + "/usr/share/syslinux/efi64/syslinux.efi");
    }

    void systemLoaderIsFound()
    {
        // The package is a dependency of Ostrakin; its files must be found.
        const efiboot::LoaderFiles f = efiboot::findLoaderFiles();
        QVERIFY2(f.found(), "syslinux-efi is not installed");
        QVERIFY(f.efiLoader.endsWith("efi64/syslinux.efi"));
        QVERIFY(f.ldlinux.endsWith("ldlinux.e64"));
    }

    void installs_data()
    {
        QTest::addColumn<QString>("existingDir"); // folder already on the stick, "" for none
        QTest::addColumn<QString>("expectedDir");
        QTest::newRow("empty stick") << ""
                                     << "EFI/BOOT";
        QTest::newRow("folder in other letter case is used") << "efi/boot"
                                                             << "efi/boot";
        QTest::newRow("EFI there, BOOT not") << "EFI"
                                             << "EFI/BOOT";
    }
    void installs()
    {
        QFETCH(QString, existingDir);
        QFETCH(QString, expectedDir);
        QTemporaryDir stick;
        const QString root = stick.path() + u'/';
        if (!existingDir.isEmpty())
            QVERIFY(QDir().mkpath(root + existingDir));
        efiboot::Result r{};
        const Outcome o = efiboot::install(root, "default ostrakin\n", m_files, &r);
        QVERIFY2(o.ok(), qPrintable(o.reason));
        QCOMPARE(int(r), int(efiboot::Result::Installed));
        const QString dir = root + expectedDir + u'/';
        QCOMPARE(get(dir + "BOOTX64.EFI"), QByteArray("EFI LOADER"));
        QCOMPARE(get(dir + "ldlinux.e64"), QByteArray("LDLINUX E64"));
        QCOMPARE(get(dir + "syslinux.cfg"), QByteArray("default ostrakin\n"));
        QCOMPARE(QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 1);
        QCOMPARE(QDir(dir).entryList(QDir::Files).size(), 3);
    }

    void imageLoaderIsKept()
    {
        QTemporaryDir stick;
        const QString root = stick.path() + u'/';
        put(root + "EFI/boot/bootx64.efi", "SHIM FROM THE IMAGE");
        put(root + "EFI/boot/grub.cfg", "menuentry x {}\n");
        efiboot::Result r{};
        QVERIFY(efiboot::install(root, "cfg\n", m_files, &r).ok());
        QCOMPARE(int(r), int(efiboot::Result::KeptImageLoader));
        QCOMPARE(get(root + "EFI/boot/bootx64.efi"), QByteArray("SHIM FROM THE IMAGE"));
        QCOMPARE(QDir(root + "EFI/boot").entryList(QDir::Files),
                 (QStringList{"bootx64.efi", "grub.cfg"}));
    }

    void earlierSyslinuxLoaderIsRefreshed()
    {
        QTemporaryDir stick;
        const QString root = stick.path() + u'/';
        put(root + "EFI/BOOT/BOOTX64.EFI", "EFI LOADER");
        put(root + "EFI/BOOT/syslinux.cfg", "old options\n");
        efiboot::Result r{};
        QVERIFY(efiboot::install(root, "new options\n", m_files, &r).ok());
        QCOMPARE(int(r), int(efiboot::Result::Installed));
        QCOMPARE(get(root + "EFI/BOOT/syslinux.cfg"), QByteArray("new options\n"));
    }

    // A stick whose EFI (or EFI/BOOT) leads elsewhere gets nothing written
    // there: the install fails and names the link.
    void linkedFolderGetsNothing_data()
    {
        QTest::addColumn<QString>("link");
        QTest::newRow("EFI") << "EFI";
        QTest::newRow("EFI/BOOT") << "EFI/BOOT";
        QTest::newRow("lower-case efi") << "efi";
    }
    void linkedFolderGetsNothing()
    {
        QFETCH(QString, link);
        QTemporaryDir stick, elsewhere;
        const QString root = stick.path() + u'/';
        put(elsewhere.filePath("keep.txt"), "the system's");
        QDir().mkpath(QFileInfo(root + link).path());
        QVERIFY(QFile::link(elsewhere.path(), root + link));
        const QMap<QString, QByteArray> outside = installtest::snapshotTree(elsewhere.path());
        const Outcome o = efiboot::install(root, "cfg\n", m_files);
        QVERIFY(!o.ok());
        QVERIFY2(o.reason.contains("link"), qPrintable(o.reason));
        QCOMPARE(installtest::snapshotTree(elsewhere.path()), outside);
    }

    // Over an earlier install, a journal sets the old files aside and a
    // roll-back leaves the stick as it was.
    void rollbackRestoresEarlierLoader()
    {
        QTemporaryDir stick;
        const QString root = stick.path() + u'/';
        QVERIFY(efiboot::install(root, "earlier\n", m_files).ok());
        const QMap<QString, QByteArray> before = installtest::snapshotTree(stick.path());
        rollback::Journal journal;
        QVERIFY(efiboot::install(root, "new\n", m_files, nullptr, &journal).ok());
        QCOMPARE(get(root + "EFI/BOOT/syslinux.cfg"), QByteArray("new\n"));
        QVERIFY(journal.undo().problems.isEmpty());
        QCOMPARE(installtest::snapshotTree(stick.path()), before);

        QTemporaryDir empty;
        QVERIFY(efiboot::install(empty.path() + u'/', "cfg\n", m_files, nullptr, &journal).ok());
        QVERIFY(journal.undo().problems.isEmpty());
        QVERIFY(QDir(empty.path()).isEmpty());
    }

    void missingLoaderIsTold()
    {
        QTemporaryDir stick;
        const Outcome o =
            efiboot::install(stick.path() + u'/', "cfg\n", efiboot::LoaderFiles(), nullptr);
        QVERIFY(!o.ok());
        QVERIFY(o.reason.contains("syslinux-efi"));
        QVERIFY(QDir(stick.path()).isEmpty());
    }
};

QTEST_MAIN(EfiBootTest)
#include "test_efiboot.moc"
