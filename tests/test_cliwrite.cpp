// ctest: RESOURCE_LOCK loop
// The command line run as a script runs it: an image written whole over a
// loop stick with JSON lines for each step and the result, and the exit
// statuses of a wrong command line and of a refused disk.

#include "support/fatloopdisk.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace
{
struct Ran {
    int status = -1;
    QList<QJsonObject> events;
    QByteArray err;
};

// An image with no file system a probe would refuse: bytes in a pattern.
QByteArray patterned(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 7919) >> 3);
    return bytes;
}

Ran ostrakin(const QStringList &arguments)
{
    QProcess p;
    p.setProgram(QStringLiteral(OSTRAKIN_BINARY));
    p.setArguments(arguments);
    p.setStandardInputFile(QProcess::nullDevice());
    // A listing of the machine's own (another run's) is not this test's.
    static QTemporaryDir listing;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("OSTRAKIN_LISTED"), listing.filePath(QStringLiteral("listed.json")));
    p.setProcessEnvironment(env);
    p.start();
    p.waitForFinished(120000);
    Ran r;
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.err = p.readAllStandardError();
    for (const QByteArray &line : p.readAllStandardOutput().split('\n'))
        if (!line.isEmpty())
            r.events << QJsonDocument::fromJson(line).object();
    return r;
}

QStringList kinds(const Ran &r)
{
    QStringList k;
    for (const QJsonObject &e : r.events)
        k << e.value("event").toString() + u' ' + e.value("step").toString() + u' ' +
                 e.value("state").toString() + e.value("ending").toString();
    return k;
}
} // namespace

class CliWriteTest : public QObject
{
    Q_OBJECT
private slots:
    // As published: a raw image, and one packed with xz that the write
    // unpacks on the way.
    void writesAndChecksWithJsonLines_data()
    {
        QTest::addColumn<bool>("packed");
        QTest::newRow("image.raw") << false;
        QTest::newRow("image.raw.xz") << true;
    }
    void writesAndChecksWithJsonLines()
    {
        QFETCH(bool, packed);
        QTemporaryDir dir;
        QString image = dir.filePath("image.raw");
        QFile f(image);
        QVERIFY(f.open(QIODevice::WriteOnly));
        const QByteArray bytes = patterned(3 << 20);
        f.write(bytes);
        f.close();
        if (packed) {
            QCOMPARE(QProcess::execute(QStringLiteral("xz"), {QStringLiteral("-T1"), image}), 0);
            image += QStringLiteral(".xz");
            QVERIFY(QFile::exists(image));
        }
        FatLoopDisk disk(16);
        QVERIFY2(disk.ok(), qPrintable(disk.error));

        const Ran r = ostrakin({"write", image, disk.device, "--yes", "--json"});
        QVERIFY2(r.status == 0, r.err.constData());
        QCOMPARE(kinds(r),
                 (QStringList{"plan  ", "question  ", "step write started", "step write done",
                              "step check started", "step check done", "result  done"}));
        // --yes answered the erase, which named the disk first.
        QCOMPARE(r.events.at(1).value("key").toString(), QStringLiteral("erase"));
        QCOMPARE(r.events.at(1).value("answer").toString(), QStringLiteral("yes"));
        QVERIFY(r.err.contains(QStringLiteral("Erasing %1").arg(disk.device).toUtf8()));
        QFile stick(disk.device);
        QVERIFY(stick.open(QIODevice::ReadOnly));
        QCOMPARE(stick.read(bytes.size()), bytes);
    }

    // Without --yes and with nobody at the terminal, the erase is answered
    // with its default (No): nothing is written, status 4.
    void noAnswerStopsBeforeTheWrite()
    {
        QTemporaryDir dir;
        const QString image = dir.filePath("image.raw");
        QFile f(image);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(patterned(1 << 20));
        f.close();
        FatLoopDisk disk(16);
        QVERIFY2(disk.ok(), qPrintable(disk.error));
        QFile stick(disk.device);
        QVERIFY(stick.open(QIODevice::ReadOnly));
        const QByteArray before = stick.read(1 << 20);
        stick.close();

        const Ran r = ostrakin({"write", image, disk.device, "--json"});
        QVERIFY2(r.status == 4, r.err.constData());
        QVERIFY(stick.open(QIODevice::ReadOnly));
        QCOMPARE(stick.read(1 << 20), before);
    }

    void statusOfEachRefusal_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::newRow("no target") << QStringList{"install", "--iso", "x.iso"} << 2;
        QTest::newRow("two sources")
            << QStringList{"install", "--iso", "x.iso", "--floppy", "y.img", "--hard-disk"} << 2;
        QTest::newRow("unknown option") << QStringList{"list", "--colour"} << 2;
        QTest::newRow("disk not there")
            << QStringList{"write", "x.img", "/dev/ostrakin-none", "--yes"} << 3;
    }
    void statusOfEachRefusal()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QCOMPARE(ostrakin(arguments).status, status);
    }
};

QTEST_GUILESS_MAIN(CliWriteTest)
#include "test_cliwrite.moc"
