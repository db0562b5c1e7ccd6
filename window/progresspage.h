#pragma once

// The window's side of a run: the job's steps on the progress page, the
// detail lines and the bar of each long step, questions as message boxes,
// and the finish page.

#include "engine/reporter.h"

#include <QStringList>

class QPushButton;

namespace Ui
{
class ostrakinui;
}

class ProgressPage : public engine::Reporter
{
public:
    // back and retry: the finish page's buttons after a failure.
    ProgressPage(Ui::ostrakinui &ui, QPushButton *back, QPushButton *retry);

    void planned(const QList<engine::Step> &steps) override;
    void stepStarted(engine::Step step) override;
    void stepDone(engine::Step step) override;
    void stepFailed(engine::Step step, const Outcome &why) override;
    void progress(const engine::Progress &p) override;
    bool ask(const engine::Question &q) override;
    void note(const QString &) override {}
    void finished(engine::Ending ending, const Outcome &outcome, const QString &text) override;

    // The step labels as the form has them, for a run that went back to the
    // choices before it began.
    void reset();
    // The line of the step under way, as a screen reader says it; empty when none.
    QString currentLine() const;
    // The bar and the first line of a download.
    void showDownloaded(qint64 done, qint64 total);

private:
    enum class State { Pending, Current, Done, Failed };
    QString line(int index) const; // a step's label, marked with its state
    void render();
    void clearLines();

    Ui::ostrakinui &ui_;
    QPushButton *back_;
    QPushButton *retry_;
    QStringList formSteps_; // the labels as the form has them
    QList<engine::Step> steps_;
    QList<State> states_;
};
