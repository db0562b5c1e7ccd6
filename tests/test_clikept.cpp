// ctest: RESOURCE_LOCK loop
// The command line's forms for images kept whole on a stick, run as a
// script runs them: two images kept beside a user's file are listed, one is
// removed and the other stays with its file and menu entry; an image no
// live system starts from a file is refused with status 3 and nothing
// written; a removal nobody could be asked about, or of a name the stick
// does not keep, changes nothing.

#include "install/loopbackmenu.h"
#include "support/clirun.h"
#include "support/fatloopdisk.h"
#include "support/liveimages.h"
#include "support/testfiles.h"
#include "support/treesnapshot.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

using Ran = CliRun;

// The program run with its listing record at listed.
Ran run(const QStringList &arguments, const QString &listed)
{
    return runOstrakin(arguments, {{QStringLiteral("OSTRAKIN_LISTED"), listed}});
}

QList<QJsonObject> eventsOf(const Ran &r, const QString &kind)
{
    QList<QJsonObject> found;
    for (const QJsonObject &e : r.events)
        if (e.value(QLatin1String("event")).toString() == kind)
            found << e;
    return found;
}

namespace
{

// Unmounts and mounts the stick again, so that what the program wrote
// through the device is what the test reads.
bool remount(FatLoopDisk &disk, QString *mounted, const QString &node)
{
    if (!disk.unmount(*mounted))
        return false;
    *mounted = disk.mount(node);
    return !mounted->isEmpty();
}

// The stick's partition mounted, with the user's own file on it; empty
// when either fails.
QString mountWithUsersFile(FatLoopDisk &disk, const QByteArray &mine)
{
    if (!disk.ok())
        return {};
    const QString mounted = disk.mount(disk.partition(1));
    if (!mounted.isEmpty())
        testfiles::write(mounted + QStringLiteral("/mine.txt"), mine);
    return mounted;
}

QString resultOf(const Ran &r)
{
    const QList<QJsonObject> results = eventsOf(r, QStringLiteral("result"));
    return results.isEmpty() ? QString() : results.last().value("ending").toString();
}

} // namespace

class CliKeptTest : public QObject
{
    Q_OBJECT
    QTemporaryDir dir_;
    QString listed() const { return dir_.filePath(QStringLiteral("listed.json")); }

private slots:
    void keptListedAndOneRemoved()
    {
        if (!canUseLoopDevices())
            QSKIP("needs root and loop devices");
        QString error;
        const QString alpha = dir_.filePath(QStringLiteral("alpha.iso"));
        const QString beta = dir_.filePath(QStringLiteral("beta.iso"));
        QVERIFY2(liveimages::makeGrubOnlyIso(alpha, QStringLiteral("ALPHA"), &error),
                 qPrintable(error));
        QVERIFY2(liveimages::makeGrubOnlyIso(beta, QStringLiteral("BETA"), &error),
                 qPrintable(error));
        FatLoopDisk disk(200);
        const QByteArray mine("the user's own notes\n");
        QString mounted = mountWithUsersFile(disk, mine);
        QVERIFY2(!mounted.isEmpty(), qPrintable(disk.error));
        const QString node = disk.partition(1);

        for (const QString &iso : {alpha, beta}) {
            const Ran r =
                run({"install", "--iso", iso, "--keep-whole", "--drive", node, "--yes", "--json"},
                    listed());
            QVERIFY2(r.status == 0, r.all().constData());
            QCOMPARE(resultOf(r), QStringLiteral("done"));
            QVERIFY(remount(disk, &mounted, node));
        }

        Ran r = run({"list", "--images", node, "--json"}, listed());
        QVERIFY2(r.status == 0, r.all().constData());
        QList<QJsonObject> shown = eventsOf(r, QStringLiteral("images"));
        QCOMPARE(shown.size(), 1);
        const QJsonArray both = shown.first().value("images").toArray();
        QCOMPARE(both.size(), 2);
        const QStringList isos{alpha, beta};
        for (int i = 0; i < 2; ++i) {
            const QJsonObject image = both.at(i).toObject();
            QCOMPARE(image.value("file").toString(), QFileInfo(isos.at(i)).fileName());
            QCOMPARE(image.value("bytes").toInteger(), QFileInfo(isos.at(i)).size());
            QCOMPARE(image.value("name").toString(), QStringLiteral("Try or Install Testlive"));
        }
        QVERIFY(shown.first().value("freeBytes").toInteger() > 0);
        // The plain form: a line per image, then the free space.
        r = run({"list", "--images", node}, listed());
        QVERIFY2(r.status == 0, r.all().constData());

        // Nothing changes while nobody answers, or when the name is not kept
        // (or names two images).
        const TreeSnapshot before = TreeSnapshot::take(mounted);
        struct Unchanged {
            QStringList arguments;
            int status;
            QByteArray told;
        };
        const QList<Unchanged> untouched{
            {{"remove-image", "alpha.iso", "--drive", node}, 4, "answered with its default"},
            {{"remove-image", "gamma.iso", "--drive", node, "--yes"}, 1, "alpha.iso"},
            {{"remove-image", "Try or Install Testlive", "--drive", node, "--yes"},
             1,
             "name one by its file"},
        };
        for (const Unchanged &u : untouched) {
            r = run(u.arguments, listed());
            QVERIFY2(r.status == u.status, r.all().constData());
            QVERIFY2(r.all().contains(u.told), r.all().constData());
        }
        QVERIFY(remount(disk, &mounted, node));
        QCOMPARE(before.differences(TreeSnapshot::take(mounted)), QString());

        r = run({"remove-image", "alpha.iso", "--drive", node, "--yes", "--json"}, listed());
        QVERIFY2(r.status == 0, r.all().constData());
        QCOMPARE(resultOf(r), QStringLiteral("done"));
        QVERIFY(remount(disk, &mounted, node));

        const QString images = mounted + u'/' + QLatin1String(loopbackmenu::imagesFolder);
        QVERIFY(!QFileInfo::exists(images + QStringLiteral("/alpha.iso")));
        QCOMPARE(testfiles::read(images + QStringLiteral("/beta.iso")), testfiles::read(beta));
        const QByteArray menu =
            testfiles::read(mounted + u'/' + QLatin1String(loopbackmenu::menuFile));
        QVERIFY2(!menu.contains("alpha.iso"), menu.constData());
        QVERIFY2(menu.contains("/ostrakin/images/beta.iso"), menu.constData());
        QCOMPARE(testfiles::read(mounted + QStringLiteral("/mine.txt")), mine);

        r = run({"list", "--images", node, "--json"}, listed());
        QVERIFY2(r.status == 0, r.all().constData());
        shown = eventsOf(r, QStringLiteral("images"));
        QCOMPARE(shown.size(), 1);
        const QJsonArray left = shown.first().value("images").toArray();
        QCOMPARE(left.size(), 1);
        QCOMPARE(left.first().toObject().value("file").toString(), QStringLiteral("beta.iso"));
        QVERIFY(disk.unmount(mounted));
    }

