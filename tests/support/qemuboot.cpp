#include "support/qemuboot.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <fcntl.h>
#include <unistd.h>

QemuBoot::QemuBoot(const QString &diskImage, Firmware firmware)
    : m_disk(diskImage), m_firmware(firmware)
{
}

QemuBoot::~QemuBoot()
{
    stop();
}

bool QemuBoot::useKvm()
{
    if (qEnvironmentVariable("OSTRAKIN_QEMU_KVM") != QLatin1String("1"))
        return false;
    const int fd = ::open("/dev/kvm", O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

QString QemuBoot::ovmfCode()
{
    const QString p = QStringLiteral("/usr/share/OVMF/OVMF_CODE.fd");
    return QFileInfo::exists(p) ? p : QString();
}

QString QemuBoot::ovmfVars()
{
    const QString p = QStringLiteral("/usr/share/OVMF/OVMF_VARS.fd");
    return QFileInfo::exists(p) ? p : QString();
}

bool QemuBoot::start(QString *error)
{
    const QString log = m_dir.filePath(QStringLiteral("serial.log"));
    QStringList args{QStringLiteral("-m"),        QStringLiteral("512"),
                     QStringLiteral("-drive"),    QStringLiteral("file=%1,format=raw").arg(m_disk),
                     QStringLiteral("-display"),  QStringLiteral("none"),
                     QStringLiteral("-serial"),   QStringLiteral("file:") + log,
                     QStringLiteral("-monitor"),  QStringLiteral("none"),
                     QStringLiteral("-net"),      QStringLiteral("none"),
                     QStringLiteral("-no-reboot")};
    if (useKvm())
        args << QStringLiteral("-enable-kvm");
    if (m_firmware != Firmware::Bios) {
        const bool secure = m_firmware == Firmware::UefiSecureBoot;
        const QString code =
            secure ? QStringLiteral("/usr/share/OVMF/OVMF_CODE_4M.secboot.fd") : ovmfCode();
        const QString varsTemplate =
            secure ? QStringLiteral("/usr/share/OVMF/OVMF_VARS_4M.ms.fd") : ovmfVars();
        if (code.isEmpty() || varsTemplate.isEmpty() || !QFileInfo::exists(code) ||
            !QFileInfo::exists(varsTemplate)) {
            *error = QStringLiteral("OVMF firmware is missing (package ovmf)");
            return false;
        }
        // The variable store is written by the firmware: each boot gets a copy.
        const QString vars = m_dir.filePath(QStringLiteral("OVMF_VARS.fd"));
        if (!QFile::copy(varsTemplate, vars)) {
            *error = QStringLiteral("cannot copy the OVMF variable store");
            return false;
        }
        if (secure)
            args << QStringLiteral("-machine") << QStringLiteral("q35,smm=on")
                 << QStringLiteral("-global")
                 << QStringLiteral("driver=cfi.pflash01,property=secure,value=on");
        args << QStringLiteral("-drive")
             << QStringLiteral("if=pflash,format=raw,readonly=on,file=") + code
             << QStringLiteral("-drive") << QStringLiteral("if=pflash,format=raw,file=") + vars;
    }
    m_slot.emplace();
    m_qemu.setProcessChannelMode(QProcess::MergedChannels);
    m_qemu.start(QStringLiteral("qemu-system-x86_64"), args);
    if (!m_qemu.waitForStarted(10000)) {
        m_slot.reset();
        *error = QStringLiteral("qemu-system-x86_64 could not be started: ") + m_qemu.errorString();
        return false;
    }
    return true;
}

bool QemuBoot::waitFor(const QByteArray &marker, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs) {
        if (serialLog().contains(marker))
            return true;
        if (m_qemu.state() == QProcess::NotRunning)
            return serialLog().contains(marker);
        m_qemu.waitForFinished(250);
    }
    return serialLog().contains(marker);
}

QByteArray withoutEscapes(const QByteArray &log)
{
    const char esc = '\x1b';
    QByteArray out;
    out.reserve(log.size());
    const qsizetype n = log.size();
    qsizetype i = 0;
    while (i < n) {
        const char c = log.at(i);
        if (c != esc) {
            // Other control bytes (carriage returns, NULs, shifts) go too:
            // a marker is matched in the printable text of each line.
            if ((c >= 0x20 && c != 0x7f) || c == '\n' || c == '\t' || (c & 0x80))
                out += c;
            ++i;
            continue;
        }
        if (i + 1 >= n)
            break; // a lone ESC at the end: the rest has not arrived yet
        const char kind = log.at(i + 1);
        qsizetype j = i + 2;
        if (kind == '[') {
            // Parameter and intermediate bytes (0x20-0x3f), then one final
            // byte (0x40-0x7e).
            while (j < n && log.at(j) >= 0x20 && log.at(j) <= 0x3f)
                ++j;
            if (j >= n)
                break;
            if (log.at(j) >= 0x40 && log.at(j) <= 0x7e)
                ++j;
        } else if (kind == ']' || kind == 'P' || kind == 'X' || kind == '^' || kind == '_') {
            // A string up to BEL or the string terminator ESC \.
            while (j < n && log.at(j) != '\a' &&
                   !(log.at(j) == esc && j + 1 < n && log.at(j + 1) == '\\'))
                ++j;
            if (j >= n)
                break;
            j += log.at(j) == '\a' ? 1 : 2;
        } else if (kind >= 0x20 && kind <= 0x2f) {
            // ESC, intermediates, final byte (character-set choices).
            while (j < n && log.at(j) >= 0x20 && log.at(j) <= 0x2f)
                ++j;
            if (j >= n)
                break;
            ++j;
        }
        i = j;
    }
    return out;
}

QByteArray QemuBoot::serialLog() const
{
    QFile f(m_dir.filePath(QStringLiteral("serial.log")));
    return f.open(QIODevice::ReadOnly) ? withoutEscapes(f.readAll()) : QByteArray();
}

QString QemuBoot::logTail(int bytes) const
{
    QByteArray tail = serialLog().right(bytes);
    for (char &c : tail) {
        if ((c < 0x20 && c != '\n') || c == 0x7f)
            c = ' ';
    }
    return QString::fromLatin1(tail) + QStringLiteral("\n[qemu] ") +
           QString::fromLocal8Bit(const_cast<QProcess &>(m_qemu).readAll()).right(1000);
}

void QemuBoot::stop()
{
    if (m_qemu.state() != QProcess::NotRunning) {
        m_qemu.kill();
        m_qemu.waitForFinished(10000);
    }
    m_slot.reset();
}

QString bootedCommandLine(const QString &image, QemuBoot::Firmware fw, QString *log)
{
    QemuBoot qemu(image, fw);
    QString err;
    if (!qemu.start(&err)) {
        *log = err;
        return {};
    }
    const bool secure = fw == QemuBoot::Firmware::UefiSecureBoot;
    if (!qemu.waitFor("Command line:", 300000) ||
        (secure && !qemu.waitFor("Secure boot enabled", 60000))) {
        *log = qemu.logTail();
        return {};
    }
    // The line may still be arriving.
    for (int i = 0; i < 40; ++i) {
        static const QRegularExpression escapes(QStringLiteral("\x1b\\[[0-9;?]*[A-Za-z]"));
        QString text = QString::fromLatin1(qemu.serialLog());
        text.remove(escapes);
        text.remove(u'\r');
        const qsizetype at = text.indexOf(QLatin1String("Command line:"));
        const qsizetype end = text.indexOf(u'\n', at);
        if (end > at)
            return text.mid(at, end - at);
        qemu.waitFor("\n\n\n\n\n\n\n\n", 250);
    }
    *log = qemu.logTail();
    return {};
}
