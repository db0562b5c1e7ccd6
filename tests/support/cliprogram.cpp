#include "support/cliprogram.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QProcess>

namespace cliprogram
{

Ran run(const QStringList &arguments, const QString &listed,
        const std::function<void(QProcess &, const QJsonObject &)> &onEvent)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("OSTRAKIN_LISTED"), listed);
    p.setProcessEnvironment(env);
    p.setStandardInputFile(QProcess::nullDevice());
    Ran r;
    QByteArray pending;
    QObject::connect(&p, &QProcess::readyReadStandardOutput, [&] {
        pending += p.readAllStandardOutput();
        qsizetype nl;
        while ((nl = pending.indexOf('\n')) >= 0) {
            const QJsonObject e = QJsonDocument::fromJson(pending.left(nl)).object();
            pending.remove(0, nl + 1);
            r.events << e;
            if (onEvent)
                onEvent(p, e);
        }
    });
    p.start(QStringLiteral(OSTRAKIN_BINARY), arguments);
    p.waitForStarted();
    QElapsedTimer t;
    t.start();
    while (p.state() != QProcess::NotRunning && t.elapsed() < 300000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    p.waitForFinished(1000);
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.err = p.readAllStandardError();
    for (const QJsonObject &e : r.events)
        r.err += QJsonDocument(e).toJson(QJsonDocument::Compact) + '\n';
    return r;
}

QList<QJsonObject> eventsOf(const Ran &r, const QString &kind)
{
    QList<QJsonObject> found;
    for (const QJsonObject &e : r.events) {
        if (e.value(QStringLiteral("event")).toString() == kind)
            found << e;
    }
    return found;
}

} // namespace cliprogram
