#include "window/firstpaint.h"

#include <QEvent>
#include <QTimer>

namespace firstpaint
{

namespace
{

constexpr int latestMs = 250;

// Watches the widget's paint events and runs the work once, then goes.
class Waiter : public QObject
{
public:
    Waiter(QWidget *widget, std::function<void()> work)
        : QObject(widget), widget_(widget), work_(std::move(work))
    {
        widget->installEventFilter(this);
        QTimer::singleShot(0, this, [this] {
            if (!widget_->isVisible())
                runSoon();
        });
        QTimer::singleShot(latestMs, this, [this] { runSoon(); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The paint itself goes first; the work follows it.
        if (watched == widget_ && event->type() == QEvent::Paint)
            runSoon();
        return false;
    }

private:
    void runSoon()
    {
        if (queued_)
            return;
        queued_ = true;
        widget_->removeEventFilter(this);
        QTimer::singleShot(0, this, [this] {
            const std::function<void()> work = std::move(work_);
            deleteLater();
            work();
        });
    }

    QWidget *widget_;
    std::function<void()> work_;
    bool queued_ = false;
};

} // namespace

void after(QWidget *widget, std::function<void()> work)
{
    new Waiter(widget, std::move(work));
}

} // namespace firstpaint
