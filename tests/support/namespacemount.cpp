#include "support/namespacemount.h"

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
