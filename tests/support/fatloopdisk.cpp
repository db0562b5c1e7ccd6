#include "support/fatloopdisk.h"

#include "system/mounttable.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <unistd.h>

namespace
{

// Whether node starts with the bytes of image at the partition's start
// (sysfs "start", in sectors of 512 bytes).
bool nodeShowsImage(const QString &node, const QString &image)
{
    QFile start(QStringLiteral("/sys/class/block/") + QFileInfo(node).fileName() +
                QStringLiteral("/start"));
    QFile dev(node), img(image);
    if (!start.open(QIODevice::ReadOnly) || !dev.open(QIODevice::ReadOnly) ||
        !img.open(QIODevice::ReadOnly) || !img.seek(start.readAll().trimmed().toLongLong() * 512))
        return false;
    const QByteArray head = img.read(4096);
    return !head.isEmpty() && dev.read(head.size()) == head;
}

// Where the kernel's mount table has device, or one of its partitions, as a
// source.
QStringList mountsNaming(const QString &device)
{
    QFile file(QStringLiteral("/proc/mounts"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList points;
    for (const mounttable::Entry &e : mounttable::parse(QString::fromLocal8Bit(file.readAll()))) {
        const QString rest = e.device.mid(device.size() + 1);
        if (e.device == device ||
            (e.device.startsWith(device + QLatin1Char('p')) && !rest.isEmpty() &&
             std::all_of(rest.begin(), rest.end(), [](QChar c) { return c.isDigit(); })))
            points.append(e.mountPoint);
    }
    return points;
}

} // namespace

QString FatLoopDisk::run(const QString &program, const QStringList &args, QString *failure,
                         const QByteArray &input)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(10000)) {
        if (failure && failure->isEmpty())
            *failure = program + QStringLiteral(" could not be started");
        return {};
    }
    if (!input.isEmpty())
        p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(120000);
    if ((p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) && failure &&
        failure->isEmpty()) {
        *failure = QStringLiteral("%1 %2: %3")
                       .arg(program, args.join(QLatin1Char(' ')),
                            QString::fromLocal8Bit(p.readAllStandardError()).trimmed());
    }
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

QString FatLoopDisk::stickScript(Table table)
{
    return table == Table::Gpt ? QStringLiteral("label: gpt\nstart=2048, "
                                                "type=EBD0A0A2-B9E5-4433-87C0-68B6B72699C7\n")
                               : QStringLiteral("label: dos\nstart=2048, type=c, bootable\n");
}

FatLoopDisk::FatLoopDisk(int sizeMiB, Table table)
{
    image_ = dir_.filePath(QStringLiteral("disk.img"));
    create(sizeMiB, stickScript(table), {1});
}

FatLoopDisk::FatLoopDisk(int sizeMiB, const QString &sfdiskScript, const QList<int> &fatPartitions,
                         const QString &imagePath)
{
    image_ = imagePath.isEmpty() ? dir_.filePath(QStringLiteral("disk.img")) : imagePath;
    create(sizeMiB, sfdiskScript, fatPartitions);
}

FatLoopDisk::FatLoopDisk(const QString &existingImage) : image_(existingImage)
{
    if (!QFileInfo(image_).isFile()) {
        error = QStringLiteral("no image ") + image_;
        return;
    }
    QString notPartitioned;
    run(QStringLiteral("sfdisk"), {QStringLiteral("--dump"), image_}, &notPartitioned);
    attach(notPartitioned.isEmpty());
}

void FatLoopDisk::create(int sizeMiB, const QString &sfdiskScript, const QList<int> &fatPartitions)
{
    QFile f(image_);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        !f.resize(qint64(sizeMiB) * 1024 * 1024)) {
        error = QStringLiteral("cannot create ") + image_;
        return;
    }
    f.close();
    if (!sfdiskScript.isEmpty())
        run(QStringLiteral("sfdisk"), {QStringLiteral("-q"), image_}, &error,
            sfdiskScript.toUtf8());
    if (!ok())
        return;
    attach(!sfdiskScript.isEmpty());
    for (int n : fatPartitions) {
        if (!ok())
            return;
        format(n, QStringLiteral("vfat"));
    }
}

