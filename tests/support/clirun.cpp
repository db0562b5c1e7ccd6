#include "support/clirun.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QProcess>

QJsonObject CliRun::event(const QString &kind) const
{
    for (const QJsonObject &e : events)
        if (e.value(QStringLiteral("event")).toString() == kind)
            return e;
    return {};
}

QByteArray CliRun::all() const
{
    QByteArray text = "status " + QByteArray::number(status) + '\n' + err + out;
    for (const QJsonObject &e : events)
        text += QJsonDocument(e).toJson(QJsonDocument::Compact) + '\n';
    return text;
}

CliRun runOstrakin(const QStringList &arguments, const QMap<QString, QString> &environment,
                   const std::function<void(QProcess &, const QJsonObject &)> &onEvent)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (auto it = environment.cbegin(); it != environment.cend(); ++it)
        env.insert(it.key(), it.value());
    p.setProcessEnvironment(env);
    p.setStandardInputFile(QProcess::nullDevice());
    CliRun r;
    QByteArray pending;
    const auto take = [&] {
        pending += p.readAllStandardOutput();
        qsizetype nl;
        while ((nl = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(nl);
            pending.remove(0, nl + 1);
            const QJsonObject e = QJsonDocument::fromJson(line).object();
            if (e.isEmpty()) {
                r.out += line + '\n';
                continue;
            }
            r.events << e;
            if (onEvent)
                onEvent(p, e);
        }
    };
    QObject::connect(&p, &QProcess::readyReadStandardOutput, take);
    p.start(QStringLiteral(OSTRAKIN_BINARY), arguments);
    p.waitForStarted();
    QElapsedTimer t;
    t.start();
    while (p.state() != QProcess::NotRunning && t.elapsed() < 300000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(10000);
    }
    p.waitForFinished(1000);
    take();
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.err = p.readAllStandardError();
    return r;
}
