#pragma once

#include "system/messages.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace systest
{

// A folder of stand-in tools put first on PATH for the life of the object.
// Its "whereis" reports exactly the tools present in the folder, so a test
// decides which tools exist by adding them (scripts or links to the real
// ones). PATH is restored on destruction.
class StandInTools
{
public:
    // With onlyStandIns, PATH holds the stand-in folder alone.
    explicit StandInTools(bool onlyStandIns = false);
    ~StandInTools();
    StandInTools(const StandInTools &) = delete;
    StandInTools &operator=(const StandInTools &) = delete;

    QString binDir() const { return bin_; }
    // A shell script named name; body runs under /bin/sh, with $dir set to
    // the stand-in folder.
    void addScript(const QString &name, const QString &body);
    // A link named name to a real tool found on the original PATH.
    void linkReal(const QString &name);
    // A tool that runs first (shell lines), then writes its own name and
    // each argument, one per line, to recordFile(name).
    void addRecorder(const QString &name, const QString &first = {});
    QString recordFile(const QString &name) const;
    // mount -t vfat through fusefat (this kernel has no vfat), umount through
    // fusermount for FUSE mounts, waiting until fusefat has written
    // everything; umountFirst runs first. Other mounts go to the real tools.
    void addFuseMounts(const QString &umountFirst = {});
    // The drive tools, real but for an fdisk that lists one FAT stick
    // (/dev/sdx1), so that a picture of the window shows no drive of the
    // machine it was taken on.
    void addDriveToolsWithOneStick();
    QString readRecord(const QString &name) const;

private:
    QTemporaryDir dir_;
    QString bin_;
    QByteArray oldPath_;
};

// Records every message box instead of showing it, for its own lifetime.
class MessageRecorder
{
public:
    MessageRecorder();
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder &) = delete;
    MessageRecorder &operator=(const MessageRecorder &) = delete;

    QList<messages::Message> shown;
    QStringList titles() const;
    // The button pressed in a box that offers OK and Cancel.
    messages::Reply answer = messages::Reply::Ok;
};

// The first folder of pathValue (then the usual system folders) holding
// an executable name.
QString realTool(const QString &name,
                 const QString &pathValue = QString::fromLocal8Bit(qgetenv("PATH")));

// Stand-ins for the tools preparing a stick looks up after the window found
// its own: mount and umount through FUSE (addFuseMounts), the rest real.
void addPrepareTools(StandInTools &tools, const QString &umountFirst = {});

} // namespace systest
