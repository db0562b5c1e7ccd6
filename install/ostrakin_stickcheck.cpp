// The last step of an install to a stick: what was written is read back from
// the stick and compared, with the progress shown as the unpack shows it.

#include "window/ostrakin.h"

#include "install/stickcheck.h"
#include "system/devices.h"

#include <QObject>

Outcome ostrakin::checkstick()
{
    stickcheck::Setup setup;
    setup.sevenZip = sevenzipCommand;
    setup.root = targetRoot;
    setup.devices = {targetNode};
    const QString disk = devices::splitDevice(targetNode).wholeDisk;
    if (!disk.isEmpty() && disk != targetNode)
        setup.devices << disk;
    setup.cancel = &cancelRequested;

    const stickcheck::Ledger::Plan plan = stickLedger.planBelow(targetRoot);
    tprogress->setRange(0, 1000);
    tprogress->setValue(0);
    pdesc5->setText(QObject::tr("Checking the stick, please wait..."));
    pdesc1->setText(QObject::tr("<b>Checked:</b> 0 of %1 files").arg(plan.files.size()));
    setup.progress = [this](const stickcheck::Progress &p) {
        pdesc3->setText(QObject::tr("<b>Reading back:</b> %1").arg(p.reading.toHtmlEscaped()));
        pdesc1->setText(
            QObject::tr("<b>Checked:</b> %1 of %2 files").arg(p.filesChecked).arg(p.files));
        if (p.total > 0)
            tprogress->setValue(int(p.done * 1000 / p.total));
    };
    const stickcheck::Result r = stickcheck::check(plan, setup);
    for (QLabel *line : {pdesc5, pdesc4, pdesc3, pdesc2, pdesc1})
        line->setText(QString());
    tprogress->setValue(0);
    if (!r.outcome) {
        // Not only the install is gone: the stick is not to be trusted.
        if (!r.damaged)
            return r.outcome;
        Outcome failed = r.outcome;
        failed.reason += QStringLiteral("\n\n") + stickcheck::untrustedText();
        return failed;
    }
    installNotes << QObject::tr("Checking the stick: passed. %n file(s) read back from the stick "
                                "hold what was written.",
                                nullptr, r.files);
    return Outcome::success();
}
