#pragma once

// The built program's command line run as a script runs it: nobody at its
// standard input, its JSON lines read as they come.

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

class QProcess;

struct CliRun {
    int status = -1; // -1: it did not end by itself
    QList<QJsonObject> events;
    QByteArray err;
    QByteArray out; // the lines of standard output that are no JSON object

    // The first event of that kind ("result", "question", …), or none.
    QJsonObject event(const QString &kind) const;
    // The status, standard error and every event, for a failure message.
    QByteArray all() const;
};

// Runs the program with arguments and the extra environment; onEvent sees
// each JSON line as it comes (and may signal the process). Five minutes at
// most.
CliRun runOstrakin(const QStringList &arguments, const QMap<QString, QString> &environment = {},
                   const std::function<void(QProcess &, const QJsonObject &)> &onEvent = {});
