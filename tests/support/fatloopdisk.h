#pragma once

// A disk image on a loop device for tests that need real drives: a stick
// with one FAT32 partition on an MBR or GPT table, or any table an sfdisk
// script describes, with file systems made on the chosen partitions (or on
// the whole device). Partitions are mounted on request: FAT through a
// fusefat process that the object owns, so that unmounting returns only
// once everything has been written; other file systems with mount(8).
// Everything is undone by the destructor, also when a test fails.

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <vector>

class QProcess;

class FatLoopDisk
{
public:
    enum class Table { Mbr, Gpt };

    // A stick of sizeMiB: one FAT32 partition from 1 MiB to the end, as
    // partition 1. On MBR it has type c and is active; on GPT it is
    // "Microsoft basic data".
    explicit FatLoopDisk(int sizeMiB, Table table = Table::Mbr);
    // sizeMiB: image size. sfdiskScript: the partition table, or empty for
    // none. fatPartitions: partition numbers to format as FAT32; 0 formats the
    // whole device. imagePath: where the image goes (it then stays after the
    // object); empty for a file of the object's own.
    FatLoopDisk(int sizeMiB, const QString &sfdiskScript, const QList<int> &fatPartitions,
                const QString &imagePath = {});
    // Attaches an image file made earlier (after detach()), with its
    // partitions; the file stays.
    explicit FatLoopDisk(const QString &existingImage);
    ~FatLoopDisk();
    FatLoopDisk(const FatLoopDisk &) = delete;
    FatLoopDisk &operator=(const FatLoopDisk &) = delete;

    // The sfdisk script of the one-partition stick above.
    static QString stickScript(Table table);

    bool ok() const { return error.isEmpty(); }
    QString error;  // what went wrong while setting up, or empty
    QString device; // e.g. /dev/loop3

    // The node of partition n, e.g. /dev/loop3p1.
    QString partition(int n) const;

    // The image file behind the loop device.
    QString imagePath() const { return image_; }

    // Makes a file system on partition n (0: the whole device) with
    // mkfs.<fsType>: "vfat" is FAT32; options go before the node. False,
    // with error set, when mkfs fails.
    bool format(int n, const QString &fsType, const QStringList &options = {});

    // Unmounts what mount() mounted and detaches the loop device, so that
    // everything written has reached the image file; the file stays until
    // the object goes.
    void detach();

    // Mounts the node on folder (empty: a fresh one) and returns the folder,
    // or an empty string with error set. FAT goes through fusefat, anything
    // else through mount(8).
    QString mount(const QString &node, const QString &folder = {});

    // Unmounts a folder that mount() gave and, for FAT, waits until its
    // fusefat has ended, so that everything written has reached the device.
    // False, with a reason in *failure, when either does not happen.
    bool unmount(const QString &folder, QString *failure = nullptr);

    // Runs a tool, collecting a failure into error. Returns standard output.
    static QString run(const QString &program, const QStringList &args, QString *failure,
                       const QByteArray &input = {});

private:
    struct Mount {
        QString folder;
        std::unique_ptr<QProcess> fusefat; // null for mount(8)
    };
    void create(int sizeMiB, const QString &sfdiskScript, const QList<int> &fatPartitions);
    void attach(bool partitioned);

    QTemporaryDir dir_;
    QString image_;
    std::vector<Mount> mounts_;
    bool partitioned_ = false;
};

// True when the machine lets tests attach loop devices (root, /dev/loop-control).
bool canUseLoopDevices();
