#include "support/windowharness.h"

#include "system/mounttable.h"
#include "window/ostrakin.h"
#include "window/persistdialog.h"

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
