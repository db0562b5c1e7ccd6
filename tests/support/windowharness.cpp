#include "support/windowharness.h"

#include "system/mounttable.h"
#include "window/ostrakin.h"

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
}

WindowHarness::~WindowHarness()
{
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
