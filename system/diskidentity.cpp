/*
 * Takes a fingerprint of a whole disk from sysfs and blkid, puts the differences between two
 * fingerprints into words, and holds the disk open while it is written. read() fills an Identity;
 * differences() sets it against a second reading, while Pin::changed() sets it against what the
 * held descriptor and the node name stand for at that moment. Pin keeps two descriptors: the plain
 * one lives as long as the object and carries the lock, the exclusive one exists only between
 * claimExclusive() and releaseExclusive(). rereadPartitions() needs the exclusive one.
 */
#include "system/diskidentity.h"

#include "system/command.h"
#include "system/sticks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QObject>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace diskidentity
{

namespace
{

// blkid's "KEY=value" lines for node, read from the device itself.
QHash<QString, QString> probe(const QString &blkid, const QString &node)
{
    QHash<QString, QString> tags;
    // The exit status is not looked at: without output the hash stays empty, and value() then
    // gives read() empty strings.
    const CommandResult r = runCommand(
        blkid, {QStringLiteral("-p"), QStringLiteral("-o"), QStringLiteral("export"), node});
    const QStringList lines = QString::fromUtf8(r.out).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        // Only the first equals sign splits, so LABEL=a=b gives the key LABEL and the value a=b. A
        // line without one (-1) or with nothing before it (0) is skipped.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0)
            tags.insert(line.left(eq), line.mid(eq + 1).trimmed());
    }
    return tags;
}

// The serial of the disk folder's device, or of the nearest device above it
// that has one (a USB stick's serial sits on its USB device).
QString serialOf(const QString &folder)
{
    // The first file with text wins. simplified() strips padding, so a serial made of blanks
    // counts as none and the next file is tried.
    for (const char *file : {"device/serial", "device/wwid", "serial"}) {
        const QString s =
            sticks::readLine(folder + QLatin1Char('/') + QLatin1String(file)).simplified();
        if (!s.isEmpty())
            return s;
    }
    // Resolving the device link gives the real folder in the device tree, where going up one path
    // level reaches the parent device. Without such a link the path is empty and the loop does not
    // run.
    QString dir = QFileInfo(folder + QStringLiteral("/device")).canonicalFilePath();
    for (int depth = 0; !dir.isEmpty() && depth < 12; ++depth) {
        const QString s = sticks::readLine(dir + QStringLiteral("/serial")).simplified();
        if (!s.isEmpty())
            return s;
        const QString up = QFileInfo(dir).path();
        // The climb ends below the devices folder, at the root, where path() returns its own
        // argument, or after 12 levels.
        if (up == dir || QFileInfo(up).fileName() == QLatin1String("devices"))
            break;
        dir = up;
    }
    return {};
}

} // namespace

Identity read(const QString &diskNode, const QString &sysfsBlock, const QString &blkid)
{
    Identity id;
    const sticks::Disk disk = sticks::describe(diskNode, sysfsBlock);
    // The Identity returned here has no node, so known() is false and differences() reports the
    // disk as gone.
    if (disk.node.isEmpty())
        return id;
    // The folder is named after disk.node, not diskNode, which may be a partition or a link.
    const QString folder =
        QFileInfo(sysfsBlock + QLatin1Char('/') + QFileInfo(disk.node).fileName())
            .canonicalFilePath();
    id.node = disk.node;
    id.model = disk.model;
    id.bytes = disk.bytes;
    id.devno = sticks::readLine(folder + QStringLiteral("/dev"));
    id.diskseq = sticks::readLine(folder + QStringLiteral("/diskseq"));
    id.serial = serialOf(folder);

    const QHash<QString, QString> whole = probe(blkid, disk.node);
    id.ptUuid = whole.value(QStringLiteral("PTUUID"));
    id.ptType = whole.value(QStringLiteral("PTTYPE"));
    // A file system on the whole disk, without a table.
    if (whole.contains(QStringLiteral("TYPE")))
        id.partitions.append({disk.node,
                              whole.value(QStringLiteral("UUID")),
                              {},
                              whole.value(QStringLiteral("TYPE")),
                              whole.value(QStringLiteral("LABEL"))});
    for (const QString &node : disk.partitions) {
        // A low-level probe reports the partition entry's UUID as PART_ENTRY_UUID, hence that key
        // for partUuid.
        const QHash<QString, QString> t = probe(blkid, node);
        id.partitions.append({node, t.value(QStringLiteral("UUID")),
                              t.value(QStringLiteral("PART_ENTRY_UUID")),
                              t.value(QStringLiteral("TYPE")), t.value(QStringLiteral("LABEL"))});
    }
    return id;
}

