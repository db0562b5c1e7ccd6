#include "support/installsupport.h"

#include "support/bootslot.h"
#include "support/fatloopdisk.h"
#include "support/qemuboot.h"
#include "support/windowharness.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTest>
#include <QThread>

#include <sys/stat.h>
#include <unistd.h>

namespace installtest
{

namespace
{

bool runTool(const QString &program, const QStringList &args, QString *error,
             const QByteArray &input = {}, int timeoutMs = 120000)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForStarted(10000)) {
        *error = program + QStringLiteral(" could not be started");
        return false;
    }
    if (!input.isEmpty())
        p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        *error = program + QStringLiteral(" did not finish");
        return false;
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error =
            QStringLiteral("%1 %2: %3")
                .arg(program, args.join(QLatin1Char(' ')), QString::fromLocal8Bit(p.readAll()));
        return false;
    }
    return true;
}

} // namespace

SettingsSandbox::SettingsSandbox(const QString &dir) : dir_(dir.isEmpty() ? tmp_.path() : dir)
{
    QDir().mkpath(dir_);
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, dir_);
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, dir_);
}

SettingsSandbox::~SettingsSandbox()
{
    setReadOnly(false);
    const QString nowhere = QStringLiteral("/nonexistent/ostrakin-test-settings");
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, nowhere);
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, nowhere);
}

void SettingsSandbox::setReadOnly(bool readOnly)
{
    // Root ignores permission bits, so an unwritable store is a folder
    // that is a file: nothing can be created below it.
    const QString store = dir_ + QStringLiteral("/Ostrakin.conf");
    if (readOnly) {
        QFile::remove(store);
        QDir().mkpath(store + QStringLiteral("/blocked"));
    } else if (QFileInfo(store).isDir()) {
        QDir(store).removeRecursively();
    }
}

bool bootUntil(const QString &image, const QStringList &markers, int timeoutMs, QString *log,
               bool floppy)
{
    QStringList drives;
    if (floppy)
        drives << QStringLiteral("-drive")
               << QStringLiteral("file=%1,format=raw,if=floppy").arg(image)
               << QStringLiteral("-boot") << QStringLiteral("a");
    else
        drives << QStringLiteral("-drive") << QStringLiteral("file=%1,format=raw").arg(image);
    QList<BootStep> steps;
    for (const QString &m : markers)
        steps.append({m, {}});
    return bootSteps(drives, steps, timeoutMs, log);
}

bool bootSteps(const QStringList &driveArgs, const QList<BootStep> &steps, int timeoutMs,
               QString *log)
{
    // No KVM: syslinux stops KVM here with an emulation failure, and the
    // emulator boots these small systems in seconds. The machine starts once
    // a boot slot is free; the time allowed counts from its start.
    const BootSlot slot;
    QProcess qemu;
    qemu.setProcessChannelMode(QProcess::MergedChannels);
    qemu.start(QStringLiteral("qemu-system-x86_64"),
               QStringList{QStringLiteral("-m"), QStringLiteral("512"),
                           QStringLiteral("-nographic"), QStringLiteral("-no-reboot"),
                           QStringLiteral("-nic"), QStringLiteral("none")}
                   << driveArgs);
    if (!qemu.waitForStarted(10000)) {
        *log = QStringLiteral("qemu-system-x86_64 could not be started");
        return false;
    }
    QByteArray out;
    int next = 0;
    qsizetype from = 0;
    QDeadlineTimer deadline(timeoutMs);
    while (next < steps.size() && !deadline.hasExpired() && qemu.state() != QProcess::NotRunning) {
        qemu.waitForReadyRead(200);
        out += qemu.readAll();
        // Matched without escape sequences; the text only grows, so the
        // offset of the last match stays valid.
        const QByteArray text = withoutEscapes(out);
        while (next < steps.size()) {
            const qsizetype at = text.indexOf(steps[next].waitFor.toUtf8(), from);
            if (at < 0)
                break;
            from = at + steps[next].waitFor.size();
            // Typed slowly: the firmware reads the serial line a key at a time.
            for (char c : steps[next].thenType) {
                qemu.write(&c, 1);
                qemu.waitForBytesWritten(1000);
                QThread::msleep(50);
            }
            ++next;
        }
    }
    qemu.kill();
    qemu.waitForFinished();
    out += qemu.readAll();
    *log = QString::fromLatin1(withoutEscapes(out));
    if (next < steps.size())
        *log += QStringLiteral("\n[waited in vain for \"%1\" (step %2 of %3)%4]")
                    .arg(steps[next].waitFor)
                    .arg(next + 1)
                    .arg(steps.size())
                    .arg(deadline.hasExpired() ? QStringLiteral(", time ran out") : QString());
    return next == steps.size();
}

