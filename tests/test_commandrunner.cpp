/*
 * Runs real programs through runCommand() and checks the CommandResult and what the output
 * callbacks collected. The callbacks fill local variables that are compared once the call has
 * returned. The command log is shared by the whole process, so the test that reads it clears it
 * first.
 */
#include "system/command.h"
#include "system/commandlog.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

class CommandRunnerTest : public QObject
{
    Q_OBJECT
private slots:
    void argumentWithSpacesStaysOne()
    {
        // The shell takes the first word after the script as $0, so "sh" is not printed. printf
        // repeats its format for each argument, and the bars show the borders: a split argument
        // would give a|b|c|.
        const CommandResult r =
            runCommand(QStringLiteral("/bin/sh"),
                       {QStringLiteral("-c"), QStringLiteral("printf '%s|' \"$@\""),
                        QStringLiteral("sh"), QStringLiteral("a b"), QStringLiteral("c")});
        QVERIFY(r.succeeded());
        QCOMPARE(outputText(r.out), QStringLiteral("a b|c|"));
    }
    void timeLimitKills()
    {
        RunOptions o;
        o.timeoutMs = 300;
        QElapsedTimer t;
        t.start();
        const CommandResult r = runCommand(QStringLiteral("/bin/sleep"), {QStringLiteral("30")}, o);
        QVERIFY(r.timedOut);
        QVERIFY(!r.succeeded());
        // Well above the 300 ms limit but below the 30 s sleep, so it passes on a slow machine yet
        // fails if the sleep ran out.
        QVERIFY(t.elapsed() < 10000);
    }
    void missingProgramIsReportedAndLogged()
    {
        CommandLog::instance().clear();
        const CommandResult r =
            runCommand(QStringLiteral("/nonexistent/tool"), {QStringLiteral("x")});
        QVERIFY(!r.started);
        QVERIFY(CommandLog::instance().text().contains(QStringLiteral("/nonexistent/tool x")));
    }
    void linesArriveWhileRunning()
    {
        QStringList lines;
        RunOptions o;
        o.onOutputLine = [&](const QByteArray &l) { lines << QString::fromUtf8(l); };
        // "three" has no newline after it and still has to arrive as a line.
        runCommand(QStringLiteral("/bin/sh"),
                   {QStringLiteral("-c"), QStringLiteral("echo one; echo two; printf three")}, o);
        QCOMPARE(lines, (QStringList{QStringLiteral("one"), QStringLiteral("two"),
                                     QStringLiteral("three")}));
    }
    void manyLinesArriveWholeAndInOrder()
    {
        // A line per file, as 7z prints while unpacking: handed over in
        // batches, none lost, split or reordered, the last one included.
        QStringList lines;
        // Stays null if no line arrives, which fails the thread check below: callbacks have to run
        // on the calling thread.
        Qt::HANDLE thread = nullptr;
        RunOptions o;
        o.onOutputLine = [&](const QByteArray &l) {
            lines << QString::fromUtf8(l);
            thread = QThread::currentThreadId();
        };
        const CommandResult r =
            runCommand(QStringLiteral("/bin/sh"),
                       {QStringLiteral("-c"),
                        QStringLiteral("seq 1 30000 | sed 's/^/- /'; printf 'end\\r\\n'")},
                       o);
        QVERIFY(r.succeeded());
        QCOMPARE(thread, QThread::currentThreadId());
        QCOMPARE(lines.size(), 30001);
        for (int i = 0; i < 30000; ++i)
            QCOMPARE(lines.at(i), QStringLiteral("- %1").arg(i + 1));
        // The line was sent with \r\n, so both characters have to be stripped.
        QCOMPARE(lines.last(), QStringLiteral("end"));
    }
    void outputStreamsWithoutBeingKept()
    {
        // Bytes of any kind, more than a pipe holds, arrive whole and in
        // order, and the result keeps none of them.
        QByteArray streamed;
        RunOptions o;
        o.onOutputData = [&](const char *data, qsizetype size) { streamed.append(data, size); };
        const CommandResult r = runCommand(
            QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"), QStringLiteral("seq 1 300000; printf '\\000\\377end'")}, o);
        QVERIFY(r.succeeded());
        QVERIFY(r.out.isEmpty());
        QByteArray expected;
        for (int i = 1; i <= 300000; ++i)
            expected += QByteArray::number(i) + '\n';
        // The length keeps the leading zero byte, where a plain literal would end. With it the
        // expected output is 1988900 bytes.
        expected += QByteArray("\0\377end", 5);
        QCOMPARE(streamed.size(), expected.size());
        QVERIFY(streamed == expected);
    }
};

QTEST_MAIN(CommandRunnerTest)
#include "test_commandrunner.moc"
