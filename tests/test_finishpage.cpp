// The finish page's reboot question, and "Reboot Now" with stand-in init
// and systemctl on PATH (the real ones are never reached).

#include "support/standin_tools.h"
#include "support/windowharness.h"
#include "window/ostrakin.h"

#include <QtTest>

class FinishPageTest : public QObject
{
    Q_OBJECT
private slots:
    void question_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("shown");
        QTest::newRow("USB, no note")
            << "USB Drive"
            << ""
            << "After rebooting, select the USB boot option in the BIOS boot menu.\nReboot now?";
        QTest::newRow("hard disk with a note")
            << "Hard Disk"
            << "\nUse the text installer (100%)."
            << "After rebooting, select the Ostrakin menu entry to boot.\n"
               "Use the text installer (100%).\nReboot now?";
    }
    void question()
    {
        QFETCH(QString, target);
        QFETCH(QString, note);
        QFETCH(QString, shown);
        ostrakin w;
        waitUntilReady(w);
        w.engine().targetKind = target;
        w.engine().afterBootNote = note;
        w.ui().secondlayer->show();
        w.fininstall();
        QVERIFY(w.ui().thirdlayer->isVisibleTo(&w));
        QVERIFY(w.ui().thirdlayer->isEnabled());
        QVERIFY(!w.ui().secondlayer->isVisibleTo(&w));
        QVERIFY(w.ui().frebootbutton->isEnabled());
        QCOMPARE(w.ui().rebootmsgtext->toPlainText(), shown);
    }

    void reboot_data()
    {
        QTest::addColumn<QString>("init");      // "records", "fails" or "missing"
        QTest::addColumn<QString>("systemctl"); // the same
        QTest::addColumn<QString>("initRecord");
        QTest::addColumn<QString>("systemctlRecord");
        QTest::addColumn<bool>("told");
        QTest::newRow("init takes the runlevel alone") << "records"
                                                       << "records"
                                                       << "init\n6\n"
                                                       << "" << false;
        QTest::newRow("init refuses: systemctl reboot") << "fails"
                                                        << "records"
                                                        << ""
                                                        << "systemctl\nreboot\n"
                                                        << false;
        QTest::newRow("no init: systemctl reboot") << "missing"
                                                   << "records"
                                                   << ""
                                                   << "systemctl\nreboot\n"
                                                   << false;
        QTest::newRow("both refuse: the user is told") << "fails"
                                                       << "fails"
                                                       << ""
                                                       << "" << true;
        QTest::newRow("neither exists: the user is told") << "missing"
                                                          << "missing"
                                                          << ""
                                                          << "" << true;
    }
    void reboot()
    {
        QFETCH(QString, init);
        QFETCH(QString, systemctl);
        QFETCH(QString, initRecord);
        QFETCH(QString, systemctlRecord);
        QFETCH(bool, told);

        systest::MessageRecorder shown;
        ostrakin w;
        waitUntilReady(w);
        // Only the stand-ins are on PATH while the button is pressed.
        systest::StandInTools tools(true);
        tools.linkReal(QStringLiteral("mv")); // the recorders use it
        for (const auto &[name, how] : {std::pair{QStringLiteral("init"), init},
                                        std::pair{QStringLiteral("systemctl"), systemctl}}) {
            if (how == QLatin1String("records"))
                tools.addRecorder(name);
            else if (how == QLatin1String("fails"))
                tools.addScript(name, QStringLiteral("echo 'Too many arguments.' >&2\nexit 1\n"));
        }
        w.engine().targetKind = QStringLiteral("USB Drive");
        w.fininstall();
        QTest::mouseClick(w.ui().frebootbutton, Qt::LeftButton);

        QCOMPARE(tools.readRecord(QStringLiteral("init")), initRecord);
        QCOMPARE(tools.readRecord(QStringLiteral("systemctl")), systemctlRecord);
        QCOMPARE(shown.shown.size(), told ? 1 : 0);
        if (told) {
            QCOMPARE(shown.shown[0].title, QStringLiteral("Reboot failed"));
            QCOMPARE(shown.shown[0].icon, messages::Icon::Warning);
        }
        // The page stays, so the user can still leave with Exit.
        QVERIFY(w.ui().thirdlayer->isVisibleTo(&w));
    }
};

QTEST_MAIN(FinishPageTest)
#include "test_finishpage.moc"
