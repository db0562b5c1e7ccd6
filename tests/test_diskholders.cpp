// Who else uses a stick, as the checks before an erasing write see it: a
// program with the disk or a partition open (read-write or read-only, by
// its own node or another one of the same device), a mount in another
// namespace, an exclusive open, or nobody. Each holder is a process of its
// own, not a child of the test (a tool the program runs itself is its own
// doing). The drive list, Prepare's check and the whole-stick write each
// refuse while it holds the stick, naming the program and its pid.

#include "install/imagewrite.h"
#include "install/prepare.h"
#include "support/fatloopdisk.h"
#include "support/namespacemount.h"
#include "support/runtool.h"
#include "support/standin_tools.h"
#include "system/diskidentity.h"
#include "system/diskuse.h"
#include "system/mounttable.h"
#include "system/openfiles.h"
#include "window/wholesticklist.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QtTest>

#include <csignal>
#include <memory>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace
{

QByteArray digest(const QString &path)
{
    QFile f(path);
    QCryptographicHash h(QCryptographicHash::Sha256);
    return f.open(QIODevice::ReadOnly) && h.addData(&f) ? h.result().toHex() : QByteArray();
}

// A program called "vmholder" that opens node with flags ("rdwr", "rdonly",
// "excl") and keeps it open; it leaves its starter at once, so that it is
// nobody's child here. Ended by its pid when the object goes.
class Holder
{
public:
    Holder(const QString &node, const QString &flags)
    {
        QFile::link(QStringLiteral("/usr/bin/python3"), dir_.filePath(QStringLiteral("vmholder")));
        const QString script =
            QStringLiteral("import os, sys, time\n"
                           "flags = {'rdwr': os.O_RDWR, 'rdonly': os.O_RDONLY,\n"
                           "         'excl': os.O_RDONLY | os.O_EXCL}[sys.argv[2]]\n"
                           "r, w = os.pipe()\n"
                           "if os.fork():\n"
                           "    os.close(w)\n"
                           "    print(os.read(r, 100).decode(), flush=True)\n"
                           "    os._exit(0)\n"
                           "os.setsid()\n"
                           "fd = os.open(sys.argv[1], flags)\n"
                           "os.write(w, str(os.getpid()).encode())\n"
                           "os.close(w)\n"
                           "for n in (0, 1, 2):\n"
                           "    os.close(n)\n"
                           "time.sleep(3600)\n");
        QProcess starter;
        starter.start(dir_.filePath(QStringLiteral("vmholder")),
                      {QStringLiteral("-c"), script, node, flags});
        starter.waitForFinished(20000);
        pid = starter.readAllStandardOutput().trimmed().toInt();
        if (pid <= 0)
            error = QStringLiteral("the holder did not start: ") +
                    QString::fromLocal8Bit(starter.readAllStandardError());
    }
    ~Holder()
    {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            // Gone once its open files are.
            QTest::qWaitFor([&] { return !QFile::exists(QStringLiteral("/proc/%1").arg(pid)); },
                            5000);
        }
    }
    int pid = 0;
    QString error;

private:
    QTemporaryDir dir_;
};

// A block node of its own in a folder of the test, for the same device as node.
QString sameDeviceElsewhere(const QString &node, const QString &folder)
{
    struct stat st {
    };
    if (::stat(QFile::encodeName(node).constData(), &st) != 0)
        return {};
    const QString path = folder + QStringLiteral("/stick-by-another-name");
    if (::mknod(QFile::encodeName(path).constData(), S_IFBLK | 0600, st.st_rdev) != 0)
        return {};
    return path;
}

imagewrite::Tools writeTools()
{
    return {systest::realTool(QStringLiteral("umount")),
            systest::realTool(QStringLiteral("partx"))};
}

} // namespace

class DiskHoldersTest : public QObject
{
    Q_OBJECT
    QTemporaryDir work_;

private slots:
    void initTestCase() { qputenv("BLKID_FILE", "/dev/null"); }

    void parentOfStatLine_data()
    {
        QTest::addColumn<QByteArray>("stat");
        QTest::addColumn<int>("parent");
        QTest::newRow("plain") << QByteArray("4242 (qemu-system-x86) S 17 4242 4242 0 -1") << 17;
        QTest::newRow("a name with spaces and parentheses")
            << QByteArray("99 (a) b (c)) R 1234 99 99 0 -1") << 1234;
        QTest::newRow("cut short") << QByteArray("99 (x") << -1;
        QTest::newRow("empty") << QByteArray() << -1;
    }
    void parentOfStatLine()
    {
        QFETCH(QByteArray, stat);
        QFETCH(int, parent);
        QCOMPARE(openfiles::parseParent(stat), parent);
    }