    // Refused by a check before the copy: status 3, the reason in the JSON
    // result, and the stick as it was.
    void refusedWithNothingWritten_data()
    {
        QTest::addColumn<QString>("image");
        QTest::addColumn<QString>("told");
        QTest::newRow("no live system") << "isolinux"
                                        << "no live system";
        QTest::newRow("4 GiB") << "huge"
                               << "4 GiB";
    }
    void refusedWithNothingWritten()
    {
        if (!canUseLoopDevices())
            QSKIP("needs root and loop devices");
        QFETCH(QString, image);
        QFETCH(QString, told);
        const QString iso = dir_.filePath(image + QStringLiteral(".iso"));
        if (image == QLatin1String("huge")) {
            // Sparse: never read.
            QFile f(iso);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.resize(qint64(1) << 32));
        } else {
            // Booted from a CD by its label: it cannot find itself in a file.
            QString error;
            QVERIFY2(liveimages::makeIsolinuxIso(iso, QStringLiteral("PLAIN"), &error),
                     qPrintable(error));
        }
        FatLoopDisk disk(64);
        QString mounted = mountWithUsersFile(disk, "mine\n");
        QVERIFY2(!mounted.isEmpty(), qPrintable(disk.error));
        const QString node = disk.partition(1);
        const TreeSnapshot before = TreeSnapshot::take(mounted);

        const Ran r =
            run({"install", "--iso", iso, "--keep-whole", "--drive", node, "--yes", "--json"},
                listed());
        QVERIFY2(r.status == 3, r.all().constData());
        QCOMPARE(resultOf(r), QStringLiteral("refused"));
        const QString reason =
            eventsOf(r, QStringLiteral("result")).last().value("reason").toString();
        QVERIFY2(reason.contains(told), qPrintable(reason));
        QVERIFY(remount(disk, &mounted, node));
        QCOMPARE(before.differences(TreeSnapshot::take(mounted)), QString());
        QVERIFY(disk.unmount(mounted));
    }

    // Forms that do not go together are a wrong command line, told before
    // any disk is looked at.
    void wrongFormsAreUsage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        const QString f = QStringLiteral("/nonexistent.iso");
        const QString n = QStringLiteral("/dev/nonexistent1");
        QTest::newRow("floppy") << QStringList{"install",      "--floppy", f,
                                               "--keep-whole", "--drive",  n};
        QTest::newRow("hard disk")
            << QStringList{"install", "--iso", f, "--keep-whole", "--hard-disk"};
        QTest::newRow("keep changes") << QStringList{
            "install", "--iso", f, "--keep-whole", "--drive", n, "--keep-changes", "1G"};
        QTest::newRow("write") << QStringList{"write", f, n, "--keep-whole"};
        QTest::newRow("no name") << QStringList{"remove-image", "--drive", n};
        QTest::newRow("no drive") << QStringList{"remove-image", "a.iso"};
        QTest::newRow("images elsewhere") << QStringList{"uninstall", "--images", n};
    }
    void wrongFormsAreUsage()
    {
        QFETCH(QStringList, arguments);
        const Ran r = run(arguments, listed());
        QVERIFY2(r.status == 2, r.all().constData());
        QVERIFY2(r.err.contains("Try \"ostrakin --help\"."), r.all().constData());
    }
};

QTEST_GUILESS_MAIN(CliKeptTest)
#include "test_clikept.moc"
