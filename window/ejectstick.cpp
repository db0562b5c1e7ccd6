// "Eject" on the finish page of a stick install: the stick is unmounted,
// written out and powered off on a worker thread; the window goes on
// drawing meanwhile.

#include "window/ostrakin.h"

#include "install/eject.h"
#include "system/messages.h"
#include "window/formlayout.h"

#include <QFutureWatcher>
#include <QPushButton>
#include <QtConcurrent/QtConcurrentRun>

void ostrakin::setUpEject()
{
    ejectButton_ = new QPushButton(tr("E&ject"), thirdlayer);
    ejectButton_->setObjectName(QStringLiteral("fejectbutton"));
    ejectButton_->hide();
    formlayout::addFinishButton(ui(), ejectButton_);
    connect(ejectButton_, &QPushButton::clicked, this, &ostrakin::ejectStick);
}

void ostrakin::offerEject(bool offered)
{
    ejectButton_->setText(tr("E&ject"));
    ejectButton_->setEnabled(offered);
    ejectButton_->setVisible(offered);
}

void ostrakin::ejectStick()
{
    const QString node = engine_.targetNode;
    ejectButton_->setEnabled(false);
    ejectButton_->setText(tr("Ejecting..."));
    auto *watcher = new QFutureWatcher<eject::Result>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        const eject::Result r = watcher->result();
        watcher->deleteLater();
        if (!r.outcome) {
            offerEject(true);
            messages::warn(tr("Eject failed"),
                           QStringLiteral("%1:\n%2").arg(r.outcome.step, r.outcome.reason));
            return;
        }
        // Nothing of the stick is mounted any more, Ostrakin's own mount
        // among it.
        preparedMountPoint.clear();
        ejectButton_->setText(tr("Ejected"));
        ui().rebootmsgtext->append(r.done);
    });
    watcher->setFuture(
        QtConcurrent::run([node] { return eject::eject(node, eject::Tools::find()); }));
}
