#include "support/windowharness.h"

#include "system/mounttable.h"
#include "window/combotext.h"
#include "window/ostrakin.h"
#include "window/persistdialog.h"

#include <QDir>
#include <QTest>

WindowHarness::WindowHarness()
{
    messages::setPresenter([this](const messages::Message &m) {
        shown.append(m);
        return messages::Reply::Ok;
    });
    filechooser::setChooser([this](QWidget *, const QString &, const QString &) {
        ++dialogs;
        return nextFile;
    });
    startchecks::setStarter([this](ostrakin &) { ++installsStarted; });
    // "Keep changes" is answered No unless a test answers it itself.
    PersistDialog::setAnswerer([this](PersistDialog &) {
        ++persistAsked;
        return int(QDialog::Rejected);
    });
}

WindowHarness::~WindowHarness()
{
    PersistDialog::setAnswerer({});
    startchecks::setStarter({});
    mounttable::setTablePath(QStringLiteral("/proc/mounts"));
    filechooser::setChooser({});
    messages::setPresenter({});
}

QStringList WindowHarness::titles() const
{
    QStringList list;
    for (const messages::Message &m : shown)
        list.append(m.title);
    return list;
}

bool waitUntilReady(ostrakin &window)
{
    return QTest::qWaitFor([&] { return window.isReady(); }, 60000);
}

void chooseStick(ostrakin &window, const QString &node)
{
    Ui::ostrakinui &ui = window.ui();
    ui.typeselect->setCurrentText(QStringLiteral("USB Drive"));
    ui.driveselect->clear();
    ui.driveselect->addItem(node, node);
}

bool chooseListedStick(ostrakin &window, const QString &node)
{
    Ui::ostrakinui &ui = window.ui();
    selectText(ui.typeselect, QStringLiteral("Hard Disk"));
    selectText(ui.typeselect, QStringLiteral("USB Drive"));
    waitUntilReady(window); // the list is built anew on the worker
    const int i = ui.driveselect->findData(node);
    if (i < 0)
        return false;
    ui.driveselect->setCurrentIndex(i);
    return true;
}

bool chooseWholeStickEntry(ostrakin &window, const QString &disk)
{
    QComboBox *list = window.ui().driveselect;
    const auto entry = [&] {
        for (int i = 0; i < list->count(); ++i) {
            if (list->itemData(i).toString() == disk)
                return i;
        }
        return -1;
    };
    if (!QTest::qWaitFor([&] { return !window.drivesPending() && entry() >= 0; }, 60000))
        return false;
    list->setCurrentIndex(entry());
    return true;
}

void chooseIso(ostrakin &window, const QString &iso)
{
    Ui::ostrakinui &ui = window.ui();
    ui.radioFloppy->setChecked(true);
    ui.diskimagetypeselect->setCurrentText(QStringLiteral("ISO"));
    ui.FloppyPath->setText(iso);
}

void chooseBootFiles(ostrakin &window, const QString &kernel, const QString &initrd)
{
    if (kernel.isEmpty()) {
        chooseIso(window, initrd);
        return;
    }
    Ui::ostrakinui &ui = window.ui();
    ui.radioManual->setChecked(true);
    ui.KernelPath->setText(kernel);
    ui.InitrdPath->setText(initrd);
    ui.OptionEnter->setText(QStringLiteral("console=ttyS0"));
}

void useScratchTarget(engine::Engine &engine, const QString &dir)
{
    engine.targetKind = QStringLiteral("Hard Disk");
    engine.scratchDir = dir + QStringLiteral("/scratch/");
    engine.installDir = dir + QStringLiteral("/target/");
    QDir().mkpath(engine.scratchDir);
    QDir().mkpath(engine.installDir);
}

void useScratchTarget(ostrakin &window, const QString &dir)
{
    useScratchTarget(window.engine(), dir);
}

InstallRun installOutcome(const WindowHarness &harness, ostrakin &window)
{
    InstallRun r;
    r.page = window.ui().rebootmsgtext->toPlainText();
    if (!harness.shown.isEmpty())
        r.failure = harness.shown.first().text;
    else if (!window.ui().frebootbutton->isEnabled())
        r.failure = QStringLiteral("no message, yet no reboot offered");
    return r;
}
