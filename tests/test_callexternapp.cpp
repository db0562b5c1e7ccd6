// callexternapp: arguments pass untouched, output is cut at a NUL and
// standard error is left out, and the event loop runs while a tool works.

#include "support/standin_tools.h"
#include "support/windowharness.h"
#include "window/ostrakin.h"

#include <QTimer>
#include <QtTest>

// callexternapp() is a member of the window, so one window is made before the first test, shared
// by them all and deleted after the last.
class CallExternAppTest : public QObject
{
    Q_OBJECT
    systest::MessageRecorder messages_;
    ostrakin *window_ = nullptr;

    // After -c and the script, the shell takes the next word as $0. The extra "sh" fills that
    // place, so args begin at $1 and "$@" yields exactly them.
    QString sh(const QString &script, const QStringList &args = {})
    {
        return window_->callexternapp(
            QStringLiteral("/bin/sh"),
            QStringList{QStringLiteral("-c"), script, QStringLiteral("sh")} + args);
    }

private slots:
    void initTestCase()
    {
        window_ = new ostrakin;
        waitUntilReady(*window_);
    }
    void cleanupTestCase() { delete window_; }

    void output_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("expected");
        // printf repeats its format for each argument, so the brackets show where each one begins
        // and ends: a split at the spaces would give more than two pairs.
        QTest::newRow("argument with spaces stays one")
            << "printf '[%s]' \"$@\"" << QStringList{"/media/my stick/boot file", "b"}
            << "[/media/my stick/boot file][b]";
        QTest::newRow("quotes reach the program as they are")
            << "printf '[%s]' \"$@\"" << QStringList{"'a b'", "\"c\""} << "['a b'][\"c\"]";
        QTest::newRow("cut at a NUL byte")
            << "printf 'before\\000after'" << QStringList{} << "before";
        QTest::newRow("stderr only gives nothing")
            << "echo problem >&2; exit 3" << QStringList{} << "";
        // Octal 351 is byte 0xE9, an e with acute accent in Latin-1; decoded as UTF-8 these bytes
        // would not give the expected text.
        QTest::newRow("bytes as Latin-1")
            << "printf '\\351t\\351'" << QStringList{} << QString::fromLatin1("\xe9t\xe9");
    }
    void output()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, args);
        QFETCH(QString, expected);
        QCOMPARE(sh(script, args), expected);
    }

    // A program that cannot be started gives the same empty string as one that prints nothing.
    void missingProgramGivesEmptyOutput()
    {
        QCOMPARE(window_->callexternapp(QStringLiteral("ERROR"), {QStringLiteral("-l")}),
                 QString());
    }

    void timerFiresWhileCommandRuns()
    {
        int ticks = 0;
        QTimer timer;
        timer.setInterval(50);
        connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
        timer.start();
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(
            window_->callexternapp(QStringLiteral("/bin/sh"),
                                   {QStringLiteral("-c"), QStringLiteral("sleep 1; echo done")}),
            QStringLiteral("done\n"));
        // Shows that the call waited for the command; 900 leaves some slack below the one-second
        // sleep.
        QVERIFY(clock.elapsed() >= 900);
        // One second at 50 ms allows about 20 ticks. Eight leaves room for a busy machine, while a
        // call that blocked the event loop would give none.
        QVERIFY2(ticks >= 8, qPrintable(QStringLiteral("only %1 ticks").arg(ticks)));
    }
};

QTEST_MAIN(CallExternAppTest)
#include "test_callexternapp.moc"
