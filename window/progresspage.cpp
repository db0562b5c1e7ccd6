#include "window/progresspage.h"

#include "download/progress.h"
#include "system/messages.h"
#include "system/sticks.h"
#include "window/keyboard.h"

#include "ui_ostrakinui.h"

#include <QPushButton>

namespace
{
QString duration(qint64 seconds)
{
    if (seconds >= 3600)
        return QObject::tr("%1 h %2 min").arg(seconds / 3600).arg(seconds / 60 % 60);
    if (seconds >= 60)
        return QObject::tr("%1 min %2 s").arg(seconds / 60).arg(seconds % 60);
    return QObject::tr("%1 s").arg(seconds);
}

// ", 12.0 MB/s, 1 min 3 s left" where they are known.
QString rateText(const engine::Progress &p)
{
    QStringList parts;
    if (p.bytesPerSecond > 0)
        parts << QObject::tr("%1/s").arg(sticks::sizeText(qint64(p.bytesPerSecond)));
    if (p.secondsLeft >= 0)
        parts << QObject::tr("%1 left").arg(duration(p.secondsLeft));
    return parts.join(QStringLiteral(", "));
}

QString withRate(const QString &line, const engine::Progress &p)
{
    const QString rate = rateText(p);
    return rate.isEmpty() ? line : line + QStringLiteral(" (") + rate + u')';
}
} // namespace

ProgressPage::ProgressPage(Ui::ostrakinui &ui, QPushButton *back, QPushButton *retry)
    : ui_(ui), back_(back), retry_(retry)
{
    for (QLabel *l : {ui_.sdesc1, ui_.sdesc2, ui_.sdesc3, ui_.sdesc4, ui_.sdesc5})
        formSteps_ << l->text();
}

void ProgressPage::reset()
{
    steps_.clear();
    states_.clear();
    QLabel *labels[] = {ui_.sdesc1, ui_.sdesc2, ui_.sdesc3, ui_.sdesc4, ui_.sdesc5};
    for (int i = 0; i < 5; ++i)
        labels[i]->setText(formSteps_.value(i));
    ui_.secondlayer->setProperty(keyboard::currentStepProperty, QString());
}

QString ProgressPage::line(int i) const
{
    const QString name = QStringLiteral("%1. %2").arg(i + 1).arg(engine::stepName(steps_.at(i)));
    switch (states_.at(i)) {
    case State::Pending:
        return name;
    case State::Current:
        return QStringLiteral("<b>%1 (Current)</b>").arg(name);
    case State::Done:
        return QStringLiteral("%1 (Done)").arg(name);
    case State::Failed:
        return QStringLiteral("%1 (Failed)").arg(name);
    }
    return name;
}

QString ProgressPage::currentLine() const
{
    const qsizetype i = states_.indexOf(State::Current);
    return i < 0 ? QString() : keyboard::plainText(line(int(i)));
}

void ProgressPage::render()
{
    QLabel *labels[] = {ui_.sdesc1, ui_.sdesc2, ui_.sdesc3, ui_.sdesc4, ui_.sdesc5};
    for (int i = 0; i < 5; ++i)
        labels[i]->setText(i < steps_.size() ? line(i) : QString());
    ui_.secondlayer->setProperty(keyboard::currentStepProperty, currentLine());
}

void ProgressPage::clearLines()
{
    for (QLabel *l : {ui_.pdesc5, ui_.pdesc4, ui_.pdesc3, ui_.pdesc2, ui_.pdesc1})
        l->clear();
    ui_.tprogress->setValue(0);
}

void ProgressPage::planned(const QList<engine::Step> &steps)
{
    steps_ = steps;
    states_ = QList<State>(steps.size(), State::Pending);
    render();
}

void ProgressPage::stepStarted(engine::Step step)
{
    const qsizetype i = steps_.indexOf(step);
    if (i < 0)
        return;
    states_[i] = State::Current;
    render();
    clearLines();
    // Moving at once: busy until the step's first count arrives.
    ui_.tprogress->setRange(0, 0);
    keyboard::stateChanged(ui_.tprogress, currentLine());
}

void ProgressPage::stepDone(engine::Step step)
{
    if (const qsizetype i = steps_.indexOf(step); i >= 0) {
        states_[i] = State::Done;
        render();
    }
}

void ProgressPage::stepFailed(engine::Step step, const Outcome &)
{
    if (const qsizetype i = steps_.indexOf(step); i >= 0) {
        states_[i] = State::Failed;
        render();
    }
}

void ProgressPage::showDownloaded(qint64 done, qint64 total)
{
    ui_.pdesc1->setText(download::downloadedLine(done, total));
    // The range before the value: a value outside the old range is dropped.
    const download::BarRange bar = download::barRange(done, total);
    ui_.tprogress->setMaximum(bar.maximum);
    ui_.tprogress->setValue(bar.value);
}

