#include "install/loopbackmenu.h"

#include <QRegularExpression>

namespace loopbackmenu
{

const char *const menuMarker = "# Ostrakin's menu of the images kept on this stick";

namespace
{

const QRegularExpression &safePattern()
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9._-]{0,59}\\.iso$"));
    return re;
}

// Tabs and line breaks separate the stored fields: none may be inside one.
QString oneLine(const QString &text)
{
    QString out;
    for (const QChar c : text)
        out += (c.unicode() < 0x20 || c.unicode() == 0x7f) ? QChar(u' ') : c;
    return out.trimmed();
}

const char *familyKey(imagefamily::Family f)
{
    using imagefamily::Family;
    switch (f) {
    case Family::LiveBoot:
        return "live-boot";
    case Family::Casper:
        return "casper";
    case Family::Dracut:
        return "dracut";
    case Family::Archiso:
        return "archiso";
    default:
        return "unknown";
    }
}

} // namespace

QString safeFileName(const QString &original, const QStringList &taken)
{
    QString base = original.section(u'/', -1);
    if (base.endsWith(QLatin1String(".iso"), Qt::CaseInsensitive))
        base.chop(4);
    QString clean;
    for (const QChar c : base) {
        const bool ok =
            (c.unicode() < 128 && c.isLetterOrNumber()) || c == u'.' || c == u'_' || c == u'-';
        if (ok)
            clean += c;
        else if (!clean.endsWith(u'_'))
            clean += u'_';
    }
    while (!clean.isEmpty() && !(clean.at(0).unicode() < 128 && clean.at(0).isLetterOrNumber()))
        clean.remove(0, 1);
    if (clean.isEmpty())
        clean = QStringLiteral("image");
    clean.truncate(56);
    QString name = clean + QStringLiteral(".iso");
    for (int n = 2; taken.contains(name, Qt::CaseInsensitive); ++n)
        name = QStringLiteral("%1-%2.iso").arg(clean).arg(n);
    return name;
}

bool isSafeFileName(const QString &name)
{
    return safePattern().match(name).hasMatch();
}

QString grubQuoted(const QString &text)
{
    QString t = oneLine(text);
    t.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + t + u'\'';
}

QByteArray listText(const QList<KeptImage> &images)
{
    QString out;
    for (const KeptImage &i : images) {
        QStringList initrds;
        for (const QString &r : i.initrds)
            initrds << oneLine(r).replace(u'|', u'_');
        out += QStringList{oneLine(i.file),          QString::fromLatin1(familyKey(i.family)),
                           oneLine(i.title),         oneLine(i.kernel),
                           initrds.join(u'|'),       oneLine(i.options),
                           QString::number(i.bytes), oneLine(i.signature)}
                   .join(u'\t') +
               u'\n';
    }
    return out.toUtf8();
}

QList<KeptImage> parseList(const QByteArray &text)
{
    QList<KeptImage> images;
    for (const QString &line : QString::fromUtf8(text).split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList f = line.split(u'\t');
        if (f.size() != 8 || !isSafeFileName(f.at(0)) || f.at(3).isEmpty())
            continue;
        KeptImage i;
        i.file = f.at(0);
        i.family = imagefamily::Family::Unknown;
        for (auto fam : {imagefamily::Family::LiveBoot, imagefamily::Family::Casper,
                         imagefamily::Family::Dracut, imagefamily::Family::Archiso}) {
            if (f.at(1) == QLatin1String(familyKey(fam)))
                i.family = fam;
        }
        i.title = f.at(2);
        i.kernel = f.at(3);
        i.initrds = f.at(4).split(u'|', Qt::SkipEmptyParts);
        i.options = f.at(5);
        i.bytes = f.at(6).toLongLong();
        i.signature = f.at(7);
        images << i;
    }
    return images;
}

QByteArray menuText(const QList<KeptImage> &images, const QString &stickUuid,
                    const std::optional<grub2::Entry> &unpacked)
{
    QStringList lines{QString::fromLatin1(menuMarker), QStringLiteral("set default=0"),
                      QStringLiteral("set timeout=10")};
    // The stick, wherever the firmware started GRUB from.
    lines << QStringLiteral("search --no-floppy --fs-uuid --set=root %1").arg(stickUuid);
    if (unpacked)
        lines << grub2::menuEntryLines(*unpacked);
    for (const KeptImage &i : images) {
        const QString iso = grubQuoted(i.path());
        lines << QStringLiteral("menuentry %1 {").arg(grubQuoted(i.title));
        // Debian's signed GRUB for UEFI measures every file it opens into
        // the TPM and reads each one whole into memory for it, so opening an
        // image of hundreds of MiB as a loop device ends in "out of memory"
        // before the kernel is read. Without the module GRUB reads the image
        // in pieces (and measures nothing more in this start); GRUB for BIOS
        // has no TPM module.
        lines << QStringLiteral("\tif [ \"${grub_platform}\" = efi ]; then rmmod tpm; fi");
        lines << QStringLiteral("\tloopback loop %1").arg(iso);
        QString kernelLine =
            QStringLiteral("\tlinux %1").arg(grubQuoted(QStringLiteral("(loop)") + i.kernel));
        const QString args = grub2::quoteArgs(i.options);
        if (!args.isEmpty())
            kernelLine += u' ' + args;
        lines << kernelLine;
        if (!i.initrds.isEmpty()) {
            QStringList quoted;
            for (const QString &r : i.initrds)
                quoted << grubQuoted(QStringLiteral("(loop)") + r);
            lines << QStringLiteral("\tinitrd %1").arg(quoted.join(u' '));
        }
        lines << QStringLiteral("}");
    }
    return (lines.join(u'\n') + u'\n').toUtf8();
}

} // namespace loopbackmenu
