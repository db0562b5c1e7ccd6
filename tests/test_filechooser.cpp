// Where the file chooser opens and what it offers first: the folder chosen
// from the relaunch's environment over a made-up password database and real
// folders, and the filters of each kind of file.

#include "window/filechooser.h"

#include <QDir>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

class FileChooserTest : public QObject
{
    Q_OBJECT

private slots:
    void startFolder_data()
    {
        // Users: 1000 alice (with Downloads), 1001 bob (none), 1002 carol
        // whose home is gone; root's own home is "root".
        QTest::addColumn<QString>("pkexecUid");
        QTest::addColumn<QString>("sudoUid");
        QTest::addColumn<QString>("folder");
        QTest::newRow("pkexec's user, with Downloads") << "1000"
                                                       << ""
                                                       << "alice/Downloads";
        QTest::newRow("pkexec's user, no Downloads") << "1001"
                                                     << ""
                                                     << "bob";
        QTest::newRow("sudo's user") << ""
                                     << "1001"
                                     << "bob";
        QTest::newRow("pkexec's user before sudo's") << "1001"
                                                     << "1000"
                                                     << "bob";
        QTest::newRow("home gone: sudo's next") << "1002"
                                                << "1000"
                                                << "alice/Downloads";
        QTest::newRow("no such user") << "4242"
                                      << ""
                                      << "root";
        QTest::newRow("not a number") << "alice"
                                      << ""
                                      << "root";
        QTest::newRow("run as root itself") << ""
                                            << ""
                                            << "root";
    }
    void startFolder()
    {
        QFETCH(QString, pkexecUid);
        QFETCH(QString, sudoUid);
        QFETCH(QString, folder);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("alice/Downloads")));
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("bob")));
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("root")));
        const auto home = [&](uid_t uid) -> QString {
            switch (uid) {
            case 1000:
                return dir.filePath(QStringLiteral("alice"));
            case 1001:
                return dir.filePath(QStringLiteral("bob"));
            case 1002:
                return dir.filePath(QStringLiteral("carol"));
            default:
                return {};
            }
        };
        QProcessEnvironment env;
        if (!pkexecUid.isEmpty())
            env.insert(QStringLiteral("PKEXEC_UID"), pkexecUid);
        if (!sudoUid.isEmpty())
            env.insert(QStringLiteral("SUDO_UID"), sudoUid);
        QCOMPARE(filechooser::startFolder(env, dir.filePath(QStringLiteral("root")), home),
                 dir.filePath(folder));
    }

    // The real password database: this process's own user.
    void homeFromPasswordDatabase()
    {
        const QString mine = filechooser::homeOf(::getuid());
        QVERIFY(!mine.isEmpty());
        QVERIFY(QFileInfo(mine).isAbsolute());
        QCOMPARE(filechooser::homeOf(uid_t(-2)), QString());
    }

    void filters_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("first"); // the first filter's name
        QTest::addColumn<QStringList>("match");
        QTest::addColumn<QStringList>("noMatch");
        using K = filechooser::Kind;
        QTest::newRow("ISO") << int(K::Iso) << "ISO images" << QStringList{"debian.iso", "X.ISO"}
                             << QStringList{"floppy.img", "notes.txt"};
        QTest::newRow("floppy") << int(K::Floppy) << "Floppy images"
                                << QStringList{"fd.img", "dos.ima", "boot.flp"}
                                << QStringList{"debian.iso"};
        QTest::newRow("kernel") << int(K::Kernel) << "Kernels"
                                << QStringList{"vmlinuz-6.1.0-18-amd64", "bzImage", "linux"}
                                << QStringList{"initrd.gz", "debian.iso"};
        QTest::newRow("initrd") << int(K::Initrd) << "Initial RAM disks"
                                << QStringList{"initrd.gz", "initramfs-linux.img", "initrd.img-6.1"}
                                << QStringList{"vmlinuz", "debian.iso"};
        QTest::newRow("boot configuration")
            << int(K::BootConfig) << "Boot configurations"
            << QStringList{"isolinux.cfg", "menu.lst"} << QStringList{"vmlinuz"};
        QTest::newRow("whole image")
            << int(K::WholeImage) << "Disk images"
            << QStringList{"disk.img.xz", "live.iso", "pi.raw.zst"} << QStringList{"notes.txt"};
        QTest::newRow("anything") << int(K::Any) << "All files" << QStringList{"anything"}
                                  << QStringList{};
    }
    void filters()
    {
        QFETCH(int, kind);
        QFETCH(QString, first);
        QFETCH(QStringList, match);
        QFETCH(QStringList, noMatch);
        const QStringList list = filechooser::filters(filechooser::Kind(kind));
        QVERIFY(!list.isEmpty());
        QVERIFY2(list.first().startsWith(first + QStringLiteral(" (")), qPrintable(list.first()));
        QCOMPARE(list.last(), QStringLiteral("All files (*)"));
        QCOMPARE(list.filter(QStringLiteral("All files")).size(), 1);
        // The patterns as the dialog reads them: words inside the brackets.
        static const QRegularExpression inBrackets(QStringLiteral("\\(([^)]*)\\)$"));
        const QStringList patterns =
            inBrackets.match(list.first()).captured(1).split(u' ', Qt::SkipEmptyParts);
        const auto matches = [&](const QString &name) {
            return std::any_of(patterns.begin(), patterns.end(), [&](const QString &p) {
                return QRegularExpression::fromWildcard(p, Qt::CaseSensitive)
                    .match(name)
                    .hasMatch();
            });
        };
        for (const QString &name : match)
            QVERIFY2(matches(name), qPrintable(name));
        for (const QString &name : noMatch)
            QVERIFY2(!matches(name), qPrintable(name));
    }
};

QTEST_MAIN(FileChooserTest)
#include "test_filechooser.moc"
