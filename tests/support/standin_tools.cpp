#include "support/standin_tools.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QtTest>

namespace systest
{

namespace
{
void writeExecutable(const QString &path, const QString &text)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    f.write(text.toUtf8());
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                     QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                     QFileDevice::ExeOther);
}
} // namespace

StandInTools::StandInTools(bool onlyStandIns) : oldPath_(qgetenv("PATH"))
{
    if (!dir_.isValid())
        qFatal("no temporary folder");
    bin_ = dir_.path() + QStringLiteral("/bin");
    QDir().mkpath(bin_);
    addScript(QStringLiteral("whereis"),
              QStringLiteral("for name in \"$@\"; do\n"
                             "  if [ -x \"$dir/$name\" ]; then\n"
                             "    echo \"$name: $dir/$name /usr/share/man/man1/$name.1.gz\"\n"
                             "  else\n"
                             "    echo \"$name:\"\n"
                             "  fi\n"
                             "done\n"));
    const QByteArray path =
        onlyStandIns ? QFile::encodeName(bin_) : QFile::encodeName(bin_) + ':' + oldPath_;
    qputenv("PATH", path);
}

StandInTools::~StandInTools()
{
    qputenv("PATH", oldPath_);
}

void StandInTools::addScript(const QString &name, const QString &body)
{
    // A link to a real tool is replaced, never written through.
    QFile::remove(bin_ + QLatin1Char('/') + name);
    writeExecutable(bin_ + QLatin1Char('/') + name,
                    QStringLiteral("#!/bin/sh\ndir='%1'\n").arg(bin_) + body);
}

void StandInTools::linkReal(const QString &name)
{
    const QString target = realTool(name, QString::fromLocal8Bit(oldPath_));
    if (target.isEmpty())
        qFatal("no real %s on PATH", qPrintable(name));
    QFile::remove(bin_ + QLatin1Char('/') + name);
    QFile::link(target, bin_ + QLatin1Char('/') + name);
}

void StandInTools::addRecorder(const QString &name, const QString &first)
{
    addScript(name, first + QStringLiteral("\nout=\"$dir/%1.record\"\n"
                                           "printf '%s\\n' \"%1\" \"$@\" > \"$out.tmp\"\n"
                                           "mv \"$out.tmp\" \"$out\"\n")
                                .arg(name));
}

void StandInTools::addFuseMounts(const QString &umountFirst)
{
    const QString realMount = realTool(QStringLiteral("mount"));
    const QString realUmount = realTool(QStringLiteral("umount"));
    addScript(QStringLiteral("mount"),
              QStringLiteral("if [ \"$1\" = -t ] && [ \"$2\" = vfat ]; then\n"
                             "  exec fusefat -o \"rw+,fsname=$3\" \"$3\" \"$4\"\n"
                             "fi\n"
                             "exec '%1' \"$@\"\n")
                  .arg(realMount));
    addScript(QStringLiteral("umount"),
              umountFirst + QStringLiteral("if awk -v m=\"$1\" '$2 == m && $3 ~ /^fuse/ { f = 1 } "
                                           "END { exit !f }' /proc/mounts; then\n"
                                           "  fusermount -u \"$1\" || exit 1\n"
                                           "  i=0\n"
                                           "  while pgrep -f \"^fusefat .* $1\\$\" >/dev/null && "
                                           "[ $i -lt 600 ]; do sleep 0.1; i=$((i + 1)); done\n"
                                           "  exit 0\n"
                                           "fi\n"
                                           "exec '%1' \"$@\"\n")
                                .arg(realUmount));
}

void StandInTools::addDriveToolsWithOneStick()
{
    for (const char *name : {"sfdisk", "blkid", "syslinux", "7z"})
        linkReal(QString::fromLatin1(name));
    addScript(QStringLiteral("fdisk"),
              QStringLiteral("cat <<'END'\n"
                             "Disk /dev/sdx: 14.9 GiB, 16008609792 bytes\n"
                             "Device     Boot Start      End  Sectors  Size Id Type\n"
                             "/dev/sdx1  *     2048 31266815 31264768 14.9G  c W95 "
                             "FAT32 (LBA)\n"
                             "END\n"));
}

QString StandInTools::recordFile(const QString &name) const
{
    return bin_ + QLatin1Char('/') + name + QStringLiteral(".record");
}

QString StandInTools::readRecord(const QString &name) const
{
    QFile f(recordFile(name));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

QString realTool(const QString &name, const QString &pathValue)
{
    // Search the system folders too: root's tools live in sbin.
    QStringList dirs = pathValue.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    dirs << QStringLiteral("/usr/local/sbin") << QStringLiteral("/usr/local/bin")
         << QStringLiteral("/usr/sbin") << QStringLiteral("/usr/bin") << QStringLiteral("/sbin")
         << QStringLiteral("/bin");
    return QStandardPaths::findExecutable(name, dirs);
}

MessageRecorder::MessageRecorder()
{
    messages::setPresenter([this](const messages::Message &m) {
        shown << m;
        return m.buttons == messages::Buttons::OkCancel ? answer : messages::Reply::Ok;
    });
}

MessageRecorder::~MessageRecorder()
{
    messages::setPresenter({});
}

QStringList MessageRecorder::titles() const
{
    QStringList t;
    for (const messages::Message &m : shown)
        t << m.title;
    return t;
}

void addPrepareTools(StandInTools &tools, const QString &umountFirst)
{
    tools.linkReal(QStringLiteral("partx"));
    tools.linkReal(QStringLiteral("mkfs.vfat"));
    tools.addFuseMounts(umountFirst);
}

} // namespace systest
