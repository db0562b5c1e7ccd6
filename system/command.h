#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <functional>

// How one run of an outside tool ended.
struct CommandResult {
    bool started = false;  // the program could be started at all
    bool crashed = false;  // it died from a signal
    bool timedOut = false; // it outran its time limit and was killed
    bool cancelled = false;
    int exitCode = -1;
    QByteArray out;     // standard output, whole
    QByteArray err;     // standard error, whole
    QString startError; // why it could not be started

    bool succeeded() const
    {
        return started && !crashed && !timedOut && !cancelled && exitCode == 0;
    }
    // "exit status 1: <first lines of stderr>", "could not be started: …", … for messages.
    QString describe() const;
};

struct RunOptions {
    int timeoutMs = -1;                  // -1: no limit
    QString lcAll = QStringLiteral("C"); // LC_ALL for the child, so parsed words stay English
    // TZ for the child when not empty. A fixed zone spares a tool that prints
    // a time per line (7z's listing) a look at /etc/localtime for each.
    QString tz;
    // Called on the caller's thread for each line of standard output, in
    // order; lines arrive in batches while the command runs, at most about
    // ten times a second, and the rest when it ends.
    std::function<void(const QByteArray &line)> onOutputLine;
    // Called on the runner's own thread with each piece of standard output
    // as it arrives, in order; the output is then not kept in out (so a
    // tool can stream more than fits in memory). Not with onOutputLine.
    std::function<void(const char *data, qsizetype size)> onOutputData;
    // Checked while the command runs; when it turns true the command is killed.
    const std::atomic<bool> *cancel = nullptr;
    // Written to the child's standard input, which is then closed.
    QByteArray input;
};

// The worker that runs one command off the GUI thread. No shell is involved:
// each argument reaches the program as one argument.
class callexternappT : public QThread
{
    Q_OBJECT
public:
    QString execProgram;
    QStringList execArgs;
    QString execOutput; // standard output up to the first NUL, one byte per character
    RunOptions execOptions;
    CommandResult execResult;

signals:
    void outputLines(const QList<QByteArray> &lines);

protected:
    void run() override;
};

// Runs the program to its end on a worker thread while the caller's event
// loop keeps running (so the window repaints), records it in the command log
// and returns how it ended. Called off the GUI thread, it simply waits; the
// output lines then reach onOutputLine when the program has ended.
CommandResult runCommand(const QString &program, const QStringList &args,
                         const RunOptions &options = {});

// Output of a tool as text: the bytes up to the first NUL, one byte to one
// character (Latin-1).
QString outputText(const QByteArray &bytes);
