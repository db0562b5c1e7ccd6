#pragma once

// Helpers for the install tests: a private settings store, QEMU boots that
// wait for marker lines, ext2 disk images for /boot and the hard-disk sandbox.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

// In a case run inside the sandbox, where QtTest does not run: a failed
// expectation is told and counted in installtest::sandboxFailures, which
// the case returns.
#define EXPECT(cond, what)                                                                         \
    do {                                                                                           \
        if (!(cond)) {                                                                             \
            ++installtest::sandboxFailures;                                                        \
            qWarning("FAILED: %s (%s, line %d)", qPrintable(QString(what)), #cond, __LINE__);      \
        }                                                                                          \
    } while (0)

class FatLoopDisk;
struct InstallRun;

namespace installtest
{

inline int sandboxFailures = 0;

// Points the system-scope settings store at a private folder for the
// object's life; afterwards at a folder that does not exist, never at the
// machine's /etc/xdg.
class SettingsSandbox
{
public:
    explicit SettingsSandbox(const QString &dir = {});
    ~SettingsSandbox();
    SettingsSandbox(const SettingsSandbox &) = delete;
    SettingsSandbox &operator=(const SettingsSandbox &) = delete;
    QString dir() const { return dir_; }
    // Makes the folder unwritable (true) or writable again.
    void setReadOnly(bool readOnly);

private:
    QTemporaryDir tmp_;
    QString dir_;
};

// Boots a raw disk image (or a floppy image with floppy=true) in QEMU with
// its serial line on standard output, and waits until every marker has
// appeared in order, or until timeoutMs. QEMU is killed in every case. The
// serial log is kept in *log.
bool bootUntil(const QString &image, const QStringList &markers, int timeoutMs, QString *log,
               bool floppy = false);

// One step of a QEMU session: wait for a marker on the serial line, then
// type text (possibly empty) as if at the keyboard.
struct BootStep {
    QString waitFor;
    QByteArray thenType;
};

// Runs QEMU with driveArgs (its -drive/-boot options) and the serial line on
// standard output, and goes through steps in order; true when all were
// reached within timeoutMs. QEMU is killed in every case.
bool bootSteps(const QStringList &driveArgs, const QList<BootStep> &steps, int timeoutMs,
               QString *log);

// Creates a disk image of sizeMiB with one Linux partition (from 1 MiB on)
// holding an ext2 file system filled from the folder content.
bool makeExt2DiskImage(const QString &image, int sizeMiB, const QString &content, QString *error);

// Runs command in tests/scripts/hdd-sandbox.sh: a private overlay of / with
// the image's partition at /boot; shares are bound in at their own paths.
// Returns the exit status; output collects both streams.
int runInHddSandbox(const QString &image, const QStringList &command, const QStringList &shares,
                    bool readOnlyBoot, QString *output);

// Every file, folder and link below root, as relative path -> a line that
// shows its type, mode and content (links: their target).
QMap<QString, QByteArray> snapshotTree(const QString &root);

// The snapshotTree() of a stick's partition node, read through a fresh mount
// (syslinux writes beneath the mount, so each install gets a mount of its
// own); a single "<mount failed>" entry when it cannot be mounted.
QMap<QString, QByteArray> stickFiles(FatLoopDisk &disk, const QString &node);

// Runs install while the stick's partition node is mounted, as a desktop
// that mounted the stick would have it. A failure to mount or to unmount
// fails the test (see QTest::currentTestFailed()).
InstallRun whileMounted(FatLoopDisk &disk, const QString &node,
                        const std::function<InstallRun()> &install);

// A file of size bytes that the test makes (its content a byte pattern).
bool makeFile(const QString &path, qint64 size, char fill = 'x');

} // namespace installtest
