#include "app/clireporter.h"

#include "system/sticks.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVariantMap>

#include <unistd.h>

namespace
{
void err(const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

QString endingKey(engine::Ending e)
{
    switch (e) {
    case engine::Ending::Done:
        return QStringLiteral("done");
    case engine::Ending::NotReady:
        return QStringLiteral("not-ready");
    case engine::Ending::Failed:
        return QStringLiteral("failed");
    case engine::Ending::Refused:
        return QStringLiteral("refused");
    case engine::Ending::Stopped:
        return QStringLiteral("stopped");
    }
    return {};
}
} // namespace

CliReporter::CliReporter(bool json, bool yes)
    : json_(json), yes_(yes), tty_(::isatty(STDERR_FILENO) == 1)
{
}

void CliReporter::emitLine(const QVariantMap &event)
{
    const QByteArray line =
        QJsonDocument(QJsonObject::fromVariantMap(event)).toJson(QJsonDocument::Compact);
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void CliReporter::endProgressLine()
{
    if (progressShown_ && tty_)
        err(QStringLiteral("\n"));
    progressShown_ = false;
}

void CliReporter::planned(const QList<engine::Step> &steps)
{
    QStringList keys, names;
    for (engine::Step s : steps) {
        keys << engine::stepKey(s);
        names << engine::stepName(s);
    }
    if (json_)
        emitLine({{"event", "plan"}, {"steps", keys}, {"names", names}});
}

void CliReporter::stepStarted(engine::Step step)
{
    endProgressLine();
    if (json_)
        emitLine({{"event", "step"},
                  {"step", engine::stepKey(step)},
                  {"name", engine::stepName(step)},
                  {"state", "started"}});
    else
        err(QCoreApplication::translate("cli", "%1...\n").arg(engine::stepName(step)));
}

void CliReporter::stepDone(engine::Step step)
{
    endProgressLine();
    if (json_)
        emitLine({{"event", "step"}, {"step", engine::stepKey(step)}, {"state", "done"}});
}

void CliReporter::stepFailed(engine::Step step, const Outcome &why)
{
    endProgressLine();
    if (json_)
        emitLine({{"event", "step"},
                  {"step", engine::stepKey(step)},
                  {"state", "failed"},
                  {"reason", why.reason}});
}

void CliReporter::progress(const engine::Progress &p)
{
    if (p.empty())
        return;
    if (json_) {
        QVariantMap e{{"event", "progress"}, {"step", engine::stepKey(p.step)}};
        if (p.bytes >= 0)
            e[QStringLiteral("bytes")] = p.bytes;
        if (p.total >= 0)
            e[QStringLiteral("total")] = p.total;
        if (p.filesTotal >= 0) {
            e[QStringLiteral("files")] = p.files;
            e[QStringLiteral("filesTotal")] = p.filesTotal;
        }
        if (p.bytesPerSecond > 0)
            e[QStringLiteral("bytesPerSecond")] = qint64(p.bytesPerSecond);
        if (p.secondsLeft >= 0)
            e[QStringLiteral("secondsLeft")] = p.secondsLeft;
        if (!p.file.isEmpty())
            e[QStringLiteral("file")] = p.file;
        emitLine(e);
        return;
    }
    QStringList parts;
    const double share = p.share();
    if (share >= 0)
        parts << QStringLiteral("%1%").arg(qRound(share * 100));
    if (p.bytes >= 0)
        parts << (p.total > 0 ? QStringLiteral("%1 of %2")
                                    .arg(sticks::sizeText(p.bytes), sticks::sizeText(p.total))
                              : sticks::sizeText(p.bytes));
    if (p.bytesPerSecond > 0)
        parts << QStringLiteral("%1/s").arg(sticks::sizeText(qint64(p.bytesPerSecond)));
    if (p.secondsLeft >= 0)
        parts << QCoreApplication::translate("cli", "%1 s left").arg(p.secondsLeft);
    const QString line = QStringLiteral("  ") + parts.join(QStringLiteral(", "));
    if (tty_) {
        err(QStringLiteral("\r\033[K") + line);
        progressShown_ = true;
    } else if (!plainClock_.isValid() || plainClock_.elapsed() >= 1000 ||
               (p.total > 0 && p.bytes >= p.total)) {
        // A log, not a screen: a line a second at most.
        plainClock_.start();
        err(line + u'\n');
    }
}

bool CliReporter::ask(const engine::Question &q)
{
    endProgressLine();
    bool answer = q.defaultYes;
    QString how = QStringLiteral("default");
    if (yes_) {
        if (!q.disk.isEmpty())
            err(QCoreApplication::translate("cli", "Erasing %1: %2\n").arg(q.disk, q.text));
        answer = true;
        how = QStringLiteral("yes");
    } else if (::isatty(STDIN_FILENO) == 1) {
        err(QStringLiteral("%1\n%2 [%3] ")
                .arg(q.title, q.text,
                     q.defaultYes ? QStringLiteral("Y/n") : QStringLiteral("y/N")));
        char buf[64] = {};
        if (std::fgets(buf, sizeof buf, stdin)) {
            const QString reply = QString::fromLocal8Bit(buf).trimmed().toLower();
            if (!reply.isEmpty())
                answer = reply.startsWith(u'y');
        }
        how = QStringLiteral("terminal");
    } else {
        // Nobody to ask: the default, and the run stops there.
        err(QCoreApplication::translate("cli", "%1: %2 (answered with its default; use --yes)\n")
                .arg(q.title, q.text));
        stoppedAtQuestion_ = !answer;
    }
    if (json_)
        emitLine({{"event", "question"},
                  {"key", q.key},
                  {"title", q.title},
                  {"text", q.text},
                  {"default", q.defaultYes ? "yes" : "no"},
                  {"answer", answer ? "yes" : "no"},
                  {"answeredBy", how}});
    return answer;
}

void CliReporter::note(const QString &line)
{
    endProgressLine();
    if (json_)
        emitLine({{"event", "note"}, {"text", line}});
    else
        err(line + u'\n');
}

void CliReporter::finished(engine::Ending ending, const Outcome &outcome, const QString &text)
{
    endProgressLine();
    if (json_) {
        QVariantMap e{{"event", "result"}, {"ending", endingKey(ending)}, {"text", text}};
        if (!outcome.ok()) {
            e[QStringLiteral("step")] = outcome.step;
            e[QStringLiteral("reason")] = outcome.reason;
        }
        emitLine(e);
        return;
    }
    if (!outcome.ok())
        err(QCoreApplication::translate("cli", "Failed: %1\nReason: %2\n")
                .arg(outcome.step, outcome.reason));
    err(text + u'\n');
}