QString differences(const Identity &shown, const Identity &now)
{
    // Without this early return a missing disk would be reported as a change of one field after
    // another.
    if (!now.known())
        return QObject::tr("%1 is no longer there.").arg(shown.node);
    QStringList lines;
    // Equal values add no line, which keeps the result empty for equal identities. A label that
    // went from DATA to empty reads as "was DATA, now none".
    const auto differ = [&](const QString &what, const QString &was, const QString &is) {
        if (was != is)
            lines.append(QObject::tr("%1 was %2, now %3.")
                             .arg(what, was.isEmpty() ? QObject::tr("none") : was,
                                  is.isEmpty() ? QObject::tr("none") : is));
    };
    differ(QObject::tr("The disk's node"), shown.node, now.node);
    differ(QObject::tr("Its device number"), shown.devno, now.devno);
    differ(QObject::tr("Its sequence number"), shown.diskseq, now.diskseq);
    differ(QObject::tr("Its serial number"), shown.serial, now.serial);
    differ(QObject::tr("Its model"), shown.model, now.model);
    if (shown.bytes != now.bytes)
        differ(QObject::tr("Its size"), QObject::tr("%1 bytes").arg(shown.bytes),
               QObject::tr("%1 bytes").arg(now.bytes));
    differ(QObject::tr("Its partition table"), shown.ptType, now.ptType);
    differ(QObject::tr("Its partition table's identifier"), shown.ptUuid, now.ptUuid);
    // The nodes of both readings, each once, shown ones first. With sdb1 and sdb2 shown and sdb1
    // and sdb3 now, sdb1 is compared, sdb2 is gone and sdb3 has appeared.
    QStringList nodes;
    for (const Partition &p : shown.partitions)
        nodes.append(p.node);
    for (const Partition &p : now.partitions) {
        if (!nodes.contains(p.node))
            nodes.append(p.node);
    }
    const auto find = [](const Identity &id, const QString &node) -> const Partition * {
        for (const Partition &p : id.partitions) {
            if (p.node == node)
                return &p;
        }
        return nullptr;
    };
    for (const QString &node : nodes) {
        const Partition *was = find(shown, node);
        const Partition *is = find(now, node);
        if (!was) {
            lines.append(QObject::tr("%1 has appeared.").arg(node));
            continue;
        }
        if (!is) {
            lines.append(QObject::tr("%1 is gone.").arg(node));
            continue;
        }
        differ(QObject::tr("The file system of %1").arg(node), was->fsType, is->fsType);
        differ(QObject::tr("The UUID of %1").arg(node), was->uuid, is->uuid);
        differ(QObject::tr("The PARTUUID of %1").arg(node), was->partUuid, is->partUuid);
        differ(QObject::tr("The label of %1").arg(node), was->label, is->label);
    }
    return lines.join(QLatin1Char('\n'));
}

QString diskseqOfDescriptor(int fd)
{
    __u64 seq = 0;
    // Zero counts as no number, like a failed ioctl. The decimal text compares directly with what
    // read() takes from the diskseq file.
    if (fd < 0 || ::ioctl(fd, BLKGETDISKSEQ, &seq) != 0 || seq == 0)
        return {};
    return QString::number(seq);
}

Pin::Pin(const QString &diskNode) : node_(diskNode)
{
    // Without O_EXCL this open does not ask for the disk alone, so a mounted disk can be pinned
    // too. The reason for a failure is kept as text, because later calls may overwrite errno.
    fd_ = ::open(QFile::encodeName(diskNode).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0)
        error_ = QString::fromLocal8Bit(std::strerror(errno));
}

