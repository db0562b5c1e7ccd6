#include "unpack/imagefamily.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace imagefamily
{

namespace
{

QString tr(const char *text)
{
    return QCoreApplication::translate("imagefamily", text);
}

QStringList words(const QString &options)
{
    return options.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

bool hasWord(const QStringList &w, const QString &word)
{
    return w.contains(word, Qt::CaseSensitive);
}

bool hasPrefix(const QStringList &w, const QString &prefix)
{
    for (const QString &x : w) {
        if (x.startsWith(prefix))
            return true;
    }
    return false;
}

} // namespace

Family familyOf(const QStringList &members, const QString &bootOptions, const QString &diskInfo)
{
    bool liveSquash = false, casperDir = false, liveOs = false, archDir = false, installAmd = false,
         freebsd = false;
    for (QString m : members) {
        if (m.startsWith(u'/'))
            m.remove(0, 1);
        const QString l = m.toLower();
        if (l.startsWith(QLatin1String("live/")) && l.endsWith(QLatin1String(".squashfs")))
            liveSquash = true;
        else if (l.startsWith(QLatin1String("casper/")) && l.endsWith(QLatin1String(".squashfs")))
            casperDir = true;
        else if (l == QLatin1String("liveos/squashfs.img") ||
                 l == QLatin1String("liveos/rootfs.img"))
            liveOs = true;
        else if (l.startsWith(QLatin1String("arch/")) && l.endsWith(QLatin1String(".sfs")))
            archDir = true;
        else if (l.startsWith(QLatin1String("install.amd/")) ||
                 l.startsWith(QLatin1String("install.386/")))
            installAmd = true;
        else if (l == QLatin1String("boot/kernel/kernel") || l == QLatin1String("boot/loader.efi"))
            freebsd = true;
    }
    const QStringList w = words(bootOptions);
    if (hasWord(w, QStringLiteral("boot=casper")) ||
        (casperDir && !hasWord(w, QStringLiteral("boot=live"))))
        return Family::Casper;
    if (hasPrefix(w, QStringLiteral("root=live:")) ||
        (liveOs && !hasPrefix(w, QStringLiteral("boot="))))
        return Family::Dracut;
    if (hasPrefix(w, QStringLiteral("archisolabel=")) ||
        hasPrefix(w, QStringLiteral("archisosearchuuid=")) || (archDir && w.isEmpty()))
        return Family::Archiso;
    if (hasWord(w, QStringLiteral("boot=live")) || liveSquash)
        return Family::LiveBoot;
    if (installAmd || diskInfo.contains(QLatin1String("Install"), Qt::CaseInsensitive))
        return Family::DebianInstaller;
    if (freebsd)
        return Family::FreeBSD;
    return Family::Unknown;
}

bool startsFromFile(Family f)
{
    return f == Family::LiveBoot || f == Family::Casper || f == Family::Dracut ||
           f == Family::Archiso;
}

QString familyName(Family f)
{
    switch (f) {
    case Family::LiveBoot:
        return tr("Debian live");
    case Family::Casper:
        return tr("Ubuntu live (casper)");
    case Family::Dracut:
        return tr("dracut live");
    case Family::Archiso:
        return tr("Arch live (archiso)");
    case Family::DebianInstaller:
        return tr("Debian installer");
    case Family::FreeBSD:
        return tr("FreeBSD");
    case Family::Unknown:
        break;
    }
    return tr("unknown");
}

QString refusal(Family f)
{
    switch (f) {
    case Family::DebianInstaller:
        return tr("The Debian installer looks for its files on a CD and cannot start from an "
                  "image kept in a file; write it whole onto a stick, or unpack it onto the "
                  "stick.");
    case Family::FreeBSD:
        return tr("FreeBSD cannot start from an image kept in a file: no initrd of its own "
                  "finds GRUB's loop device. Write it whole onto a stick.");
    case Family::Unknown:
        return tr("The image carries no live system that is known to start from a file; "
                  "unpack it onto the stick, or write it whole.");
    default:
        return {};
    }
}

QString optionsFor(Family f, const QString &imageOptions, const QString &isoPath,
                   const QString &label, const QString &stickUuid)
{
    // Words that would tell the live system a place of the image's own are
    // left out, and the family's words come last.
    static const QStringList dropped{QStringLiteral("findiso="),
                                     QStringLiteral("iso-scan/filename="),
                                     QStringLiteral("img_dev="), QStringLiteral("img_loop=")};
    QStringList out;
    for (const QString &w : words(imageOptions)) {
        bool drop = false;
        for (const QString &d : dropped)
            drop = drop || w.startsWith(d);
        if (!drop)
            out << w;
    }
    switch (f) {
    case Family::LiveBoot:
        out << QStringLiteral("findiso=%1").arg(isoPath);
        break;
    case Family::Casper:
        out << QStringLiteral("iso-scan/filename=%1").arg(isoPath);
        break;
    case Family::Dracut:
        // The image's own root=live: names its label as dracut wants it.
        out << QStringLiteral("iso-scan/filename=%1").arg(isoPath);
        if (!hasPrefix(out, QStringLiteral("root=live:")))
            out << QStringLiteral("root=live:CDLABEL=%1").arg(label);
        if (!hasWord(out, QStringLiteral("rd.live.image")))
            out << QStringLiteral("rd.live.image");
        break;
    case Family::Archiso:
        out << QStringLiteral("img_dev=/dev/disk/by-uuid/%1").arg(stickUuid)
            << QStringLiteral("img_loop=%1").arg(isoPath);
        break;
    default:
        break;
    }
    return out.join(u' ');
}

} // namespace imagefamily
