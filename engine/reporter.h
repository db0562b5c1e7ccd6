#pragma once

// How a run tells what it does. The window shows it on its pages, bars and
// dialogs; the command line as text or JSON lines. The engine calls it on
// the thread that owns the run.

#include "engine/steps.h"
#include "system/outcome.h"

#include <QString>

namespace engine
{

// What a long step has done. An empty one (no counts, no texts) says that
// nothing is under way in the step any more: the lines are cleared.
struct Progress {
    Step step = Step::CopyingFiles; // how to show it
    qint64 bytes = -1;              // done so far; -1 when the step counts no bytes
    qint64 total = -1;              // -1 when not known
    qint64 files = -1;              // files done and in all, where the step counts files
    qint64 filesTotal = -1;
    double bytesPerSecond = 0; // 0 until it is known
    qint64 secondsLeft = -1;   // -1 until it is known
    QString detail;            // one line on what the step does now
    QString source;            // the archive or address read from
    QString file;              // what is being read or written now
    QString destination;       // where it goes
    bool empty() const { return bytes < 0 && files < 0 && detail.isEmpty() && file.isEmpty(); }
    // A share between 0 and 1 from bytes or files; -1 when neither is known.
    double share() const;
    bool operator==(const Progress &) const = default;
};

struct Question {
    QString key; // "erase", "keep-changes", "replace", ...: stable, for --json
    QString title;
    QString text;
    bool defaultYes = false;
    QString disk; // the disk an answer yes erases; empty when none
};

// NotReady: every step done, but the stick holds files at the image's names
// that are not the image's, and may not start.
enum class Ending { Done, NotReady, Failed, Refused, Stopped };

class Reporter
{
public:
    virtual ~Reporter() = default;
    // The job's steps, once, before the first starts.
    virtual void planned(const QList<Step> &steps) = 0;
    virtual void stepStarted(Step step) = 0;
    virtual void stepDone(Step step) = 0;
    virtual void stepFailed(Step step, const Outcome &why) = 0;
    // At most about ten times a second, and only when it changed.
    virtual void progress(const Progress &p) = 0;
    // True for yes.
    virtual bool ask(const Question &q) = 0;
    // A line for the finish page.
    virtual void note(const QString &line) = 0;
    virtual void finished(Ending ending, const Outcome &outcome, const QString &text) = 0;
};

} // namespace engine
