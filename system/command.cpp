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
    QByteArray pending;
    auto drain = [&] {
        const QByteArray chunk = p.readAllStandardOutput();
        r.out += chunk;
        r.err += p.readAllStandardError();
        if (!execOptions.onOutputLine)
            return;
        pending += chunk;
        qsizetype nl;
        while ((nl = pending.indexOf('\n')) >= 0) {
            QByteArray line = pending.left(nl);
            if (line.endsWith('\r'))
                line.chop(1);
            emit outputLine(line);
            pending.remove(0, nl + 1);
        }
    };
    while (p.state() != QProcess::NotRunning) {
        p.waitForReadyRead(100);
        drain();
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
        emit outputLine(pending);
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
        QObject::connect(&worker, &callexternappT::outputLine, &worker,
                         [&options](const QByteArray &line) { options.onOutputLine(line); });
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
