// Times the window's drive lists (the USB list with its Prepare entries, and
// the whole-stick list) on a machine with many processes: two loop sticks
// are attached, one FAT32 and one ext4 that is mounted, then the lists are
// built before and after 20,000 idle processes are started (each blocked
// on a pipe that the benchmark closes at the end). Goal: each list under
// 0.5 s with the processes there. Needs root.
//
//   bench_drivelist [processes]     (default 20000)

#include "system/command.h"
#include "system/diskuse.h"
#include "window/drivelist.h"
#include "window/wholesticklist.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{

bool run(const QString &program, const QStringList &args, QString *out = nullptr,
         const QByteArray &input = {})
{
    RunOptions opts;
    opts.input = input;
    const CommandResult r = runCommand(program, args, opts);
    if (!r.succeeded()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(program), qPrintable(r.describe()));
        return false;
    }
    if (out)
        *out = QString::fromLocal8Bit(r.out).trimmed();
    return true;
}

QString tool(const QString &name)
{
    const QString found = QStandardPaths::findExecutable(
        name, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"), QStringLiteral("/usr/bin")});
    return found.isEmpty() ? name : found;
}

// A loop device over a sparse file of mib with one partition; its node.
QString loopStick(const QString &image, int mib)
{
    QFile f(image);
    if (!f.open(QIODevice::WriteOnly) || !f.resize(qint64(mib) << 20))
        return {};
    f.close();
    QString loop;
    if (!run(tool(QStringLiteral("losetup")),
             {QStringLiteral("-f"), QStringLiteral("-P"), QStringLiteral("--show"), image}, &loop))
        return {};
    run(tool(QStringLiteral("sfdisk")), {QStringLiteral("-q"), loop}, nullptr,
        "label: dos\nstart=2048, type=c\n");
    run(tool(QStringLiteral("partx")), {QStringLiteral("-u"), loop});
    return loop;
}

// The idle processes: they share this one's memory (so 20,000 of them cost
// little), each with a file table of its own, and wait on the pipe until
// it is closed.
struct Idle {
    int readEnd = -1;
    int writeEnd = -1;
};

int idleMain(void *arg)
{
    const Idle *idle = static_cast<const Idle *>(arg);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // As an idle program has them: its standard files and the pipe.
    ::close_range(3, unsigned(idle->readEnd) - 1, 0);
    ::close_range(unsigned(idle->readEnd) + 1, ~0U, 0);
    char c;
    while (::read(idle->readEnd, &c, 1) > 0) {
    }
    ::_exit(0);
}

std::vector<pid_t> startIdle(int count, Idle *idle)
{
    // Their stacks: only the pages each one touches take memory.
    constexpr size_t stackBytes = 64 * 1024;
    void *area = ::mmap(nullptr, size_t(count) * stackBytes, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (area == MAP_FAILED)
        return {};
    char *stacks = static_cast<char *>(area);
    std::vector<pid_t> pids;
    pids.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        char *top = stacks + (size_t(i) + 1) * stackBytes;
        const pid_t pid = ::clone(idleMain, top, CLONE_VM | SIGCHLD, idle);
        if (pid < 0) {
            std::perror("clone");
            break;
        }
        pids.push_back(pid);
    }
    return pids;
}

double seconds(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e9;
}

struct Figures {
    double usb = 0, whole = 0, snapshot = 0, mounts = 0;
    qsizetype usbEntries = 0, wholeEntries = 0;
};

// The median of three of each list's build.
Figures measure(const QString &fdisk, const locate::VolumeTool &volumeTool)
{
    std::vector<double> usb, whole, snap, mounts;
    Figures f;
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer t;
        t.start();
        f.usbEntries = drivelist::usbDrives(fdisk, volumeTool).size();
        usb.push_back(seconds(t));
        t.start();
        f.wholeEntries = wholesticklist::wholeSticks(fdisk).size();
        whole.push_back(seconds(t));
        t.start();
        const diskuse::Snapshot s = diskuse::snapshot();
        snap.push_back(seconds(t));
        t.start();
        diskuse::readMounts({}, s.open.namespaces);
        mounts.push_back(seconds(t));
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    f.usb = median(usb);
    f.whole = median(whole);
    f.snapshot = median(snap);
    f.mounts = median(mounts);
    return f;
}

void print(const char *when, const Figures &f)
{
    std::printf("%s: USB list %.3f s (%lld entries), whole-stick list %.3f s (%lld entries), "
                "one look at the processes %.3f s (their mounts %.3f s of it) (goal: each list "
                "under 0.500 s)\n",
                when, f.usb, (long long)f.usbEntries, f.whole, (long long)f.wholeEntries,
                f.snapshot, f.mounts);
}

int processCount()
{
    return int(QDir(QStringLiteral("/proc"))
                   .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                   .filter(QRegularExpression(QStringLiteral("^[0-9]+$")))
                   .size());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int count = args.size() > 1 ? args.at(1).toInt() : 20000;
    if (::geteuid() != 0) {
        std::fprintf(stderr, "bench_drivelist needs root (loop devices)\n");
        return 1;
    }
    // Room for the processes under this user's limit.
    rlimit nproc{};
    ::getrlimit(RLIMIT_NPROC, &nproc);
    if (nproc.rlim_cur != RLIM_INFINITY && nproc.rlim_cur < rlim_t(count) + 4096) {
        nproc.rlim_cur = std::min<rlim_t>(rlim_t(count) + 4096, nproc.rlim_max);
        ::setrlimit(RLIMIT_NPROC, &nproc);
    }

    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/bench_drivelist.XXXXXX"));
    const QString fatStick = loopStick(work.filePath(QStringLiteral("fat.img")), 64);
    const QString extStick = loopStick(work.filePath(QStringLiteral("ext.img")), 64);
    const QString mount = work.filePath(QStringLiteral("mnt"));
    QDir().mkpath(mount);
    bool ok = !fatStick.isEmpty() && !extStick.isEmpty() &&
              run(tool(QStringLiteral("mkfs.vfat")),
                  {QStringLiteral("-F"), QStringLiteral("32"), fatStick + QStringLiteral("p1")}) &&
              run(tool(QStringLiteral("mkfs.ext4")),
                  {QStringLiteral("-q"), QStringLiteral("-F"), extStick + QStringLiteral("p1")}) &&
              run(tool(QStringLiteral("mount")), {extStick + QStringLiteral("p1"), mount});

    if (ok) {
        const QString fdisk = tool(QStringLiteral("fdisk"));
        const locate::VolumeTool volumeTool{tool(QStringLiteral("blkid")), true};
        std::printf("sticks: %s (FAT32), %s (ext4, mounted)\n", qPrintable(fatStick),
                    qPrintable(extStick));
        std::printf("%d processes on the machine\n", processCount());
        print("before", measure(fdisk, volumeTool));

        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            return 1;
        Idle idle{ends[0], ends[1]};
        QElapsedTimer t;
        t.start();
        const std::vector<pid_t> pids = startIdle(count, &idle);
        std::printf("started %zu idle processes in %.1f s; %d processes on the machine\n",
                    pids.size(), seconds(t), processCount());
        print("with them", measure(fdisk, volumeTool));

        ::close(ends[1]);
        ::close(ends[0]);
        for (const pid_t pid : pids)
            ::waitpid(pid, nullptr, 0);
    }

    run(tool(QStringLiteral("umount")), {mount});
    for (const QString &loop : {fatStick, extStick}) {
        if (!loop.isEmpty())
            run(tool(QStringLiteral("losetup")), {QStringLiteral("-d"), loop});
    }
    return ok ? 0 : 1;
}
