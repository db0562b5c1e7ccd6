#pragma once

// The command line's reporter: a line per step and a progress line on
// standard error, or one JSON object per event on standard output.

#include "engine/reporter.h"

#include <QElapsedTimer>
#include <QVariantMap>

#include <cstdio>

class CliReporter : public engine::Reporter
{
public:
    CliReporter(bool json, bool yes);

    void planned(const QList<engine::Step> &steps) override;
    void stepStarted(engine::Step step) override;
    void stepDone(engine::Step step) override;
    void stepFailed(engine::Step step, const Outcome &why) override;
    void progress(const engine::Progress &p) override;
    bool ask(const engine::Question &q) override;
    void note(const QString &line) override;
    void finished(engine::Ending ending, const Outcome &outcome, const QString &text) override;

    // A question that was answered with its default because nobody could
    // be asked: the run stops there.
    bool stoppedAtQuestion() const { return stoppedAtQuestion_; }
    // One JSON object on standard output.
    static void emitLine(const QVariantMap &event);

private:
    void endProgressLine();
    bool json_;
    bool yes_;
    bool tty_;
    bool progressShown_ = false;
    bool stoppedAtQuestion_ = false;
    QElapsedTimer plainClock_;
};
