#include "support/namespacemount.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>

NamespaceMount::NamespaceMount(const QString &node)
{
    holder_.setProcessChannelMode(QProcess::MergedChannels);
    holder_.start(QStringLiteral("unshare"),
                  {QStringLiteral("-m"), QStringLiteral("--propagation"), QStringLiteral("private"),
                   QStringLiteral("sh"), QStringLiteral("-c"),
                   // The namespace starts as a copy of this one. Its copies of
                   // loop devices' and FUSE mounts are dropped first: they would
                   // keep other tests' disks busy, and their fusefat running,
                   // after those tests unmount them.
                   QStringLiteral("awk '$1 ~ /^\\/dev\\/loop/ || $3 ~ /^fuse/ { print $2 }' "
                                  "/proc/self/mounts | while read -r m; do umount -l \"$m\" "
                                  "2>/dev/null; done\n"
                                  "mount -o ro \"$1\" \"$2\" && echo mounted && exec sleep 3600"),
                   QStringLiteral("sh"), node, dir_.path()});
    QByteArray said;
    while (holder_.waitForReadyRead(10000)) {
        said += holder_.readAll();
        if (said.contains("mounted\n"))
            return;
    }
    said += holder_.readAll();
    error = QStringLiteral("mounting %1 in a namespace of its own failed: %2")
                .arg(node, QString::fromLocal8Bit(said));
}

NamespaceMount::~NamespaceMount()
{
    if (holder_.state() != QProcess::NotRunning) {
        holder_.kill();
        holder_.waitForFinished(10000);
    }
}

QString enterOwnMountNamespace()
{
    if (::unshare(CLONE_NEWNS) != 0)
        return QStringLiteral("unshare(CLONE_NEWNS): %1")
            .arg(QString::fromLocal8Bit(strerror(errno)));
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return QStringLiteral("making / private: %1").arg(QString::fromLocal8Bit(strerror(errno)));
    return {};
}

OverlaidFile::OverlaidFile(const QString &file, const QString &over)
{
    if (::mount(QFile::encodeName(file).constData(), QFile::encodeName(over).constData(), nullptr,
                MS_BIND, nullptr) != 0)
        error = QStringLiteral("laying %1 over %2: %3")
                    .arg(file, over, QString::fromLocal8Bit(strerror(errno)));
    else
        over_ = over;
}

OverlaidFile::~OverlaidFile()
{
    if (!over_.isEmpty())
        ::umount2(QFile::encodeName(over_).constData(), 0);
}