void FatLoopDisk::attach(bool partitioned)
{
    device = run(QStringLiteral("losetup"),
                 {QStringLiteral("-f"), QStringLiteral("--show"), image_}, &error)
                 .trimmed();
    if (!ok() || device.isEmpty()) {
        if (error.isEmpty())
            error = QStringLiteral("losetup gave no device");
        device.clear();
        return;
    }
    // The device was free, so a mount that names it is a FUSE mount whose
    // daemon died without unmounting, left by an earlier run: nothing holds
    // it, but mkfs refuses a node the mount table names, and drive lists take
    // the node as mounted. Take it away.
    for (const QString &stale : mountsNaming(device)) {
        QString ignored;
        run(QStringLiteral("umount"), {QStringLiteral("-l"), stale}, &ignored);
        qWarning("FatLoopDisk: took away a dead mount of %s on %s", qPrintable(device),
                 qPrintable(stale));
    }
    if (!partitioned)
        return;
    // A loop device just freed by another run may still carry that run's
    // partition nodes; drop them first so partx adds this image's own.
    QString ignored;
    run(QStringLiteral("partx"), {QStringLiteral("-d"), device}, &ignored);
    run(QStringLiteral("partx"), {QStringLiteral("-a"), device}, &error);
    partitioned_ = true;
    // The nodes may take a moment to appear after partx, and one that is
    // still another run's for a moment (its holder not yet gone) would show
    // another stick: wait until the node reads as this image.
    for (int i = 0; i < 50 && !QFileInfo::exists(partition(1)); ++i)
        QThread::msleep(100);
    for (int i = 0; i < 20 && !nodeShowsImage(partition(1), image_); ++i) {
        QThread::msleep(250);
        run(QStringLiteral("partx"), {QStringLiteral("-d"), device}, &ignored);
        run(QStringLiteral("partx"), {QStringLiteral("-a"), device}, &ignored);
    }
    if (!nodeShowsImage(partition(1), image_) && error.isEmpty())
        error = partition(1) + QStringLiteral(" does not show ") + image_;
}

FatLoopDisk::~FatLoopDisk()
{
    detach();
}

bool FatLoopDisk::format(int n, const QString &fsType, const QStringList &options)
{
    const QString node = n == 0 ? device : partition(n);
    for (int i = 0; i < 50 && !QFileInfo::exists(node); ++i)
        QThread::msleep(100);
    QStringList args = options;
    if (fsType == QLatin1String("vfat") && !options.contains(QStringLiteral("-F")))
        args << QStringLiteral("-F") << QStringLiteral("32");
    args << node;
    QString failure;
    // Another test's drive list may be probing the node at this instant (an
    // exclusive open, for a moment): try again a few times.
    for (int attempt = 0; attempt < 10; ++attempt) {
        failure.clear();
        run(QStringLiteral("mkfs.") + fsType, args, &failure);
        if (!failure.contains(QLatin1String("busy"), Qt::CaseInsensitive))
            break;
        QThread::msleep(200);
    }
    if (!failure.isEmpty() && error.isEmpty())
        error = failure;
    return failure.isEmpty();
}