    // The holders, for the drive list, Prepare's check and the whole-stick write.
    void holdersRefused_data()
    {
        QTest::addColumn<QString>("holder");
        QTest::addColumn<QString>("told");
        QTest::newRow("read-write on the whole disk, as a virtual machine")
            << "rdwr-disk"
            << "is open in the program vmholder (pid %1)";
        QTest::newRow("read-only on a partition") << "rdonly-partition"
                                                  << "is open in the program vmholder (pid %1)";
        QTest::newRow("read-write through a node of another name")
            << "rdwr-othername"
            << "is open in the program vmholder (pid %1)";
        QTest::newRow("a mount in another namespace") << "namespace"
                                                      << "in another mount namespace";
        QTest::newRow("an exclusive open of a partition")
            << "excl-partition"
            << "is open in the program vmholder (pid %1)";
        QTest::newRow("nobody") << "none"
                                << "";
    }
    void holdersRefused()
    {
        if (!canUseLoopDevices())
            QSKIP("needs root and loop devices");
        QFETCH(QString, holder);
        QFETCH(QString, told);
        FatLoopDisk disk(48, QStringLiteral("label: dos\nstart=2048, type=83\n"), {});
        QVERIFY2(disk.ok(), qPrintable(disk.error));
        QVERIFY2(disk.format(1, QStringLiteral("ext4"), {QStringLiteral("-q")}),
                 qPrintable(disk.error));
        QTemporaryDir nodes;
        std::unique_ptr<Holder> program;
        std::unique_ptr<NamespaceMount> elsewhere;
        if (holder == QLatin1String("rdwr-disk"))
            program = std::make_unique<Holder>(disk.device, QStringLiteral("rdwr"));
        else if (holder == QLatin1String("rdonly-partition"))
            program = std::make_unique<Holder>(disk.partition(1), QStringLiteral("rdonly"));
        else if (holder == QLatin1String("rdwr-othername")) {
            const QString other = sameDeviceElsewhere(disk.device, nodes.path());
            QVERIFY(!other.isEmpty());
            program = std::make_unique<Holder>(other, QStringLiteral("rdwr"));
        } else if (holder == QLatin1String("excl-partition"))
            program = std::make_unique<Holder>(disk.partition(1), QStringLiteral("excl"));
        else if (holder == QLatin1String("namespace")) {
            elsewhere = std::make_unique<NamespaceMount>(disk.partition(1));
            QVERIFY2(elsewhere->ok(), qPrintable(elsewhere->error));
        }
        if (program)
            QVERIFY2(program->error.isEmpty(), qPrintable(program->error));
        if (told.contains(QLatin1String("%1")))
            told = told.arg(program->pid);
        const bool free = told.isEmpty();

        // The lists that offer the disk to be erased: Prepare's and Whole stick's.
        const QString table = mounttable::read();
        QCOMPARE(prepare::mayOffer(disk.device, table, diskuse::snapshot()), free);
        bool listed = false;
        for (const wholesticklist::Entry &e :
             wholesticklist::wholeSticks(systest::realTool(QStringLiteral("fdisk"))))
            listed = listed || e.disk == disk.device;
        QCOMPARE(listed, free);

        // The check right before erasing, with the disk held by this program.
        const QString blkid = systest::realTool(QStringLiteral("blkid"));
        const prepare::Facts facts =
            prepare::gather(disk.device, {blkid, true}, mounttable::read());
        {
            const diskidentity::Pin pin(disk.device);
            QVERIFY(pin.isOpen());
            const QString why = prepare::recheck(facts, pin, blkid);
            QVERIFY2(free ? why.isEmpty() : why.contains(told), qPrintable(why));
        }

        // The whole-stick write itself, also when the list and the check
        // were passed before the holder came.
        const QString raw = work_.filePath(QStringLiteral("image.img"));
        QFile image(raw);
        QVERIFY(image.open(QIODevice::WriteOnly));
        QByteArray bytes(4 << 20, '\0');
        bytes[510] = char(0x55);
        bytes[511] = char(0xaa);
        bytes.replace(1 << 20, 7, "written");
        image.write(bytes);
        image.close();
        imagewrite::Target target;
        target.disk = disk.device;
        target.bytes = facts.identity.bytes;
        const QByteArray before = digest(disk.imagePath());
        imagewrite::Progress progress;
        const imagewrite::Result r = imagewrite::write(raw, target, writeTools(), {}, &progress);
        if (free) {
            QVERIFY2(r.outcome && r.checked, qPrintable(r.outcome.reason));
            return;
        }
        QVERIFY(!r.outcome);
        QVERIFY(!r.touched);
        QVERIFY2(r.outcome.reason.contains(QStringLiteral("Nothing was written")),
                 qPrintable(r.outcome.reason));
        if (program && holder != QLatin1String("excl-partition"))
            QVERIFY2(r.outcome.reason.contains(told), qPrintable(r.outcome.reason));
        program.reset();
        elsewhere.reset();
        disk.detach();
        QCOMPARE(digest(disk.imagePath()), before);
    }
};

QTEST_MAIN(DiskHoldersTest)
#include "test_diskholders.moc"
