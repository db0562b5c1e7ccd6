#pragma once

// A sysfs block tree in a temporary folder that the program reads instead of
// /sys/class/block for the object's life. Real disks (a test's loop devices)
// are copied into it with their partitions, attached as the test says: so a
// loop device can stand for a fixed SATA disk, a USB stick or a card.

#include <QList>
#include <QString>
#include <QTemporaryDir>

class FakeSysfs
{
public:
    enum class Attachment { Loop, Usb, Removable, Fixed };

    FakeSysfs();
    ~FakeSysfs();
    FakeSysfs(const FakeSysfs &) = delete;
    FakeSysfs &operator=(const FakeSysfs &) = delete;

    // Copies the real disk at node (/dev/loop3), its size, device and
    // sequence numbers, read-only flag, holders and partitions, attached as
    // given, with model as its device's model.
    bool addDisk(const QString &node, Attachment attachment, const QString &model = {});

    // A disk that exists only here: name (loop1) with partitions name + "p" +
    // n (or name + n after a letter) for each n, sizes made up.
    bool addNamed(const QString &name, Attachment attachment, const QList<int> &partitions);

    QString block() const { return dir_.path() + QStringLiteral("/class/block"); }

private:
    // The disk's folder, linked from block(); empty on failure.
    QString makeDisk(const QString &name, Attachment attachment, const QByteArray &size,
                     const QString &model);
    bool copyFacts(const QString &from, const QString &to);
    bool makePartition(const QString &disk, const QString &name, const QByteArray &number,
                       const QByteArray &start, const QByteArray &size);

    QTemporaryDir dir_;
    QString old_;
};
