// Times writing a disk image whole to a loop device against dd in the same
// run, and prints the ratios and the peak memory:
//   - a raw .img against `dd bs=4M oflag=direct conv=fsync` (goal >= 0.95),
//     once with the image in the page cache and once with it only on disk;
//   - an .img.xz made with `xz -T0` against
//     `xz -dc -T0 | dd bs=4M oflag=direct conv=fsync` (goal >= 0.9);
//   - the read-back check on its own (at most one read of the disk).
// The write side is timed up to the end of its flush; the check after it is
// timed apart. On a shared machine one pair of runs says little: the runs
// alternate (dd first in one round, Ostrakin first in the next), each starts
// from the same caches (the loop device's backing file written out and
// dropped from memory, the image read into memory or dropped from it), and
// every round's ratio is printed with their median. Run as root.
//
//   bench_imagewrite [image MiB] [folder for the files] [rounds]
//   (default 1024, /var/tmp, 7)

#include "install/imagewrite.h"
#include "system/command.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace
{

// Half random, half zeros, in 1 MiB runs: compresses about as images do.
bool makeImage(const QString &path, qint64 mib)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray block(1 << 20, '\0');
    QRandomGenerator gen(7);
    for (qint64 i = 0; i < mib; ++i) {
        if (i % 2)
            gen.fillRange(reinterpret_cast<quint32 *>(block.data()), block.size() / 4);
        else
            block.fill('\0');
        if (f.write(block) != block.size())
            return false;
    }
    return true;
}

bool run(const QString &program, const QStringList &args, QString *out = nullptr)
{
    RunOptions o;
    o.timeoutMs = 10 * 60 * 1000;
    const CommandResult r = runCommand(program, args, o);
    if (out)
        *out = outputText(r.out).trimmed();
    if (!r.succeeded())
        std::fprintf(stderr, "%s: %s\n", qPrintable(program), qPrintable(r.describe()));
    return r.succeeded();
}

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    const qsizetype n = v.size();
    return n % 2 ? v.at(n / 2) : (v.at(n / 2 - 1) + v.at(n / 2)) / 2;
}

