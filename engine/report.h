#pragma once

// The run's side of a Reporter: which step is under way, and progress
// paced for the eye (rate, time left, at most ten updates a second).

#include "engine/reporter.h"

#include <QElapsedTimer>
#include <deque>
#include <optional>
#include <utility>

namespace engine
{

// Speed from the last seconds of samples, and the time left from it.
class Meter
{
public:
    void restart();
    // Adds a sample; fills in p's speed and time left from its bytes (or
    // its share where no bytes are counted).
    void fill(Progress &p, qint64 nowMs);
    qint64 elapsedMs() const { return clock_.isValid() ? clock_.elapsed() : 0; }

private:
    QElapsedTimer clock_;
    std::deque<std::pair<qint64, qint64>> samples_;
};

class Report
{
public:
    // reporter may be null: nothing is told.
    explicit Report(Reporter *reporter = nullptr) : reporter_(reporter) {}
    void setReporter(Reporter *reporter) { reporter_ = reporter; }
    Reporter *reporter() const { return reporter_; }

    // A new job: its steps, none started.
    void plan(const QList<Step> &steps);
    const QList<Step> &steps() const { return steps_; }
    std::optional<Step> current() const { return current_; }

    // Ends the step under way (done) and starts step; a step that is not
    // in the job's list is ignored.
    void begin(Step step);
    // Ends the step under way as done.
    void done();
    // The step under way failed; none is under way after it.
    void fail(const Outcome &why);

    // Progress of a long step: told when it changed and no sooner than
    // 90 ms after the last, except the first, the last and an empty one.
    void progress(Progress p);
    // Tells the progress last held back by the pacing, if any.
    void flush();
    void note(const QString &line);
    bool ask(const Question &q);

private:
    Reporter *reporter_;
    QList<Step> steps_;
    std::optional<Step> current_;
    Meter meter_;
    std::optional<Progress> last_;
    std::optional<Progress> pending_;
    QElapsedTimer sinceLast_;
};

} // namespace engine
