#include "install/kernelsignature.h"

#include "system/command.h"

#include <QFile>
#include <QTemporaryDir>

namespace kernelsignature
{

namespace
{

quint32 le(const QByteArray &b, qsizetype at, int bytes)
{
    quint32 v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | uchar(b[at + i]);
    return v;
}

bool inside(const QByteArray &b, quint64 at, quint64 size)
{
    return at <= quint64(b.size()) && size <= quint64(b.size()) - at;
}

} // namespace

QByteArray peSection(const QByteArray &pe, const QByteArray &name)
{
    if (!inside(pe, 0, 0x40) || !pe.startsWith("MZ"))
        return {};
    const quint32 header = le(pe, 0x3c, 4);
    if (!inside(pe, header, 24) || pe.mid(header, 4) != QByteArray("PE\0\0", 4))
        return {};
    const quint32 sections = le(pe, header + 6, 2);
    const quint32 optionalSize = le(pe, header + 20, 2);
    const quint64 table = quint64(header) + 24 + optionalSize;
    // Names longer than eight bytes are "/<offset>" into the string table,
    // which follows the COFF symbol table (18 bytes a symbol).
    const quint64 strings = quint64(le(pe, header + 12, 4)) + quint64(le(pe, header + 16, 4)) * 18;
    for (quint32 i = 0; i < sections; ++i) {
        const quint64 at = table + quint64(i) * 40;
        if (!inside(pe, at, 40))
            return {};
        QByteArray sectionName = pe.mid(at, 8);
        const qsizetype nul = sectionName.indexOf('\0');
        if (nul >= 0)
            sectionName.truncate(nul);
        if (sectionName.startsWith('/')) {
            bool ok = false;
            const quint64 nameAt = strings + sectionName.mid(1).toULongLong(&ok);
            if (!ok || !inside(pe, nameAt, 1))
                continue;
            const qsizetype end = pe.indexOf('\0', qsizetype(nameAt));
            sectionName = pe.mid(nameAt, end < 0 ? -1 : end - qsizetype(nameAt));
        }
        if (sectionName != name)
            continue;
        const quint32 virtualSize = le(pe, at + 8, 4);
        const quint32 rawSize = le(pe, at + 16, 4);
        const quint32 rawAt = le(pe, at + 20, 4);
        const quint32 size = virtualSize && virtualSize < rawSize ? virtualSize : rawSize;
        if (!inside(pe, rawAt, size))
            return {};
        return pe.mid(rawAt, size);
    }
    return {};
}

QByteArray shimVendorCertificate(const QByteArray &shim)
{
    // Four 32-bit words: the sizes of the allowed certificate and of the
    // deny list, then their offsets from the section's start.
    const QByteArray section = peSection(shim, ".vendor_cert");
    if (!inside(section, 0, 16))
        return {};
    const quint32 size = le(section, 0, 4);
    const quint32 offset = le(section, 8, 4);
    if (size == 0 || !inside(section, offset, size))
        return {};
    const QByteArray der = section.mid(offset, size);
    // A DER certificate is one SEQUENCE.
    return der.startsWith('\x30') ? der : QByteArray();
}

QByteArray pemCertificate(const QByteArray &der)
{
    QByteArray out = "-----BEGIN CERTIFICATE-----\n";
    const QByteArray b64 = der.toBase64();
    for (qsizetype i = 0; i < b64.size(); i += 64)
        out += b64.mid(i, 64) + '\n';
    return out + "-----END CERTIFICATE-----\n";
}

Verdict checkKernel(const QString &kernel, const QString &shimPath, const QString &sbverify)
{
    if (sbverify.isEmpty())
        return Verdict::Unknown;
    QFile shim(shimPath);
    if (!shim.open(QIODevice::ReadOnly))
        return Verdict::Unknown;
    const QByteArray der = shimVendorCertificate(shim.readAll());
    if (der.isEmpty())
        return Verdict::Unknown;
    QTemporaryDir dir;
    if (!dir.isValid())
        return Verdict::Unknown;
    QFile cert(dir.filePath(QStringLiteral("vendor.pem")));
    if (!cert.open(QIODevice::WriteOnly) || cert.write(pemCertificate(der)) < 0 || !cert.flush())
        return Verdict::Unknown;
    cert.close();
    RunOptions opts;
    opts.timeoutMs = 60 * 1000;
    const CommandResult r =
        runCommand(sbverify, {QStringLiteral("--cert"), cert.fileName(), kernel}, opts);
    if (!r.started || r.crashed || r.timedOut || r.cancelled)
        return Verdict::Unknown;
    return r.exitCode == 0 ? Verdict::SignedByVendor : Verdict::NotSigned;
}

} // namespace kernelsignature
