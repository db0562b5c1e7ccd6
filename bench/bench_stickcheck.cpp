// Times the check after a stick install (every file read back from the
// stick while the image streams once) against the unpack of the same image
// onto the same stick, and prints the ratio. The stick is a FAT32 loop
// device mounted through fusefat; the image's cached pages are dropped
// before each side, so both read it from the disk. Goal: the check takes at
// most 0.6 of the unpack's time. Needs root.
//
//   bench_stickcheck [files [total MiB]]     (default 2000 files, 480 MiB)

#include "install/stickcheck.h"
#include "system/command.h"
#include "unpack/sevenzip.h"
#include "unpack/sevenziplisting.h"
#include "unpack/targetpaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace
{

bool writeFile(const QString &path, qint64 size, int seed)
{
    QDir().mkpath(path.section(u'/', 0, -2));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray block(1 << 16, Qt::Uninitialized);
    for (int i = 0; i < block.size(); ++i)
        block[i] = char((i * 31 + seed) & 0xff);
    for (qint64 left = size; left > 0; left -= block.size())
        f.write(block.constData(), std::min<qint64>(left, block.size()));
    return true;
}

bool run(const QString &program, const QStringList &args, QString *out = nullptr)
{
    const CommandResult r = runCommand(program, args);
    if (!r.succeeded()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(program), qPrintable(r.describe()));
        return false;
    }
    if (out)
        *out = QString::fromLocal8Bit(r.out).trimmed();
    return true;
}

void dropFromCache(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }
}

double seconds(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int files = args.size() > 1 ? args.at(1).toInt() : 2000;
    const qint64 totalMiB = args.size() > 2 ? args.at(2).toLongLong() : 480;
    if (::geteuid() != 0) {
        std::fprintf(stderr, "bench_stickcheck needs root (loop devices)\n");
        return 1;
    }

    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/bench_stickcheck.XXXXXX"));
    const QString tree = work.filePath(QStringLiteral("tree"));
    // Sizes spread from a few bytes to a few MiB, and one large file, as on
    // a live image.
    const qint64 big = (totalMiB << 20) / 2;
    const qint64 rest = (totalMiB << 20) - big;
    qint64 weights = 0;
    for (int i = 0; i < files; ++i)
        weights += 1 + (i % 97) * (i % 97);
    for (int i = 0; i < files; ++i) {
        const qint64 size = rest * (1 + (i % 97) * (i % 97)) / weights;
        if (!writeFile(QStringLiteral("%1/d%2/file%3.bin").arg(tree).arg(i % 40).arg(i), size, i))
            return 1;
    }
    writeFile(tree + QStringLiteral("/live/filesystem.squashfs"), big, 7);
    const QString iso = work.filePath(QStringLiteral("image.iso"));
    if (!run(QStringLiteral("/usr/bin/xorriso"),
             {QStringLiteral("-as"), QStringLiteral("mkisofs"), QStringLiteral("-quiet"),
              QStringLiteral("-o"), iso, QStringLiteral("-R"), QStringLiteral("-J"), tree}))
        return 1;
    QDir(tree).removeRecursively();

    // The stick: a sparse image twice the data's size on a loop device.
    const QString image = work.filePath(QStringLiteral("stick.img"));
    {
        QFile f(image);
        if (!f.open(QIODevice::WriteOnly) || !f.resize((totalMiB * 2 + 64) << 20))
            return 1;
    }
    QString loop;
    if (!run(QStringLiteral("losetup"), {QStringLiteral("-f"), QStringLiteral("--show"), image},
             &loop))
        return 1;
    const QString mount = work.filePath(QStringLiteral("mnt"));
    QDir().mkpath(mount);
    QProcess fusefat;
    bool ok = run(QStringLiteral("mkfs.vfat"), {QStringLiteral("-F"), QStringLiteral("32"), loop});
    if (ok) {
        fusefat.setProcessChannelMode(QProcess::MergedChannels);
        fusefat.setStandardOutputFile(work.filePath(QStringLiteral("fusefat.log")));
        fusefat.start(QStringLiteral("fusefat"), {QStringLiteral("-f"), QStringLiteral("-o"),
                                                  QStringLiteral("rw+,fsname=") + loop, loop,
                                                  mount});
        ok = fusefat.waitForStarted(10000);
        for (int i = 0; ok && i < 100 && !QFile::exists(mount + QStringLiteral("/.")); ++i)
            QThread::msleep(50);
        QThread::msleep(300);
    }

    const QString root = mount + u'/';
    const QString sevenZip = QStringLiteral("/usr/bin/7z");
    unpack::ParsedListing parsed;
    double unpackTime = -1, checkTime = -1;
    qint64 readBack = 0;
    if (ok && unpack::listArchive(sevenZip, iso, &parsed)) {
        const ArchiveListing listing = unpack::toArchiveListing(parsed);
        const unpack::TargetRoot target(root);
        unpack::makeFolders(target, unpack::foldersToCreate(listing));
        dropFromCache(iso);
        QElapsedTimer t;
        t.start();
        const unpack::UnpackResult unpacked =
            unpack::unpackFiles(sevenZip, iso, target, listing.first.first, work.path() + u'/');
        const int fs = ::open(QFile::encodeName(mount).constData(), O_RDONLY | O_DIRECTORY);
        ::syncfs(fs);
        ::close(fs);
        unpackTime = seconds(t);
        if (!unpacked.outcome) {
            std::fprintf(stderr, "unpack: %s\n", qPrintable(unpacked.outcome.reason));
            unpackTime = -1;
        }

        stickcheck::Ledger ledger;
        const stickcheck::Recording recording(ledger);
        ledger.unpacked(iso, parsed, root, unpacked.created);
        stickcheck::Setup setup;
        setup.sevenZip = sevenZip;
        setup.root = root;
        setup.devices = {loop};
        dropFromCache(iso);
        t.start();
        const stickcheck::Result checked = stickcheck::check(ledger.planBelow(root), setup);
        checkTime = seconds(t);
        readBack = checked.bytes;
        if (!checked.outcome) {
            std::fprintf(stderr, "check: %s\n", qPrintable(checked.outcome.reason));
            checkTime = -1;
        }
    }

    run(QStringLiteral("fusermount"), {QStringLiteral("-u"), mount});
    fusefat.waitForFinished(60000);
    run(QStringLiteral("losetup"), {QStringLiteral("-d"), loop});
    if (unpackTime < 0 || checkTime < 0)
        return 1;
    std::printf("%d files, %lld MiB on a FAT32 loop device through fusefat\n", files,
                (long long)totalMiB);
    std::printf("unpack %.2f s, check %.2f s (%lld MiB read back): %.2fx the unpack (goal <= "
                "0.60)\n",
                unpackTime, checkTime, (long long)(readBack >> 20), checkTime / unpackTime);
    return 0;
}
