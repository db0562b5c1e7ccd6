#include "install/persistence.h"

#include "unpack/medium.h"

#include <QObject>
#include <QRegularExpression>

#include <algorithm>

namespace persistence
{

namespace
{

// A word of kernel options starts after a blank or a quote and ends before
// one, or before GRUB's ";" or "}".
const QString wordStart = QStringLiteral("(?<![^\\s'\"])");
const QString wordEnd = QStringLiteral("(?=[\\s'\";}]|$)");

bool hasWord(const QString &text, const QString &word)
{
    const QRegularExpression re(wordStart + QRegularExpression::escape(word) + wordEnd);
    return re.match(text).hasMatch();
}

bool anyMember(const QStringList &members, const QRegularExpression &re)
{
    return std::any_of(members.cbegin(), members.cend(),
                       [&](const QString &m) { return re.match(m).hasMatch(); });
}

// Where in one line the option goes, or -1 when the line does not start
// the live system.
qsizetype insertPoint(const QString &line, System s)
{
    static const QRegularExpression casper(wordStart + QStringLiteral("boot=casper") + wordEnd);
    static const QRegularExpression casperKernel(
        QStringLiteral("^\\s*(?:linux|linuxefi)\\s+(\\S*/casper/\\S+)"));
    static const QRegularExpression dracut(wordStart + QStringLiteral("root=live:[^\\s'\";}]*"));
    static const QRegularExpression liveBoot(wordStart + QStringLiteral("boot=live") + wordEnd);
    static const QRegularExpression archiso(
        wordStart + QStringLiteral("archiso(?:basedir|label|device|searchuuid)=[^\\s'\";}]*"));
    QRegularExpressionMatch m;
    switch (s) {
    case System::Casper:
        m = casper.match(line);
        if (!m.hasMatch()) {
            m = casperKernel.match(line);
            return m.hasMatch() ? m.capturedEnd(1) : -1;
        }
        break;
    case System::Dracut:
        m = dracut.match(line);
        break;
    case System::LiveBoot:
        m = liveBoot.match(line);
        break;
    case System::Archiso: {
        // After the last of archiso's own words on the line.
        auto it = archiso.globalMatch(line);
        while (it.hasNext())
            m = it.next();
        break;
    }
    default:
        return -1;
    }
    return m.hasMatch() ? m.capturedEnd() : -1;
}

QString missingWords(const QString &line, const QString &option)
{
    QStringList missing;
    for (const QString &w : option.split(u' ', Qt::SkipEmptyParts)) {
        if (!hasWord(line, w))
            missing << w;
    }
    return missing.join(u' ');
}

} // namespace

System systemOf(const QStringList &members, const QString &bootOptions)
{
    static const QRegularExpression liveSquash(QStringLiteral("^live/[^/]+\\.squashfs$"),
                                               QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression casperSquash(QStringLiteral("^casper/[^/]+\\.squashfs$"),
                                                 QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression liveOs(QStringLiteral("^LiveOS/(squashfs|rootfs)\\.img$"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression archiso(QStringLiteral("^arch/"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression kiwiLoader(QStringLiteral("^boot/[^/]+/loader/linux$"),
                                               QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression dracutRoot(wordStart + QStringLiteral("root=live:"));
    static const QRegularExpression archisoOption(
        wordStart + QStringLiteral("archiso(basedir|label|device|searchuuid)="));

    if (hasWord(bootOptions, QStringLiteral("boot=live")) && anyMember(members, liveSquash))
        return System::LiveBoot;
    // casper's initrd starts it without boot=casper on the kernel line.
    const bool otherBoot = bootOptions.contains(QRegularExpression(wordStart + "boot="));
    if (anyMember(members, casperSquash) &&
        (hasWord(bootOptions, QStringLiteral("boot=casper")) || !otherBoot))
        return System::Casper;
    // kiwi's live module (its loader below boot/<arch>/loader/) reads the
    // same root=live: but keeps changes only on a partition it adds.
    if (dracutRoot.match(bootOptions).hasMatch() && anyMember(members, kiwiLoader))
        return System::PartitionOnly;
    if (dracutRoot.match(bootOptions).hasMatch() && anyMember(members, liveOs))
        return System::Dracut;
    if (archisoOption.match(bootOptions).hasMatch() && anyMember(members, archiso))
        return System::Archiso;
    return System::None;
}

bool takesFile(System s)
{
    return s == System::Casper || s == System::Dracut;
}

QString fileName(System s, const QString &stickLabel, const QString &stickUuid)
{
    static const QRegularExpression plainLabel(QStringLiteral("^[A-Za-z0-9_.-]*$"));
    switch (s) {
    case System::Casper:
        return QStringLiteral("casper-rw");
    case System::Dracut:
        if (!medium::isSafeUuid(stickUuid) || !plainLabel.match(stickLabel).hasMatch())
            return {};
        return QStringLiteral("LiveOS/overlay-%1-%2").arg(stickLabel, stickUuid);
    default:
        return {};
    }
}

QString labelRefusal(System s, const QString &stickLabel)
{
    if (s != System::Dracut || !fileName(s, stickLabel, QStringLiteral("0000-0000")).isEmpty())
        return {};
    return QObject::tr("The live system cannot keep its changes on this stick: it looks for "
                       "its file by the stick's label \"%1\", and never finds it with a label "
                       "that holds a blank or characters other than letters, digits, \"_\", "
                       "\".\" and \"-\". Give the stick such a label (or none) to keep changes.")
        .arg(stickLabel);
}

QString option(System s, const QString &stickUuid)
{
    switch (s) {
    case System::Casper:
        return QStringLiteral("persistent");
    case System::Dracut:
        if (!medium::isSafeUuid(stickUuid))
            return {};
        // The overlay is a file system of its own in the file (FAT cannot
        // hold an overlay's upper folder), used through OverlayFS.
        return QStringLiteral("rd.live.overlay=UUID=%1 rd.live.overlay.overlayfs").arg(stickUuid);
    default:
        return {};
    }
}

QString withOption(const QString &text, System s, const QString &option)
{
    if (option.isEmpty())
        return text;
    QStringList lines = text.split(u'\n');
    for (QString &line : lines) {
        const qsizetype at = insertPoint(line, s);
        if (at < 0)
            continue;
        const QString missing = missingWords(line, option);
        if (!missing.isEmpty())
            line.insert(at, u' ' + missing);
    }
    return lines.join(u'\n');
}

QString entryOptions(const QString &bootArgs, System s, const QString &option)
{
    if (option.isEmpty() || insertPoint(bootArgs, s) >= 0 || bootArgs.contains(u'\n'))
        return withOption(bootArgs, s, option);
    const QString missing = missingWords(bootArgs, option);
    if (missing.isEmpty())
        return bootArgs;
    return bootArgs.trimmed().isEmpty() ? missing : missing + u' ' + bootArgs;
}

Content contentFor(System s)
{
    Content c;
    switch (s) {
    case System::Casper:
        c.label = QStringLiteral("casper-rw");
        break;
    case System::Dracut:
        // dracut mounts the file and takes these two folders as the
        // overlay's upper and work folders.
        c.label = QStringLiteral("overlay");
        c.folders = {QStringLiteral("overlayfs"), QStringLiteral("ovlwork")};
        break;
    default:
        break;
    }
    return c;
}

std::optional<Limits> sizeLimits(qint64 free, qint64 needed)
{
    constexpr qint64 least = leastMiB;
    constexpr qint64 largest = 4095;      // below FAT32's 4 GiB
    constexpr qint64 bootLoaderRoom = 16; // syslinux's and the UEFI loader's files
    if (free < 0 || needed < 0)
        return std::nullopt;
    const qint64 room = (free - needed) / mib - bootLoaderRoom;
    if (room < least)
        return std::nullopt;
    Limits l;
    l.least = least;
    l.most = std::min(room, largest);
    l.suggested = std::min<qint64>(1024, l.most);
    return l;
}

QString finishNote(const Plan &plan)
{
    if (!plan.chosen())
        return {};
    const QString size = QString::number((plan.bytes + mib - 1) / mib);
    if (!plan.partition.isEmpty())
        return QObject::tr("The stick keeps the changes made in the live system on its "
                           "partition %1, labelled \"persistence\", with %2 MiB for them.")
            .arg(plan.partition, size);
    if (plan.kept)
        return QObject::tr("The stick keeps the changes made in the live system: the file %1 "
                           "it already held is kept as it is, with %2 MiB for changes.")
            .arg(plan.file, size);
    return QObject::tr("The stick keeps the changes made in the live system: %1 MiB are kept "
                       "for them in the file %2.")
        .arg(size, plan.file);
}

} // namespace persistence
