#pragma once

// The built program run on its command line, as a script runs it: standard
// input not a terminal, the JSON lines of --json read as they come.

#include <QJsonObject>
#include <QList>
#include <QStringList>

#include <functional>

class QProcess;

namespace cliprogram
{

struct Ran {
    int status = -1; // the exit status; -1 when it crashed or hung
    QList<QJsonObject> events;
    QByteArray err; // standard error, then the events, for failure messages
};

// Runs ostrakin with arguments, keeping what "list" showed in the file
// listed; onEvent sees each JSON line as it comes.
Ran run(const QStringList &arguments, const QString &listed,
        const std::function<void(QProcess &, const QJsonObject &)> &onEvent = {});

// The events of one kind.
QList<QJsonObject> eventsOf(const Ran &r, const QString &kind);

} // namespace cliprogram
