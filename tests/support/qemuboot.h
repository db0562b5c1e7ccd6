#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <optional>

#include "support/bootslot.h"

// A serial log without terminal control sequences: CSI (ESC [ ... final
// byte), OSC and other string sequences (ESC ] ... BEL or ESC \) and the
// two-byte ESC sequences, and the control bytes other than line feeds and
// tabs (carriage returns among them). A boot loader that redraws its screen writes
// cursor moves into the middle of its own lines, which would otherwise keep
// a marker from matching. A sequence still incomplete at the end is dropped,
// so the text of a growing log only ever grows.
QByteArray withoutEscapes(const QByteArray &log);

// Boots a disk image in QEMU with the serial line written to a file, and
// waits for a line of it. The machine is killed when the object goes. It
// starts once a boot slot is free (support/bootslot.h); the waits for a
// marker count from the start.
class QemuBoot
{
public:
    // UefiSecureBoot: as PCs ship, Secure Boot on with Microsoft's keys
    // enrolled (OVMF's 4M secboot code with the .ms variables, on q35 with SMM).
    enum class Firmware { Bios, Uefi, UefiSecureBoot };

    QemuBoot(const QString &diskImage, Firmware firmware);
    ~QemuBoot();
    QemuBoot(const QemuBoot &) = delete;
    QemuBoot &operator=(const QemuBoot &) = delete;

    // GRUB 2's menu hangs under nested KVM on some hosts, so boots run under
    // TCG unless OSTRAKIN_QEMU_KVM=1 asks for KVM (and /dev/kvm can be opened).
    static bool useKvm();
    // Debian's ovmf firmware; empty when it is not installed.
    static QString ovmfCode();
    static QString ovmfVars();

    bool start(QString *error);
    // True once the serial log holds marker. False when timeoutMs pass or the
    // machine stops first.
    bool waitFor(const QByteArray &marker, int timeoutMs);
    // The serial log so far, without escape sequences.
    QByteArray serialLog() const;
    // The end of the serial log, printable, for a failure message.
    QString logTail(int bytes = 3000) const;
    void stop();

private:
    QString m_disk;
    Firmware m_firmware;
    QTemporaryDir m_dir;
    QProcess m_qemu;
    std::optional<BootSlot> m_slot; // held from start() until the machine is stopped
};

// Boots the image and returns the kernel's "Command line:" line (terminal
// escapes and carriage returns taken out), or an empty text with the log's
// end in *log. Under UefiSecureBoot the kernel must also report it on.
QString bootedCommandLine(const QString &image, QemuBoot::Firmware fw, QString *log);
