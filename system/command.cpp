#include "system/command.h"

#include "system/commandlog.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>

QString outputText(const QByteArray &bytes)
{
    const qsizetype nul = bytes.indexOf('\0');
    return QString::fromLatin1(nul < 0 ? bytes : bytes.left(nul));
}

QString CommandResult::describe() const
{
    if (!started)
        return QObject::tr("could not be started: %1").arg(startError);
    if (cancelled)
        return QObject::tr("was stopped");
    if (timedOut)
        return QObject::tr("did not finish in time and was stopped");
    if (crashed)
        return QObject::tr("crashed");
    const QString msg = QString::fromLocal8Bit(err).trimmed();
    if (msg.isEmpty())
        return QObject::tr("exit status %1").arg(exitCode);
    return QObject::tr("exit status %1: %2").arg(exitCode).arg(msg.left(600));
}

void callexternappT::run()
{
    CommandResult r;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!execOptions.lcAll.isEmpty())
        env.insert(QStringLiteral("LC_ALL"), execOptions.lcAll);
    if (!execOptions.tz.isEmpty())
        env.insert(QStringLiteral("TZ"), execOptions.tz);
    p.setProcessEnvironment(env);
    p.setProgram(execProgram);
    p.setArguments(execArgs);
    p.start(QIODevice::ReadWrite);
    if (!p.waitForStarted(-1)) {
        r.startError = p.errorString();
        execResult = r;
        return;
    }
    r.started = true;
    if (!execOptions.input.isEmpty()) {
        p.write(execOptions.input);
        p.waitForBytesWritten(-1);
    }
    p.closeWriteChannel();

    QElapsedTimer clock;
    clock.start();
    // Lines are split here, on the reader's thread, and handed over in
    // batches: at most about ten times a second, and whatever is left at the
    // end, so that a tool printing a line per file costs its caller one
    // wake-up per batch, not one per line.
    QByteArray pending;
    QList<QByteArray> batch;
    QElapsedTimer sinceHanded;
    auto handOver = [&](bool always) {
        if (batch.isEmpty())
            return;
        if (!always && sinceHanded.isValid() && sinceHanded.elapsed() < 100)
            return;
        emit outputLines(batch);
        batch.clear();
        sinceHanded.start();
    };
    auto drain = [&] {
        const QByteArray chunk = p.readAllStandardOutput();
        r.err += p.readAllStandardError();
        if (execOptions.onOutputData) {
            if (!chunk.isEmpty())
                execOptions.onOutputData(chunk.constData(), chunk.size());
            return;
        }
        r.out += chunk;
        if (!execOptions.onOutputLine)
            return;
        pending += chunk;
        qsizetype from = 0;
        qsizetype nl;
        while ((nl = pending.indexOf('\n', from)) >= 0) {
            qsizetype end = nl;
            if (end > from && pending.at(end - 1) == '\r')
                --end;
            batch.append(pending.sliced(from, end - from));
            from = nl + 1;
        }
        pending.remove(0, from);
    };
    while (p.state() != QProcess::NotRunning) {
        p.waitForReadyRead(100);
        drain();
        handOver(false);
        if (p.state() == QProcess::NotRunning)
            break;
        const bool cancelled = execOptions.cancel && execOptions.cancel->load();
        const bool late = execOptions.timeoutMs >= 0 && clock.elapsed() > execOptions.timeoutMs;
        if (cancelled || late) {
            p.kill();
            p.waitForFinished(-1);
            r.cancelled = cancelled;
            r.timedOut = late && !cancelled;
            break;
        }
    }
    p.waitForFinished(-1);
    drain();
    if (execOptions.onOutputLine && !pending.isEmpty())
        batch.append(pending);
    handOver(true);
    r.crashed = !r.cancelled && !r.timedOut && p.exitStatus() == QProcess::CrashExit;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    execOutput = outputText(r.out);
    execResult = r;
}

CommandResult runCommand(const QString &program, const QStringList &args, const RunOptions &options)
{
    callexternappT worker;
    worker.execProgram = program;
    worker.execArgs = args;
    worker.execOptions = options;
    worker.execOptions.onOutputLine = {};
    if (options.onOutputLine) {
        // Lines are handed over by queued signal, so the callback runs here.
        worker.execOptions.onOutputLine = [](const QByteArray &) {};
        QObject::connect(&worker, &callexternappT::outputLines, &worker,
                         [&options](const QList<QByteArray> &lines) {
                             for (const QByteArray &line : lines)
                                 options.onOutputLine(line);
                         });
    }

    const QCoreApplication *app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread()) {
        QEventLoop loop;
        QObject::connect(&worker, &QThread::finished, &loop, &QEventLoop::quit);
        worker.start();
        // The loop also ends when the application quits; keep waiting for the
        // worker, which a cancel flag or time limit can cut short.
        while (!worker.isFinished())
            loop.exec();
    } else {
        // Off the GUI thread there is no window to keep alive: wait here.
        worker.start();
    }
    worker.wait();
    // Deliver output lines still queued for us.
    QCoreApplication::sendPostedEvents(&worker);

    CommandLog::instance().record(program, args, worker.execResult);
    return worker.execResult;
}
