// Finding tools through whereis: the parser on captured outputs, and
// locatecommand / the volume-tool choice against a stand-in whereis.

#include "support/standin_tools.h"
#include "support/windowharness.h"
#include "system/locate.h"
#include "system/runtimedeps.h"
#include "system/whereis.h"
#include "window/ostrakin.h"

#include <QFile>
#include <QRegularExpression>
#include <QtTest>

class LocateTest : public QObject
{
    Q_OBJECT

    static QString fixture(const QString &name)
    {
        // OSTRAKIN_TEST_DATA must be a string literal from the build, since it is joined to "/" at
        // compile time.
        QFile f(QStringLiteral(OSTRAKIN_TEST_DATA "/") + name);
        // QVERIFY returns without a value and so cannot be used in a function that returns a
        // string; qFatal ends the whole run instead.
        if (!f.open(QIODevice::ReadOnly))
            qFatal("missing fixture %s", qPrintable(name));
        // Latin-1 turns every byte into one character, and the file is opened without text
        // translation, so tabs and line ends reach the parser unchanged.
        return QString::fromLatin1(f.readAll());
    }

private slots:
    void parsesWhereisOutput_data()
    {
        // An empty "expected" means that the output names no program, even where it lists a manual
        // page.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("expected");
        QTest::newRow("sbin before manual page") << "whereis_fdisk_sbin_and_manpage.txt"
                                                 << "/sbin/fdisk";
        QTest::newRow("usr/sbin") << "whereis_fdisk_usr_sbin_and_manpage.txt"
                                  << "/usr/sbin/fdisk";
        QTest::newRow("tabs") << "whereis_gksu_tab_separated.txt"
                              << "/usr/bin/gksu";
        QTest::newRow("lib folder after bin") << "whereis_syslinux_bin_and_share.txt"
                                              << "/usr/bin/syslinux";
        QTest::newRow("name and colon only") << "whereis_vol_id_not_found.txt"
                                             << "";
        QTest::newRow("manual page only") << "whereis_kdesu_manpage_only.txt"
                                          << "";
    }
    void parsesWhereisOutput()
    {
        QFETCH(QString, file);
        QFETCH(QString, expected);
        // QString compares null and empty as equal, so the parser may return either for the rows
        // without a program.
        QCOMPARE(whereis::firstBinPath(fixture(file)), expected);
    }

    void locatecommandFindsOrWarnsOnce()
    {
        systest::StandInTools tools;
        tools.addScript(QStringLiteral("fdisk"), QStringLiteral("exit 0\n"));
        // The recorder has to exist before the window, so that warnings raised during start-up
        // land in it and can be cleared below.
        systest::MessageRecorder messages;
        ostrakin window;
        waitUntilReady(window);
        messages.shown.clear(); // whatever the constructor looked up

        QCOMPARE(window.locatecommand(QStringLiteral("fdisk"), QStringLiteral("either"),
                                      QStringLiteral("util-linux")),
                 tools.binDir() + QStringLiteral("/fdisk"));
        QVERIFY(messages.shown.isEmpty());

        QCOMPARE(window.locatecommand(QStringLiteral("syslinux"), QStringLiteral("USB Drive"),
                                      QStringLiteral("syslinux")),
                 QString());
        // The count is checked before first() is called, because first() must not be used on an
        // empty list.
        QCOMPARE(messages.shown.size(), 1);
        const messages::Message &m = messages.shown.first();
        QCOMPARE(m.icon, messages::Icon::Warning);
        QCOMPARE(m.title, QStringLiteral("syslinux not found"));
        // The second argument goes into the sentence about the install mode and the third between
        // the quotes, both word for word.
        QCOMPARE(
            m.text,
            QStringLiteral("syslinux not found. This is required for USB Drive install mode.\n"
                           "Install the \"syslinux\" package or your distribution's equivalent."));
        QCOMPARE(m.buttons, messages::Buttons::Ok);
        QVERIFY(!m.richText);
    }

