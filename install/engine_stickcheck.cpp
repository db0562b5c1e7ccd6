// The last step of an install to a stick: what was written is read back from
// the stick and compared, with the progress shown as the unpack shows it.

#include "engine/engine.h"

#include "install/stickcheck.h"
#include "system/devices.h"

#include <QObject>

Outcome engine::Engine::checkstick()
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
    report.begin(engine::Step::CheckingStick);
    engine::Progress shown;
    shown.step = engine::Step::CheckingStick;
    shown.detail = QObject::tr("Checking the stick, please wait...");
    shown.files = 0;
    shown.filesTotal = plan.files.size();
    report.progress(shown);
    setup.progress = [&](const stickcheck::Progress &p) {
        shown.file = p.reading;
        shown.files = p.filesChecked;
        shown.filesTotal = p.files;
        shown.bytes = p.done;
        shown.total = p.total;
        report.progress(shown);
    };
    const stickcheck::Result r = stickcheck::check(plan, setup);
    report.progress({});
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