void ProgressPage::progress(const engine::Progress &p)
{
    using engine::Step;
    if (p.empty()) {
        clearLines();
        return;
    }
    if (p.step == Step::Downloading) {
        ui_.pdesc5->setText(rateText(p));
        ui_.pdesc4->setText(p.detail);
        ui_.pdesc3->setText(
            QObject::tr("<b>Source:</b> <a href=\"%1\">%1</a>").arg(p.source.toHtmlEscaped()));
        ui_.pdesc2->setText(
            QObject::tr("<b>Destination:</b> %1").arg(p.destination.toHtmlEscaped()));
        // Nothing counted yet: the bar stays as it is until the first bytes.
        if (p.bytes < 0)
            ui_.pdesc1->setText(QObject::tr("<b>Downloaded:</b> 0 bytes"));
        else
            showDownloaded(p.bytes, qMax<qint64>(0, p.total));
        return;
    }
    if (p.step == Step::Writing || p.step == Step::Checking) {
        ui_.pdesc1->setText(p.detail);
        if (p.bytes >= 0)
            ui_.pdesc2->setText(
                p.step == Step::Checking
                    ? QObject::tr("%1 of %2 read back")
                          .arg(sticks::sizeText(p.bytes), sticks::sizeText(p.total))
                    : (p.total > 0 ? QObject::tr("%1 of %2 written")
                                         .arg(sticks::sizeText(p.bytes), sticks::sizeText(p.total))
                                   : QObject::tr("%1 written").arg(sticks::sizeText(p.bytes))));
        if (const QString rate = rateText(p); !rate.isEmpty())
            ui_.pdesc3->setText(rate);
    } else if (p.step == Step::CheckingStick) {
        ui_.pdesc5->setText(p.detail);
        ui_.pdesc3->setText(QObject::tr("<b>Reading back:</b> %1").arg(p.file.toHtmlEscaped()));
        ui_.pdesc1->setText(
            QObject::tr("<b>Checked:</b> %1 of %2 files").arg(p.files).arg(p.filesTotal));
        ui_.pdesc2->setText(rateText(p));
    } else {
        ui_.pdesc5->setText(p.detail);
        ui_.pdesc4->setText(p.source.isEmpty()
                                ? QString()
                                : QObject::tr("<b>Archive:</b> %1").arg(p.source.toHtmlEscaped()));
        ui_.pdesc3->setText(p.file.isEmpty() && p.source.isEmpty()
                                ? QString()
                                : QObject::tr("<b>Source:</b> %1").arg(p.file.toHtmlEscaped()));
        ui_.pdesc2->setText(
            QObject::tr("<b>Destination:</b> %1").arg(p.destination.toHtmlEscaped()));
        if (p.filesTotal >= 0)
            ui_.pdesc1->setText(withRate(
                QObject::tr("<b>Extracted:</b> %1 of %2 files").arg(p.files).arg(p.filesTotal), p));
        else if (p.bytes >= 0)
            ui_.pdesc1->setText(withRate(
                QObject::tr("<b>Copied:</b> %1 of %2")
                    .arg(sticks::sizeText(p.bytes), sticks::sizeText(qMax<qint64>(0, p.total))),
                p));
    }
    const double share = p.share();
    ui_.tprogress->setRange(0, 1000);
    if (share >= 0)
        ui_.tprogress->setValue(int(share * 1000));
}

bool ProgressPage::ask(const engine::Question &q)
{
    messages::Message m;
    m.icon = messages::Icon::Warning;
    m.title = q.title;
    m.text = q.text;
    m.buttons = messages::Buttons::OkCancel;
    return messages::show(m) == messages::Reply::Ok;
}

void ProgressPage::finished(engine::Ending ending, const Outcome &, const QString &text)
{
    ui_.secondlayer->setEnabled(false);
    ui_.secondlayer->hide();
    ui_.thirdlayer->setEnabled(true);
    ui_.thirdlayer->show();
    const bool good = ending == engine::Ending::Done || ending == engine::Ending::NotReady;
    QLabel *finish[] = {ui_.fsdesc1, ui_.fsdesc2, ui_.fsdesc3, ui_.fsdesc4, ui_.fsdesc5};
    // The steps as the progress page left them: after a failure the one
    // under way failed and later ones never ran.
    const int n = int(steps_.size());
    if (n > 0) {
        for (int i = 0; i < 5; ++i)
            finish[i]->setText(i < n ? line(i) : QString());
        if (n < 5)
            finish[n]->setText(
                good ? QObject::tr("<b>%1. Installation Complete, Reboot (Current)</b>").arg(n + 1)
                     : QObject::tr("<b>%1. Installation Failed</b>").arg(n + 1));
    }
    if (n > 0 && n < 5)
        ui_.thirdlayer->setProperty(keyboard::outcomeProperty,
                                    keyboard::plainText(finish[n]->text()));
    if (!good) {
        ui_.frebootbutton->setEnabled(false);
        ui_.frebootbutton->hide();
        ui_.rebootmsgtext->setPlainText(text);
    } else if (ending == engine::Ending::NotReady) {
        // Nothing failed, but the stick may not start: no reboot is offered.
        ui_.frebootbutton->setEnabled(false);
        ui_.frebootbutton->hide();
        ui_.rebootmsgtext->setText(text);
    } else {
        ui_.frebootbutton->setEnabled(true);
        ui_.frebootbutton->show();
        ui_.rebootmsgtext->setText(text + u'\n' + QObject::tr("Reboot now?"));
    }
    for (QPushButton *b : {back_, retry_}) {
        if (b) {
            b->setVisible(!good);
            b->setEnabled(!good);
        }
    }
}
