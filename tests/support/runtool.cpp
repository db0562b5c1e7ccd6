#include "support/runtool.h"

#include <QProcess>
#include <QProcessEnvironment>

bool runTool(const QString &program, const QStringList &args, QString *output,
             const QStringList &extraEnv, int timeoutMs)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    for (const QString &kv : extraEnv)
        env.insert(kv.section(u'=', 0, 0), kv.section(u'=', 1));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    const bool finished = p.waitForStarted(10000) && p.waitForFinished(timeoutMs);
    if (!finished)
        p.kill(), p.waitForFinished(5000);
    const QString out = QString::fromLocal8Bit(p.readAll());
    if (output)
        *output = QStringLiteral("%1 %2: %3").arg(program, args.join(u' '), out);
    return finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}