Pin::~Pin()
{
    // Closing fd_ also gives up the lock taken in claimExclusive(), since a flock belongs to the
    // open file it was taken on.
    releaseExclusive();
    if (fd_ >= 0)
        ::close(fd_);
}

bool Pin::claimExclusive(QString *why)
{
    if (exclusive_ >= 0)
        return true;
    const auto fail = [&](const QString &reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (fd_ < 0)
        return fail(QObject::tr("%1 could not be opened: %2").arg(node_, error_));
    // udev holds the lock shared for a moment while it looks at the disk.
    bool locked = false;
    // Up to ten tries 100 ms apart, about a second in all. An error other than EWOULDBLOCK will
    // not pass by waiting, so it ends the loop.
    for (int i = 0; i < 10 && !locked; ++i) {
        locked = ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
        if (!locked && errno != EWOULDBLOCK)
            break;
        if (!locked)
            ::usleep(100000);
    }
    if (!locked)
        return fail(QObject::tr("%1 is locked by another program that is changing it.").arg(node_));
    exclusive_ =
        ::open(QFile::encodeName(node_).constData(), O_RDONLY | O_EXCL | O_CLOEXEC | O_NONBLOCK);
    if (exclusive_ < 0) {
        // errno is saved before the unlock can change it. The unlock leaves nothing claimed after
        // a failure, while fd_ stays open.
        const int e = errno;
        ::flock(fd_, LOCK_UN);
        return fail(e == EBUSY ? QObject::tr("%1 or one of its partitions is in use: it is mounted "
                                             "somewhere, used as swap, carries another device, or "
                                             "another program holds it.")
                                     .arg(node_)
                               : QObject::tr("%1 could not be opened: %2")
                                     .arg(node_, QString::fromLocal8Bit(std::strerror(e))));
    }
    return true;
}

void Pin::releaseExclusive()
{
    // Only the exclusive descriptor goes; the lock on fd_ stays. A second call does nothing, and
    // the disk can be claimed again, as flock succeeds on a lock its own descriptor holds.
    if (exclusive_ >= 0)
        ::close(exclusive_);
    exclusive_ = -1;
}

bool Pin::rereadPartitions(QString *why) const
{
    // Unclaimed, the ioctl is not run, so errno is read below only after the ioctl has set it.
    if (exclusive_ >= 0 && ::ioctl(exclusive_, BLKRRPART) == 0)
        return true;
    if (why)
        *why = exclusive_ < 0 ? QObject::tr("%1 is not claimed.").arg(node_)
                              : QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

QString Pin::changed(const Identity &shown) const
{
    if (fd_ < 0)
        return QObject::tr("%1 could not be opened: %2").arg(node_, error_);
    struct stat held {
    };
    struct stat named {
    };
    if (::fstat(fd_, &held) != 0 || !S_ISBLK(held.st_mode))
        return QObject::tr("%1 is no block device.").arg(node_);
    // fd_ still stands for the device opened first, while the name is looked up afresh; a node
    // removed or made anew for another device shows here.
    if (::stat(QFile::encodeName(node_).constData(), &named) != 0 || named.st_rdev != held.st_rdev)
        return QObject::tr("%1 now names another device.").arg(node_);
    // The same major:minor form as in sysfs, for example 8:16, so it compares as text.
    const QString devno = QStringLiteral("%1:%2").arg(major(held.st_rdev)).arg(minor(held.st_rdev));
    if (!shown.devno.isEmpty() && shown.devno != devno)
        return QObject::tr("%1 now names another device (%2, shown was %3).")
            .arg(node_, devno, shown.devno);
    const QString seq = diskseqOfDescriptor(fd_);
    // Another disk can come back under the same device number, but with a new sequence number. An
    // empty shown number demands nothing; a shown number that can no longer be read counts as a
    // change.
    if (!shown.diskseq.isEmpty() && seq != shown.diskseq)
        return QObject::tr("%1 now holds another disk (sequence number %2, shown was %3).")
            .arg(node_, seq.isEmpty() ? QObject::tr("none") : seq,
                 shown.diskseq.isEmpty() ? QObject::tr("none") : shown.diskseq);
    return {};
}

} // namespace diskidentity