    void volumeToolFallsBackToBlkid_data()
    {
        QTest::addColumn<bool>("haveVolId");
        QTest::addColumn<bool>("haveBlkid");
        QTest::addColumn<QString>("expectedTool");
        QTest::addColumn<bool>("expectBlkid");
        QTest::newRow("vol_id present") << true << true << "vol_id" << false;
        QTest::newRow("blkid in its place, silently") << false << true << "blkid" << true;
        // The flag is expected true even with no tool found: blkid is the last choice, and the
        // warning names it.
        QTest::newRow("neither") << false << false << "" << true;
    }
    void volumeToolFallsBackToBlkid()
    {
        QFETCH(bool, haveVolId);
        QFETCH(bool, haveBlkid);
        QFETCH(QString, expectedTool);
        QFETCH(bool, expectBlkid);

        systest::StandInTools tools;
        if (haveVolId)
            tools.addScript(QStringLiteral("vol_id"), QStringLiteral("exit 0\n"));
        if (haveBlkid)
            tools.linkReal(QStringLiteral("blkid"));
        systest::MessageRecorder messages;
        ostrakin window;
        waitUntilReady(window);
        messages.shown.clear();
        // The flag starts at the opposite of what is expected, so the call itself has to set it.
        // For "vol_id present" it starts true and must end false.
        window.engine().volidIsBlkid = !expectBlkid;

        const QString path = window.engine().locatevolumetool();
        QCOMPARE(window.engine().volidIsBlkid, expectBlkid);
        if (expectedTool.isEmpty()) {
            QCOMPARE(path, QString());
            // One warning only, about blkid; the missing vol_id is not reported on its own.
            QCOMPARE(messages.shown.size(), 1);
            QCOMPARE(messages.shown.first().title, QStringLiteral("blkid not found"));
            QCOMPARE(messages.shown.first().text,
                     QStringLiteral(
                         "blkid not found. This is required for either install mode.\n"
                         "Install the \"util-linux\" package or your distribution's equivalent."));
        } else {
            QCOMPARE(path, tools.binDir() + QLatin1Char('/') + expectedTool);
            QVERIFY(messages.shown.isEmpty());
        }
    }

    // Every tool the window looks up at start-up is in the table of tools,
    // and its warning names the package the table gives: a tool added
    // without its table line would name itself as the package.
    void everyToolLookedUpIsInTheTable()
    {
        systest::StandInTools tools(/*onlyStandIns=*/true);
        systest::MessageRecorder messages;
        ostrakin window;
        QVERIFY(waitUntilReady(window));
        // With no messages the loop below would check nothing and still pass.
        QVERIFY(!messages.shown.isEmpty());
        // The dot has to match line ends too, as the package stands on the second line of the
        // text. A blkid warning gives "blkid" and "util-linux".
        static const QRegularExpression warning(
            QStringLiteral("^(\\S+) not found\\..*Install the \"([^\"]+)\" package"),
            QRegularExpression::DotMatchesEverythingOption);
        for (const messages::Message &m : messages.shown) {
            const QRegularExpressionMatch w = warning.match(m.text);
            QVERIFY2(w.hasMatch(), qPrintable(m.text));
            const QString command = w.captured(1);
            bool listed = false;
            // The loop goes on after a match, so a command listed twice would have to give the
            // same package both times.
            for (const runtimedeps::Tool &t : runtimedeps::tools()) {
                if (command == QLatin1String(t.command)) {
                    listed = true;
                    QCOMPARE(w.captured(2), QString::fromLatin1(t.package));
                }
            }
            // Reached with "listed" still false when no table line has the command; the failure
            // then prints its name.
            QVERIFY2(listed, qPrintable(command));
        }
    }

    void missingWhereisFindsNothing()
    {
        systest::StandInTools tools(/*onlyStandIns=*/true);
        // With whereis itself gone the lookup has nothing to run, and must give an empty path. No
        // window is needed, as the function is called directly.
        QFile::remove(tools.binDir() + QStringLiteral("/whereis"));
        QCOMPARE(locate::whereisPath(QStringLiteral("fdisk")), QString());
    }
};

QTEST_MAIN(LocateTest)
#include "test_locate.moc"
