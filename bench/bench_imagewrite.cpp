// Times writing a disk image whole to a loop device against dd in the same
// run, and prints the ratios and the peak memory:
//   - a raw .img against `dd bs=4M oflag=direct conv=fsync` (goal >= 0.95);
//   - an .img.xz made with `xz -T0` against
//     `xz -dc -T0 | dd bs=4M oflag=direct conv=fsync` (goal >= 0.9);
//   - the read-back check on its own (at most one read of the disk).
// The write side is timed up to the end of its flush; the check after it is
// timed apart. Run as root.
//
//   bench_imagewrite [image MiB] [folder for the files]   (default 1024, /var/tmp)

#include "install/imagewrite.h"
#include "system/command.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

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
    return v.at(v.size() / 2);
}

long peakKiB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const qint64 mib = argc > 1 ? QString::fromLocal8Bit(argv[1]).toLongLong() : 1024;
    const QString base = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("/var/tmp");
    QTemporaryDir dir(base + QStringLiteral("/bench_imagewrite-XXXXXX"));
    const QString image = dir.filePath(QStringLiteral("stick.img"));
    const QString backing = dir.filePath(QStringLiteral("loop.img"));
    if (!dir.isValid() || !makeImage(image, mib)) {
        std::fprintf(stderr, "cannot make the image in %s\n", qPrintable(base));
        return 1;
    }
    if (!run(QStringLiteral("xz"),
             {QStringLiteral("-k"), QStringLiteral("-T0"), QStringLiteral("-1"), image}) ||
        !run(QStringLiteral("truncate"),
             {QStringLiteral("-s"), QStringLiteral("%1M").arg(mib + 16), backing}))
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

    QList<double> rawOurs, rawDd, xzOurs, xzDd, checks;
    for (int round = 0; round < 5; ++round) {
        double check = 0;
        rawDd << dd(QStringLiteral("dd if=%1 %2").arg(image, ddTail));
        rawOurs << ours(image, &check);
        checks << check;
    }
    // The raw writes show Ostrakin's own memory; xz's threads add their own.
    const long rawKiB = peakKiB();
    for (int round = 0; round < 5; ++round) {
        double check = 0;
        xzDd << dd(QStringLiteral("xz -dc -T0 %1.xz | dd %2").arg(image, ddTail));
        xzOurs << ours(image + QStringLiteral(".xz"), &check);
    }
    run(QStringLiteral("losetup"), {QStringLiteral("-d"), loop});

    const double mb = double(mib) * 1.048576;
    std::printf("image: %lld MiB on %s\n", qlonglong(mib), qPrintable(loop));
    std::printf("raw  dd %.2f s, Ostrakin %.2f s: %.0f MB/s, ratio %.2f (goal >= 0.95)\n",
                median(rawDd), median(rawOurs), mb / median(rawOurs),
                median(rawDd) / median(rawOurs));
    std::printf("xz   xz|dd %.2f s, Ostrakin %.2f s: %.0f MB/s, ratio %.2f (goal >= 0.90)\n",
                median(xzDd), median(xzOurs), mb / median(xzOurs), median(xzDd) / median(xzOurs));
    std::printf("check (read back) %.2f s: %.0f MB/s\n", median(checks), mb / median(checks));
    std::printf("peak memory: %ld MiB before the writes, %ld MiB after the raw writes "
                "(goal: under 64 MiB more), %ld MiB with xz's threaded decoder\n",
                startKiB / 1024, rawKiB / 1024, peakKiB() / 1024);
    return 0;
}