long peakKiB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// The file's pages written out and dropped from the page cache.
void evict(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

// The whole file read once, so that the next reader finds it in memory.
void warm(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return;
    while (!f.read(1 << 20).isEmpty()) {
    }
}

enum class Source { Cached, OnDisk };

struct Rounds {
    QList<double> dd, ours, ratios, checks;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const qint64 mib = argc > 1 ? QString::fromLocal8Bit(argv[1]).toLongLong() : 1024;
    const QString base = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("/var/tmp");
    const int rounds = std::max(1, argc > 3 ? QString::fromLocal8Bit(argv[3]).toInt() : 7);
    QTemporaryDir dir(base + QStringLiteral("/bench_imagewrite-XXXXXX"));
    const QString image = dir.filePath(QStringLiteral("stick.img"));
    const QString backing = dir.filePath(QStringLiteral("loop.img"));
    if (!dir.isValid() || !makeImage(image, mib)) {
        std::fprintf(stderr, "cannot make the image in %s\n", qPrintable(base));
        return 1;
    }
    // The backing file written in full once, so that no run pays for
    // allocating its blocks.
    if (!run(QStringLiteral("xz"),
             {QStringLiteral("-k"), QStringLiteral("-T0"), QStringLiteral("-1"), image}) ||
        !run(QStringLiteral("dd"),
             {QStringLiteral("if=/dev/zero"), QStringLiteral("of=") + backing,
              QStringLiteral("bs=1M"), QStringLiteral("count=%1").arg(mib + 16),
              QStringLiteral("conv=fsync"), QStringLiteral("status=none")}))
        return 1;
    QString loop;
    if (!run(QStringLiteral("losetup"), {QStringLiteral("-f"), QStringLiteral("--show"), backing},
             &loop))
        return 1;
    const long startKiB = peakKiB();

    imagewrite::Target target;
    target.disk = loop;
    target.bytes = (mib + 16) << 20;
    const imagewrite::Tools tools{QStringLiteral("/usr/bin/umount"),
                                  QStringLiteral("/usr/bin/partx")};

    const auto ours = [&](const QString &file, double *check) {
        QElapsedTimer t;
        double written = -1;
        imagewrite::Options o;
        o.beforeCheck = [&] { written = double(t.nsecsElapsed()) / 1e9; };
        imagewrite::Progress p;
        t.start();
        const imagewrite::Result r = imagewrite::write(file, target, tools, o, &p);
        const double all = double(t.nsecsElapsed()) / 1e9;
        if (!r.outcome || !r.checked)
            std::fprintf(stderr, "write failed: %s %s\n", qPrintable(r.outcome.step),
                         qPrintable(r.outcome.reason));
        *check = all - written;
        return written;
    };
    const auto dd = [&](const QString &shellLine) {
        QElapsedTimer t;
        t.start();
        run(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), shellLine});
        return double(t.nsecsElapsed()) / 1e9;
    };
    const QString ddTail =
        QStringLiteral("of=%1 bs=4M oflag=direct conv=fsync iflag=fullblock status=none").arg(loop);

    // Every run starts alike: the stick's earlier contents on disk and out
    // of memory, the file to write in memory or not.
    const auto settle = [&](const QString &file, Source source) {
        evict(backing);
        if (source == Source::Cached)
            warm(file);
        else
            evict(file);
    };
    const auto measure = [&](const QString &file, const QString &ddLine, Source source) {
        Rounds r;
        for (int round = 0; round < rounds; ++round) {
            double d = 0, o = 0, check = 0;
            for (int turn = 0; turn < 2; ++turn) {
                settle(file, source);
                if ((turn == 0) == (round % 2 == 0))
                    d = dd(ddLine);
                else
                    o = ours(file, &check);
            }
            r.dd << d;
            r.ours << o;
            r.ratios << d / o;
            r.checks << check;
            std::printf("  round %d: dd %.3f s, Ostrakin %.3f s, ratio %.2f\n", round + 1, d, o,
                        d / o);
            std::fflush(stdout);
        }
        return r;
    };
    const double mb = double(mib) * 1.048576;
    const auto summary = [&](const Rounds &r, const char *goal) {
        std::printf("  median ratio %.2f (lowest %.2f, highest %.2f; goal >= %s); "
                    "median dd %.3f s, Ostrakin %.3f s: %.0f MB/s\n",
                    median(r.ratios), *std::min_element(r.ratios.begin(), r.ratios.end()),
                    *std::max_element(r.ratios.begin(), r.ratios.end()), goal, median(r.dd),
                    median(r.ours), mb / median(r.ours));
    };

    std::printf("image: %lld MiB on %s, %d rounds each\n", qlonglong(mib), qPrintable(loop),
                rounds);
    const QString rawLine = QStringLiteral("dd if=%1 %2").arg(image, ddTail);
    std::printf("raw, the image in the page cache:\n");
    const Rounds cached = measure(image, rawLine, Source::Cached);
    summary(cached, "0.95");
    std::printf("raw, the image read from disk:\n");
    const Rounds onDisk = measure(image, rawLine, Source::OnDisk);
    summary(onDisk, "0.95");
    // The raw writes show Ostrakin's own memory; xz's threads add their own.
    const long rawKiB = peakKiB();
    const QString xz = image + QStringLiteral(".xz");
    std::printf("xz, the file in the page cache:\n");
    const Rounds packed =
        measure(xz, QStringLiteral("xz -dc -T0 %1 | dd %2").arg(xz, ddTail), Source::Cached);
    summary(packed, "0.90");
    run(QStringLiteral("losetup"), {QStringLiteral("-d"), loop});

    QList<double> checks = cached.checks + onDisk.checks;
    std::printf("check (read back) %.3f s: %.0f MB/s\n", median(checks), mb / median(checks));
    std::printf("peak memory: %ld MiB before the writes, %ld MiB after the raw writes "
                "(goal: under 64 MiB more), %ld MiB with xz's threaded decoder\n",
                startKiB / 1024, rawKiB / 1024, peakKiB() / 1024);
    return 0;
}
