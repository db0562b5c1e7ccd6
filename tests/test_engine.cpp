// ctest: RESOURCE_LOCK loop
// The engine on its own, as the command line uses it: no window, no GUI
// application, a Run in and a Reporter out. It installs onto a real FAT stick
// and asks its questions of the reporter, with nothing written after a no.

#include "engine/engine.h"
#include "engine/reporter.h"
#include "support/fatloopdisk.h"
#include "support/standin_tools.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QtTest>

namespace
{

const QString diDir =
    QStringLiteral("/usr/lib/debian-installer/images/12/amd64/text/debian-installer/amd64/");

// What the engine told, in order, one line an event; questions are
// answered with `answer`.
struct Recorder : engine::Reporter {
    QStringList events;
    QList<engine::Question> questions;
    bool answer = false;
    engine::Ending ending = engine::Ending::Failed;
    QString text;
    int progressed = 0;

    void planned(const QList<engine::Step> &steps) override
    {
        QStringList keys;
        for (engine::Step s : steps)
            keys << engine::stepKey(s);
        events << QStringLiteral("planned ") + keys.join(u',');
    }
    void stepStarted(engine::Step s) override { events << u"start "_qs + engine::stepKey(s); }
    void stepDone(engine::Step s) override { events << u"done "_qs + engine::stepKey(s); }
    void stepFailed(engine::Step s, const Outcome &why) override
    {
        events << u"failed "_qs + engine::stepKey(s) + u": "_qs + why.reason;
    }
    void progress(const engine::Progress &) override { ++progressed; }
    bool ask(const engine::Question &q) override
    {
        questions << q;
        events << u"asked "_qs + q.key;
        return answer;
    }
    void note(const QString &line) override { events << u"note "_qs + line; }
    void finished(engine::Ending e, const Outcome &, const QString &t) override
    {
        ending = e;
        text = t;
        events << QStringLiteral("finished");
    }
};

QByteArray readAll(const QString &path, qint64 max = -1)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return max < 0 ? f.readAll() : f.read(max);
}

} // namespace

class EngineTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!canUseLoopDevices())
            QSKIP("needs root and loop devices");
        // The command line's engine runs in a plain core application.
        QVERIFY(!qobject_cast<QGuiApplication *>(QCoreApplication::instance()));
    }

    void installsOntoStickAndTellsItsReporter()
    {
        FatLoopDisk disk(96, FatLoopDisk::stickScript(FatLoopDisk::Table::Mbr), {1});
        QVERIFY2(disk.ok(), qPrintable(disk.error));
        const QString node = disk.partition(1);
        const QString mounted = disk.mount(node);
        QVERIFY2(!mounted.isEmpty(), qPrintable(disk.error));

        systest::MessageRecorder shown;
        Recorder told;
        engine::Engine e;
        e.tools = engine::locateTools();
        e.report.setReporter(&told);
        engine::Run run;
        run.source.kind = engine::Source::Kind::Kernel;
        run.source.kernel = diDir + QStringLiteral("linux");
        run.source.initrd = diDir + QStringLiteral("initrd.gz");
        run.source.options = QStringLiteral("console=ttyS0");
        run.target.node = node;
        e.runinst(run);

        QVERIFY2(shown.shown.isEmpty(), qPrintable(shown.titles().join(u',')));
        QCOMPARE(e.lastEnding, engine::Ending::Done);
        QCOMPARE(told.ending, engine::Ending::Done);
        QVERIFY2(told.text.startsWith(QLatin1String("After rebooting, select the USB boot")),
                 qPrintable(told.text));
        // Every planned step started and ended, in order, and nothing was asked.
        QCOMPARE(told.events.first(), QStringLiteral("planned copy,bootloader,stickcheck"));
        QCOMPARE(told.events.filter(QStringLiteral("start ")),
                 (QStringList{"start copy", "start bootloader", "start stickcheck"}));
        QCOMPARE(told.events.filter(QStringLiteral("done ")),
                 (QStringList{"done copy", "done bootloader", "done stickcheck"}));
        QVERIFY(told.questions.isEmpty());
        QVERIFY(told.progressed > 0);
        QCOMPARE(told.events.last(), QStringLiteral("finished"));

        const QString root = mounted + u'/';
        QCOMPARE(readAll(root + QStringLiteral("syslinux.cfg")),
                 QByteArray("default ostrakin\nlabel ostrakin\n\tkernel /ozkkern\n"
                            "\tappend initrd=/ozkinit console=ttyS0\n"));
        QCOMPARE(readAll(root + QStringLiteral("ozkkern")),
                 readAll(diDir + QStringLiteral("linux")));
        QVERIFY(disk.unmount(mounted));
    }

    // An image written whole asks its reporter before the erase, naming the
    // disk; a no leaves every byte of the disk as it was.
    void wholeWriteAsksAndNoLeavesDisk()
    {
        FatLoopDisk stick(32, FatLoopDisk::stickScript(FatLoopDisk::Table::Mbr), {1});
        QVERIFY2(stick.ok(), qPrintable(stick.error));
        QTemporaryDir dir;
        const QString image = dir.filePath(QStringLiteral("disk.img"));
        {
            QFile f(image);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QByteArray mbr(512, '\0');
            mbr[510] = char(0x55);
            mbr[511] = char(0xaa);
            f.write(mbr + QByteArray(4 * 1024 * 1024 - 512, 'x'));
        }
        const QByteArray before = readAll(stick.device, 8 * 1024 * 1024);

        systest::MessageRecorder shown;
        Recorder told;
        told.answer = false;
        engine::Engine e;
        e.tools = engine::locateTools();
        e.report.setReporter(&told);
        engine::Run run;
        run.source.kind = engine::Source::Kind::WholeImage;
        run.source.file = image;
        run.target.node = stick.device;
        e.runinst(run);

        QVERIFY2(shown.shown.isEmpty(), qPrintable(shown.titles().join(u',')));
        QCOMPARE(told.questions.size(), 1);
        QCOMPARE(told.questions.first().key, QStringLiteral("erase"));
        QCOMPARE(told.questions.first().disk, stick.device);
        QVERIFY(!told.questions.first().defaultYes);
        QVERIFY(told.events.filter(QStringLiteral("start write")).isEmpty());
        QVERIFY(e.lastEnding != engine::Ending::Done);
        QCOMPARE(readAll(stick.device, 8 * 1024 * 1024), before);
    }
};

QTEST_GUILESS_MAIN(EngineTest)
#include "test_engine.moc"