bool makeExt2DiskImage(const QString &image, int sizeMiB, const QString &content, QString *error)
{
    QFile f(image);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || !f.resize(qint64(sizeMiB) << 20)) {
        *error = QStringLiteral("cannot create ") + image;
        return false;
    }
    f.close();
    if (!runTool(QStringLiteral("sfdisk"), {QStringLiteral("-q"), image}, error,
                 "label: dos\n2048,,83\n"))
        return false;
    // The file system starts 1 MiB in and fills the rest of the image.
    const QString sizeK = QStringLiteral("%1k").arg((sizeMiB - 1) * 1024);
    return runTool(QStringLiteral("mkfs.ext2"),
                   {QStringLiteral("-q"), QStringLiteral("-F"), QStringLiteral("-d"), content,
                    QStringLiteral("-E"), QStringLiteral("offset=1048576"), image, sizeK},
                   error);
}

int runInHddSandbox(const QString &image, const QStringList &command, const QStringList &shares,
                    bool readOnlyBoot, QString *output)
{
    QStringList args;
    if (readOnlyBoot)
        args << QStringLiteral("-r");
    for (const QString &s : shares)
        args << QStringLiteral("-s") << s;
    args << image << command;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(OSTRAKIN_TEST_SCRIPTS "/hdd-sandbox.sh"), args);
    if (!p.waitForStarted(10000)) {
        *output = QStringLiteral("hdd-sandbox.sh could not be started");
        return -1;
    }
    p.closeWriteChannel();
    if (!p.waitForFinished(600000)) {
        p.kill();
        p.waitForFinished();
    }
    *output = QString::fromLocal8Bit(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

QMap<QString, QByteArray> snapshotTree(const QString &root)
{
    QMap<QString, QByteArray> tree;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st;
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
            continue;
        QByteArray line = QByteArray::number(st.st_mode, 8) + ' ';
        if (S_ISLNK(st.st_mode)) {
            line += QFile::encodeName(QFile::symLinkTarget(path));
        } else if (S_ISREG(st.st_mode)) {
            QFile f(path);
            if (f.open(QIODevice::ReadOnly))
                line += QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
        }
        tree.insert(QDir(root).relativeFilePath(path), line);
    }
    return tree;
}

bool makeFile(const QString &path, qint64 size, char fill)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray block(1 << 20, fill);
    for (qint64 left = size; left > 0; left -= block.size())
        if (f.write(block.constData(), qMin<qint64>(left, block.size())) < 0)
            return false;
    return true;
}

QMap<QString, QByteArray> stickFiles(FatLoopDisk &disk, const QString &node)
{
    const QString mounted = disk.mount(node);
    if (mounted.isEmpty())
        return {{QStringLiteral("<mount failed>"), disk.error.toUtf8()}};
    QMap<QString, QByteArray> tree = snapshotTree(mounted);
    disk.unmount(mounted);
    return tree;
}

InstallRun whileMounted(FatLoopDisk &disk, const QString &node,
                        const std::function<InstallRun()> &install)
{
    const QString mounted = disk.mount(node);
    if (mounted.isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("mounting %1: %2").arg(node, disk.error)), __FILE__,
                     __LINE__);
        return {};
    }
    InstallRun run = install();
    QString failure;
    if (!disk.unmount(mounted, &failure))
        QTest::qFail(qPrintable(QStringLiteral("unmounting %1: %2").arg(mounted, failure)),
                     __FILE__, __LINE__);
    return run;
}

} // namespace installtest
