// Times an ISO install's unpacking (extractiso: listing, boot files, the
// image's tree and the manifests) against a plain `7z x` of the same image
// into the same place, and prints the ratio, for images of 2,000, 6,000 and
// 20,000 files, so that the cost per file shows. Goal: at most 1.05 at
// 2,000 files and at most 1.10 at 20,000.
//
//   bench_unpack                         (the three images)
//   bench_unpack files [total MiB]       (one image; default 480 MiB)
//   bench_unpack --once files [MiB]      (the install side once, for a
//                                         profiler; set OSTRAKIN_BENCH_PAUSE
//                                         to wait for Enter before it)

#include "system/command.h"
#include "window/ostrakin.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace
{

bool writeFile(const QString &path, qint64 size, int seed)
{
    QDir().mkpath(path.section(u'/', 0, -2));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray block(1 << 16, char('a' + seed % 26));
    for (qint64 left = size; left > 0; left -= block.size())
        f.write(block.constData(), std::min<qint64>(left, block.size()));
    return true;
}

double seconds(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e9;
}

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 2);
}

struct Row {
    int files = 0;
    qint64 totalMiB = 0;
    double plain = -1;   // median of 9, seconds
    double install = -1; // median of 9, seconds
    bool once = false;   // only the install side, one run
};

// Builds an image of files files (plus three boot files) holding totalMiB,
// and times both sides on it; false when something failed.
bool measure(Row &row)
{
    const int files = row.files;
    const qint64 totalMiB = row.totalMiB;
    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/bench_unpack.XXXXXX"));
    const QString tree = work.filePath("tree");
    // Sizes spread from a few bytes to a few MiB, as on a live image.
    const qint64 total = totalMiB << 20;
    qint64 weights = 0;
    for (int i = 0; i < files; ++i)
        weights += 1 + (i % 97) * (i % 97);
    for (int i = 0; i < files; ++i) {
        const qint64 size = total * (1 + (i % 97) * (i % 97)) / weights;
        const QString name = QStringLiteral("%1/d%2/file%3.bin").arg(tree).arg(i % 40).arg(i);
        if (!writeFile(name, size, i))
            return false;
    }
    writeFile(tree + "/boot/vmlinuz", 4 << 20, 1);
    writeFile(tree + "/boot/initrd.gz", 16 << 20, 2);
    QFile cfg(tree + "/isolinux/isolinux.cfg");
    QDir().mkpath(tree + "/isolinux");
    if (cfg.open(QIODevice::WriteOnly))
        cfg.write("label x\n  kernel /boot/vmlinuz\n  append initrd=/boot/initrd.gz quiet\n");
    cfg.close();

    const QString iso = work.filePath("image.iso");
    RunOptions quiet;
    quiet.lcAll = QStringLiteral("C.UTF-8");
    const CommandResult made = runCommand(
        "/usr/bin/xorriso", {"-as", "mkisofs", "-quiet", "-o", iso, "-R", "-J", tree}, quiet);
    if (!made.succeeded()) {
        std::fprintf(stderr, "xorriso: %s\n", qPrintable(made.describe()));
        return false;
    }
    QDir(tree).removeRecursively();

    // The image is read from the page cache by both sides: xorriso just
    // wrote it.

    // Both sides write into the same empty folder, each after a sync so
    // that neither pays for the other's write-back; the order alternates.
    const QString target = work.filePath(QStringLiteral("target")) + u'/';
    auto emptyTarget = [&] {
        QDir(target).removeRecursively();
        QDir().mkpath(target);
        ::sync();
    };
    auto timePlain = [&]() -> double {
        emptyTarget();
        QElapsedTimer t;
        t.start();
        const CommandResult r = runCommand("/usr/bin/7z", {"x", "-y", "-bd", "-o" + target, iso});
        return r.succeeded() ? seconds(t) : -1;
    };
    auto timeInstall = [&]() -> double {
        emptyTarget();
        ostrakin w;
        w.engine().sevenzipCommand = QStringLiteral("/usr/bin/7z");
        // The window looks for its tools and drives on a worker when it
        // opens; that must not run while the unpacking is timed.
        while (!w.isReady())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        w.engine().targetRoot = target;
        w.engine().scratchDir = work.path() + u'/';
        w.engine().targetVolumeId = QStringLiteral("UUID=1234-ABCD");
        QElapsedTimer t;
        t.start();
        const Outcome o = w.extractiso(iso, target);
        if (!o) {
            std::fprintf(stderr, "extractiso: %s: %s\n", qPrintable(o.step), qPrintable(o.reason));
            return -1;
        }
        return seconds(t);
    };

    if (row.once) {
        if (!qEnvironmentVariableIsEmpty("OSTRAKIN_BENCH_PAUSE")) {
            std::fprintf(stderr, "image ready, pid %d; press Enter to unpack\n", int(::getpid()));
            std::getchar();
        }
        row.install = timeInstall();
        row.plain = 1;
        QDir(target).removeRecursively();
        return row.install >= 0;
    }

    QList<double> plain;
    QList<double> install;
    for (int round = 0; round < 9; ++round) {
        const bool plainFirst = round % 2 == 0;
        const double first = plainFirst ? timePlain() : timeInstall();
        const double second = plainFirst ? timeInstall() : timePlain();
        if (first < 0 || second < 0)
            return false;
        plain << (plainFirst ? first : second);
        install << (plainFirst ? second : first);
    }
    QDir(target).removeRecursively();
    row.plain = median(plain);
    row.install = median(install);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QList<Row> rows;
    const bool once = argc > 1 && qstrcmp(argv[1], "--once") == 0;
    const int first = once ? 2 : 1;
    if (argc > first)
        rows.append(
            {atoi(argv[first]), argc > first + 1 ? atoi(argv[first + 1]) : 480, -1, -1, once});
    else
        rows = {{2000, 480}, {6000, 400}, {20000, 400}};

    if (!once) {
        std::printf("ISO install unpacking against plain 7z x (median of 9 each)\n");
        std::printf("%8s %6s %10s %10s %7s  %s\n", "files", "MiB", "7z x", "install", "ratio",
                    "goal");
    }
    for (Row &row : rows) {
        if (!measure(row))
            return 1;
        if (row.once) {
            std::printf("install unpacking of %d files, once: %.3f s\n", row.files + 3,
                        row.install);
            return 0;
        }
        // The goals are set at 2,000 and 20,000 files; the rows between show
        // how the cost grows per file.
        const char *goal = row.files == 2000    ? "at most 1.05"
                           : row.files == 20000 ? "at most 1.10"
                                                : "-";
        std::printf("%8d %6lld %8.3f s %8.3f s %7.2f  %s\n", row.files + 3,
                    static_cast<long long>(row.totalMiB), row.plain, row.install,
                    row.install / row.plain, goal);
        std::fflush(stdout);
    }
    return 0;
}
