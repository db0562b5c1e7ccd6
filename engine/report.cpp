#include "engine/report.h"

namespace engine
{

double Progress::share() const
{
    if (total > 0 && bytes >= 0)
        return qBound(0.0, double(bytes) / double(total), 1.0);
    if (filesTotal > 0 && files >= 0)
        return qBound(0.0, double(files) / double(filesTotal), 1.0);
    return -1;
}

void Meter::restart()
{
    clock_.start();
    samples_.clear();
}

void Meter::fill(Progress &p, qint64 nowMs)
{
    const double share = p.share();
    const qint64 amount = p.bytes >= 0 ? p.bytes : qint64(share * 1e6);
    samples_.emplace_back(nowMs, amount);
    while (samples_.size() > 2 && nowMs - samples_.front().first > 5000)
        samples_.pop_front();
    const auto &[t0, a0] = samples_.front();
    if (nowMs - t0 < 1000)
        return;
    const double rate = double(amount - a0) * 1000.0 / double(nowMs - t0);
    if (rate <= 0)
        return;
    if (p.bytes >= 0)
        p.bytesPerSecond = rate;
    if (p.bytes >= 0 && p.total > 0)
        p.secondsLeft = qint64(double(qMax<qint64>(0, p.total - p.bytes)) / rate);
    else if (share > 0.001)
        p.secondsLeft = qint64(double(nowMs) / 1000.0 * (1 - share) / share);
}

void Report::plan(const QList<Step> &steps)
{
    steps_ = steps;
    current_.reset();
    if (reporter_)
        reporter_->planned(steps);
}

void Report::begin(Step step)
{
    if (!steps_.contains(step) || current_ == step)
        return;
    flush();
    done();
    current_ = step;
    meter_.restart();
    last_.reset();
    if (reporter_)
        reporter_->stepStarted(step);
}

void Report::done()
{
    flush();
    if (!current_)
        return;
    const Step step = *current_;
    current_.reset();
    if (reporter_)
        reporter_->stepDone(step);
}

void Report::fail(const Outcome &why)
{
    pending_.reset();
    if (!current_)
        return;
    const Step step = *current_;
    current_.reset();
    if (reporter_)
        reporter_->stepFailed(step, why);
}

void Report::progress(Progress p)
{
    if (!reporter_)
        return;
    if (p.empty()) {
        flush();
        last_.reset();
        meter_.restart();
        reporter_->progress(p);
        return;
    }
    if (!last_)
        meter_.restart();
    meter_.fill(p, meter_.elapsedMs());
    const bool last = p.total > 0 && p.bytes >= p.total;
    if (last_ && *last_ == p)
        return;
    if (last_ && !last && sinceLast_.isValid() && sinceLast_.elapsed() < 90) {
        pending_ = p; // told later if nothing newer comes
        return;
    }
    pending_.reset();
    last_ = p;
    sinceLast_.start();
    reporter_->progress(p);
}

void Report::flush()
{
    if (pending_ && reporter_) {
        last_ = *pending_;
        reporter_->progress(*pending_);
    }
    pending_.reset();
}

void Report::note(const QString &line)
{
    if (reporter_)
        reporter_->note(line);
}

bool Report::ask(const Question &q)
{
    return reporter_ ? reporter_->ask(q) : q.defaultYes;
}

} // namespace engine