QString FatLoopDisk::mount(const QString &node, const QString &folder)
{
    const QString where =
        folder.isEmpty() ? dir_.filePath(QStringLiteral("mnt%1").arg(mounts_.size())) : folder;
    QDir().mkpath(where);
    QString failure;
    // Probed, not from blkid's cache: a loop device keeps no history.
    const QString type = run(QStringLiteral("blkid"),
                             {QStringLiteral("-p"), QStringLiteral("-o"), QStringLiteral("value"),
                              QStringLiteral("-s"), QStringLiteral("TYPE"), node},
                             &failure)
                             .trimmed();
    if (type != QLatin1String("vfat")) {
        failure.clear();
        run(QStringLiteral("mount"), {node, where}, &failure);
        if (!failure.isEmpty()) {
            error = failure;
            return {};
        }
        mounts_.push_back({where, nullptr});
        return where;
    }

    // fusefat in the foreground, as a child of this object. It talks on
    // every operation: into a file, so that a full pipe never stalls it
    // (and every reader of the mount with it).
    auto fusefat = std::make_unique<QProcess>();
    const QString log = dir_.filePath(QStringLiteral("fusefat%1.log").arg(mounts_.size()));
    fusefat->setProcessChannelMode(QProcess::MergedChannels);
    fusefat->setStandardOutputFile(log);
    fusefat->start(QStringLiteral("fusefat"), {QStringLiteral("-f"), QStringLiteral("-o"),
                                               QStringLiteral("rw+,fsname=") + node, node, where});
    if (!fusefat->waitForStarted(10000)) {
        error = QStringLiteral("fusefat could not be started");
        return {};
    }
    // Mounted once the mount table names the folder.
    const QByteArray field = ' ' + QFile::encodeName(where) + ' ';
    QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired() && fusefat->state() != QProcess::NotRunning) {
        QFile table(QStringLiteral("/proc/mounts"));
        if (table.open(QIODevice::ReadOnly) && table.readAll().contains(field)) {
            mounts_.push_back({where, std::move(fusefat)});
            return where;
        }
        QThread::msleep(50);
    }
    QFile logFile(log);
    logFile.open(QIODevice::ReadOnly);
    error = QStringLiteral("fusefat did not mount %1: %2")
                .arg(node, QString::fromLocal8Bit(logFile.readAll()));
    fusefat->kill();
    fusefat->waitForFinished();
    return {};
}

bool FatLoopDisk::unmount(const QString &folder, QString *failure)
{
    auto it = std::find_if(mounts_.begin(), mounts_.end(),
                           [&](const Mount &m) { return m.folder == folder; });
    if (it == mounts_.end()) {
        if (failure)
            *failure = folder + QStringLiteral(" is not mounted here");
        return false;
    }
    QString err;
    ::sync();
    if (it->fusefat) {
        run(QStringLiteral("fusermount"), {QStringLiteral("-u"), folder}, &err);
        // fusefat may still be writing back after fusermount returns.
        if (!it->fusefat->waitForFinished(60000)) {
            it->fusefat->kill();
            it->fusefat->waitForFinished();
            if (err.isEmpty())
                err =
                    QStringLiteral("fusefat for %1 did not end after it was unmounted").arg(folder);
        }
        mounts_.erase(it);
    } else {
        run(QStringLiteral("umount"), {folder}, &err);
        if (err.isEmpty())
            mounts_.erase(it);
    }
    if (failure)
        *failure = err;
    return err.isEmpty();
}

void FatLoopDisk::detach()
{
    // Latest first: a mount may sit inside an earlier one.
    while (!mounts_.empty()) {
        const QString folder = mounts_.back().folder;
        if (!unmount(folder, nullptr)) {
            QString ignored;
            run(QStringLiteral("umount"), {QStringLiteral("-l"), folder}, &ignored);
            if (!mounts_.empty() && mounts_.back().folder == folder)
                mounts_.pop_back();
        }
    }
    if (device.isEmpty())
        return;
    QString ignored;
    if (partitioned_)
        run(QStringLiteral("partx"), {QStringLiteral("-d"), device}, &ignored);
    run(QStringLiteral("losetup"), {QStringLiteral("-d"), device}, &ignored);
    device.clear();
}

QString FatLoopDisk::partition(int n) const
{
    return device + QStringLiteral("p") + QString::number(n);
}

bool canUseLoopDevices()
{
    return geteuid() == 0 && QFileInfo::exists(QStringLiteral("/dev/loop-control"));
}
