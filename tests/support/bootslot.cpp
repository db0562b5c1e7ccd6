#include "support/bootslot.h"

#include <QByteArray>
#include <QDir>
#include <QThread>
#include <QtGlobal>

#include <mutex>

#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <unistd.h>

namespace
{
const char *const slotFolder = "/run/lock/ostrakin-tests";

// The slot this process holds, and how many BootSlot objects share it.
std::mutex held;
int heldFd = -1;
int holders = 0;
} // namespace

int BootSlot::count()
{
    bool ok = false;
    const int asked = qEnvironmentVariableIntValue("OSTRAKIN_BOOT_SLOTS", &ok);
    if (ok && asked > 0)
        return asked;
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    const int usable = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 1;
    return qBound(1, usable / 6, 3);
}

BootSlot::BootSlot()
{
    const std::lock_guard<std::mutex> guard(held);
    if (holders++ > 0)
        return;
    QDir().mkpath(QString::fromLatin1(slotFolder));
    const int available = count();
    for (;;) {
        for (int i = 0; i < available; ++i) {
            const QByteArray path = QByteArray(slotFolder) + "/boot-" + QByteArray::number(i);
            const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            if (fd < 0)
                continue;
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
                heldFd = fd;
                return;
            }
            ::close(fd);
        }
        QThread::msleep(200);
    }
}

BootSlot::~BootSlot()
{
    const std::lock_guard<std::mutex> guard(held);
    if (--holders == 0 && heldFd >= 0) {
        ::close(heldFd);
        heldFd = -1;
    }
}
