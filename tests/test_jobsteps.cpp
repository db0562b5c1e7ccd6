// The steps each kind of job lists, and how the run's report paces them.

#include "engine/report.h"
#include "engine/steps.h"

#include <QTest>

using engine::Run;
using engine::Source;
using engine::Step;
using engine::Target;

Q_DECLARE_METATYPE(Run)

namespace
{
// Tells what it was told, as text.
struct Recorder : engine::Reporter {
    QStringList events;
    int progressCount = 0;
    void planned(const QList<Step> &s) override
    {
        events << QStringLiteral("plan %1").arg(s.size());
    }
    void stepStarted(Step s) override { events << QStringLiteral("start ") + engine::stepKey(s); }
    void stepDone(Step s) override { events << QStringLiteral("done ") + engine::stepKey(s); }
    void stepFailed(Step s, const Outcome &o) override
    {
        events << QStringLiteral("failed %1: %2").arg(engine::stepKey(s), o.reason);
    }
    void progress(const engine::Progress &) override { ++progressCount; }
    bool ask(const engine::Question &q) override { return q.defaultYes; }
    void note(const QString &line) override { events << QStringLiteral("note ") + line; }
    void finished(engine::Ending, const Outcome &, const QString &) override {}
};

Run run(Source::Kind kind, Target::Kind target, const QString &distro = {},
        const QString &version = {})
{
    Run r;
    r.source.kind = kind;
    r.source.distro = distro;
    r.source.version = version;
    r.target.kind = target;
    return r;
}
} // namespace

class JobStepsTest : public QObject
{
    Q_OBJECT

private slots:
    void stepsOfEachJob_data()
    {
        QTest::addColumn<Run>("job");
        QTest::addColumn<QStringList>("steps");
        const auto stick = Target::Kind::Stick;
        const auto hdd = Target::Kind::HardDisk;
        QTest::newRow("catalogue to a stick")
            << run(Source::Kind::Catalogue, stick, "Debian", "13 Graphical_NetInstall_x64")
            << QStringList{"Downloading", "Copying files", "Installing the boot loader",
                           "Checking the stick"};
        QTest::newRow("catalogue to the hard disk")
            << run(Source::Kind::Catalogue, hdd, "Debian", "13 Graphical_NetInstall_x64")
            << QStringList{"Downloading", "Copying files", "Installing the boot loader"};
        QTest::newRow("ISO to a stick")
            << run(Source::Kind::Iso, stick)
            << QStringList{"Copying files", "Installing the boot loader", "Checking the stick"};
        QTest::newRow("floppy to the hard disk")
            << run(Source::Kind::Floppy, hdd)
            << QStringList{"Copying files", "Installing the boot loader"};
        QTest::newRow("kernel and initrd to a stick")
            << run(Source::Kind::Kernel, stick)
            << QStringList{"Copying files", "Installing the boot loader", "Checking the stick"};
        QTest::newRow("image written whole")
            << run(Source::Kind::WholeImage, stick) << QStringList{"Writing", "Checking"};
        // The catalogue's memstick image is downloaded, then written whole.
        QTest::newRow("catalogue image written whole")
            << run(Source::Kind::Catalogue, stick, "FreeBSD", "15.1_x64")
            << QStringList{"Downloading", "Writing", "Checking"};
    }

    void stepsOfEachJob()
    {
        QFETCH(Run, job);
        QFETCH(QStringList, steps);
        QStringList names;
        for (Step s : engine::stepsFor(job))
            names << engine::stepName(s);
        QCOMPARE(names, steps);
    }

    // A step begun ends the one before it; a step the job does not have is
    // not told; a failure ends the step under way and nothing after it.
    void reportFollowsTheSteps()
    {
        Recorder rec;
        engine::Report report(&rec);
        report.plan(engine::stepsFor(run(Source::Kind::Iso, Target::Kind::Stick)));
        report.begin(Step::Downloading);
        report.begin(Step::CopyingFiles);
        report.begin(Step::CopyingFiles);
        report.begin(Step::InstallingBootLoader);
        report.fail(Outcome::failure(QStringLiteral("x"), QStringLiteral("no space")));
        report.fail(Outcome::failure(QStringLiteral("x"), QStringLiteral("again")));
        QCOMPARE(rec.events, (QStringList{"plan 3", "start copy", "done copy", "start bootloader",
                                          "failed bootloader: no space"}));
    }

    // Progress is told at most about ten times a second and only when it
    // changed, but the last (all done) always; speed and time left follow.
    void progressIsPaced()
    {
        Recorder rec;
        engine::Report report(&rec);
        report.plan({Step::CopyingFiles});
        report.begin(Step::CopyingFiles);
        engine::Progress p;
        p.total = 1000;
        for (int i = 0; i < 1000; ++i) {
            p.bytes = i;
            report.progress(p);
        }
        QCOMPARE(rec.progressCount, 1);
        p.bytes = 1000;
        report.progress(p);
        report.progress(p);
        QCOMPARE(rec.progressCount, 2);

        engine::Meter meter;
        meter.restart();
        engine::Progress q;
        q.total = 10000;
        q.bytes = 0;
        meter.fill(q, 0);
        q.bytes = 2000;
        meter.fill(q, 2000);
        QCOMPARE(q.bytesPerSecond, 1000.0);
        QCOMPARE(q.secondsLeft, 8);
        // Files only: time left from the share done.
        engine::Meter byFiles;
        engine::Progress f;
        f.filesTotal = 4;
        f.files = 0;
        byFiles.fill(f, 0);
        f.files = 1;
        byFiles.fill(f, 3000);
        QCOMPARE(f.bytesPerSecond, 0.0);
        QCOMPARE(f.secondsLeft, 9);
    }
};

QTEST_GUILESS_MAIN(JobStepsTest)
#include "test_jobsteps.moc"
