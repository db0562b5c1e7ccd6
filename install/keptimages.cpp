#include "install/keptimages.h"

#include "install/fileops.h"
#include "install/kernelsignature.h"
#include "install/syslinuxcfg.h"
#include "system/command.h"
#include "system/fatspace.h"
#include "system/locate.h"
#include "unpack/grubcfg.h"
#include "unpack/medium.h"
#include "unpack/sevenzip.h"
#include "unpack/syslinuxconf.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace keptimages
{

using loopbackmenu::KeptImage;

namespace
{

QString tr(const char *text)
{
    return QCoreApplication::translate("keptimages", text);
}

QString memberNamed(const QString &path, const QStringList &files)
{
    QString p = path;
    while (p.startsWith(u'/'))
        p.remove(0, 1);
    for (const QString &f : files) {
        if (f.compare(p, Qt::CaseInsensitive) == 0)
            return f;
    }
    return {};
}

// The title of the first menuentry of a GRUB configuration.
QString firstGrubTitle(const QString &text)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*menuentry\\s+(?:'([^']*)'|\"([^\"]*)\")"),
        QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return {};
    return (m.captured(1).isEmpty() ? m.captured(2) : m.captured(1)).simplified();
}

QString rel(const char *path)
{
    return QString::fromLatin1(path);
}

// Writes a file the install owns, setting aside what was there.
Outcome replaceFile(const Setup &s, const QString &relative, const QByteArray &data)
{
    const QString step = tr("Writing %1").arg(s.root + relative);
    if (Outcome o = s.journal->moveAside(s.root + relative, step); !o)
        return o;
    s.journal->createdFile(s.root + relative);
    if (s.written)
        *s.written << s.root + relative;
    return fileops::writeFileBelow(s.root, relative, data, step, fileops::Replace::No);
}

Outcome makeFolders(const Setup &s, const QStringList &relatives)
{
    for (const QString &r : relatives) {
        bool made = false;
        if (Outcome o = fileops::makeFolderBelow(
                s.root, r, tr("Creating the folder %1").arg(s.root + r), &made);
            !o)
            return o;
        if (made)
            s.journal->createdFolder(s.root + r);
    }
    return Outcome::success();
}

// The unpacked image's entry, from the syslinux.cfg an unpacked install
// wrote at the stick's top.
std::optional<grub2::Entry> unpackedEntry(const QString &root, const QString &uuid)
{
    if (!QFileInfo(root + QStringLiteral("syslinux.cfg")).isFile())
        return std::nullopt;
    const syslinuxconf::ReadFile read = [&](const QString &member) -> std::optional<QString> {
        QFile f(root + member);
        if (member.contains(QLatin1String("..")) || !f.open(QIODevice::ReadOnly))
            return std::nullopt;
        return QString::fromUtf8(f.read(1 << 20));
    };
    const syslinuxconf::Entry e = syslinuxconf::bootEntry(QStringLiteral("syslinux.cfg"), read);
    if (!e.found || e.kernel.isEmpty() || !QFileInfo(root + e.kernel).isFile())
        return std::nullopt;
    grub2::Entry entry;
    entry.uuid = uuid;
    entry.kernelPath = u'/' + e.kernel;
    entry.bootArgs = e.options;
    if (!e.initrds.isEmpty())
        entry.initrdPath = u'/' + e.initrds.first();
    if (!grub2::checkEntry(entry).isEmpty())
        return std::nullopt;
    return entry;
}

// GRUB for BIOS as a Linux kernel (lnxboot.img before a core image), so
// that syslinux starts it: it finds the stick by its UUID and reads the menu,
// shown on the screen and on the first serial line.
Outcome buildBiosGrub(const Tools &t, const QString &uuid, const QString &out)
{
    const QString step = tr("Making the GRUB that starts kept images in BIOS mode");
    if (t.grubMkimage.isEmpty() ||
        !QFileInfo(t.grubPcDir + QStringLiteral("/lnxboot.img")).isFile())
        return Outcome::failure(step, tr("GRUB's BIOS files are missing; install the packages "
                                         "grub-pc-bin and grub-common."));
    QTemporaryDir dir;
    if (!dir.isValid())
        return Outcome::failure(step, tr("No temporary folder could be made."));
    const QString early = dir.filePath(QStringLiteral("early.cfg"));
    const QByteArray earlyText =
        QStringLiteral("serial --unit=0 --speed=115200\nterminal_input console serial\n"
                       "terminal_output console serial\n"
                       "search --no-floppy --fs-uuid --set=root %1\nset prefix=($root)/ostrakin\n")
            .arg(uuid)
            .toLatin1();
    if (Outcome o = fileops::writeFile(early, earlyText, step); !o)
        return o;
    const QString core = dir.filePath(QStringLiteral("core.img"));
    QStringList args{QStringLiteral("-O"), QStringLiteral("i386-pc"),
                     QStringLiteral("-d"), t.grubPcDir,
                     QStringLiteral("-c"), early,
                     QStringLiteral("-p"), QStringLiteral("/ostrakin"),
                     QStringLiteral("-o"), core};
    args << QStringList{QStringLiteral("biosdisk"),       QStringLiteral("part_msdos"),
                        QStringLiteral("part_gpt"),       QStringLiteral("fat"),
                        QStringLiteral("iso9660"),        QStringLiteral("loopback"),
                        QStringLiteral("linux"),          QStringLiteral("normal"),
                        QStringLiteral("configfile"),     QStringLiteral("search"),
                        QStringLiteral("search_fs_uuid"), QStringLiteral("search_fs_file"),
                        QStringLiteral("test"),           QStringLiteral("echo"),
                        QStringLiteral("gzio"),           QStringLiteral("xzio"),
                        QStringLiteral("serial"),         QStringLiteral("terminal"),
                        QStringLiteral("reboot"),         QStringLiteral("halt")};
    RunOptions opts;
    opts.timeoutMs = 60 * 1000;
    const CommandResult r = runCommand(t.grubMkimage, args, opts);
    if (!r.succeeded())
        return Outcome::failure(step, QStringLiteral("grub-mkimage %1").arg(r.describe()));
    QByteArray lnx, img;
    if (Outcome o = fileops::readFile(t.grubPcDir + QStringLiteral("/lnxboot.img"), &lnx, step); !o)
        return o;
    if (Outcome o = fileops::readFile(core, &img, step); !o)
        return o;
    return fileops::writeFile(out, lnx + img, step);
}

} // namespace

Tools systemTools()
{
    Tools t;
    t.grubMkimage = locate::whereisPath(QStringLiteral("grub-mkimage"));
    return t;
}

Probe probe(const Tools &tools, const QString &iso, const QString &scratch,
            const std::atomic<bool> *cancel)
{
    Probe p;
    const QString step = tr("Reading the disk image %1").arg(QFileInfo(iso).fileName());
    unpack::ParsedListing parsed;
    if (Outcome o = unpack::listArchive(tools.sevenZip, iso, &parsed, cancel); !o) {
        p.outcome = o;
        return p;
    }
    QStringList files;
    for (const unpack::ArchiveMember &m : parsed.members) {
        if (!m.folder)
            files << m.path;
    }
    int n = 0;
    const auto extract = [&](const QString &member, QString *to) {
        *to = QStringLiteral("%1/ozkprobe%2").arg(scratch).arg(++n);
        QFile::remove(*to);
        return unpack::extractMemberAs(tools.sevenZip, iso, member, *to, scratch, cancel).ok();
    };
    const syslinuxconf::ReadFile read = [&](const QString &path) -> std::optional<QString> {
        const QString member = memberNamed(path, files);
        QString copy;
        if (member.isEmpty() || !extract(member, &copy))
            return std::nullopt;
        QFile f(copy);
        std::optional<QString> text;
        if (f.open(QIODevice::ReadOnly))
            text = QString::fromUtf8(f.read(1 << 20));
        QFile::remove(copy);
        return text;
    };

    KeptImage &img = p.image;
    QString grubTitle;
    const QString config = syslinuxconf::startConfig(files);
    syslinuxconf::Entry sys;
    if (!config.isEmpty())
        sys = syslinuxconf::bootEntry(config, read);
    if (sys.found && !memberNamed(sys.kernel, files).isEmpty()) {
        img.kernel = u'/' + memberNamed(sys.kernel, files);
        for (const QString &i : sys.initrds) {
            if (const QString m = memberNamed(i, files); !m.isEmpty())
                img.initrds << u'/' + m;
        }
        p.imageOptions = sys.options;
    }
    for (const QString &cfg : grubcfg::presentConfigs(files)) {
        const std::optional<QString> text = read(cfg);
        if (!text)
            continue;
        const grubcfg::BootEntry e = grubcfg::firstBootEntry(*text);
        if (!e.found)
            continue;
        grubTitle = firstGrubTitle(*text);
        if (img.kernel.isEmpty()) {
            const QString k = grubcfg::memberFor(e.kernel, files);
            if (k.isEmpty())
                continue;
            img.kernel = u'/' + k;
            if (const QString i = grubcfg::memberFor(e.initrd, files); !i.isEmpty())
                img.initrds << u'/' + i;
            p.imageOptions = grubcfg::commandLine(e.options);
        }
        break;
    }
    const QString diskInfo = read(QStringLiteral(".disk/info")).value_or(QString());
    img.family = imagefamily::familyOf(files, p.imageOptions, diskInfo);
    if (!imagefamily::startsFromFile(img.family)) {
        p.outcome = Outcome::failure(step, imagefamily::refusal(img.family) + u' ' +
                                               tr("Nothing has been written."));
        return p;
    }
    if (img.kernel.isEmpty()) {
        p.outcome = Outcome::failure(step, tr("The image's boot configuration names no Linux "
                                              "kernel that it holds. Nothing has been written."));
        return p;
    }
    p.kernelMember = img.kernel.mid(1);

    if (!tools.blkid.isEmpty()) {
        const CommandResult r =
            runCommand(tools.blkid, {QStringLiteral("-o"), QStringLiteral("value"),
                                     QStringLiteral("-s"), QStringLiteral("LABEL"), iso});
        if (r.succeeded())
            p.label = QString::fromUtf8(r.out).trimmed();
    }
    img.title = !grubTitle.isEmpty()   ? grubTitle
                : !sys.label.isEmpty() ? sys.label
                : !p.label.isEmpty()   ? p.label
                                       : QFileInfo(iso).fileName();
    img.bytes = QFileInfo(iso).size();

    // Secure Boot: only kernels Debian signed start through Debian's shim.
    img.signature = QStringLiteral("unknown");
    QString kernelCopy;
    if (extract(p.kernelMember, &kernelCopy)) {
        switch (kernelsignature::checkKernel(kernelCopy, tools.chain.shim, tools.sbverify)) {
        case kernelsignature::Verdict::SignedByVendor:
            img.signature = QStringLiteral("debian");
            break;
        case kernelsignature::Verdict::NotSigned:
            img.signature = QStringLiteral("other");
            break;
        case kernelsignature::Verdict::Unknown:
            break;
        }
        QFile::remove(kernelCopy);
    }
    return p;
}

QList<KeptImage> readList(const QString &root)
{
    QFile f(root + rel(loopbackmenu::listFile));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return loopbackmenu::parseList(f.read(1 << 20));
}

qint64 freeBytes(const QString &root, const QString &node)
{
    const qint64 free = fileops::freeBytes(root);
    return free >= 0 ? free : fatspace::freeBytesOn(node);
}

Outcome checkFits(qint64 bytes, qint64 free, bool fat32)
{
    const QString step = tr("Checking that the image fits on the stick");
    if (fat32 && bytes >= (qint64(1) << 32))
        return Outcome::failure(
            step, tr("The image is 4 GiB or larger, and FAT32 holds no file that large. Write "
                     "it whole onto a stick instead. Nothing has been written."));
    // Room for the image, the menu and the BIOS GRUB.
    const qint64 spare = 2 << 20;
    if (free >= 0 && bytes + spare > free)
        return Outcome::failure(
            step, tr("The stick has %1 free, and the image needs %2. Nothing has been written.")
                      .arg(QLocale().formattedDataSize(free), QLocale().formattedDataSize(bytes)));
    return Outcome::success();
}

Outcome add(const Setup &s, const QString &iso, const Probe &probed, KeptImage *kept)
{
    QList<KeptImage> images = readList(s.root);
    if (Outcome o = makeFolders(s, {QStringLiteral("ostrakin"), rel(loopbackmenu::imagesFolder)});
        !o)
        return o;
    QStringList taken;
    for (const KeptImage &i : images)
        taken << i.file;
    taken << QDir(s.root + rel(loopbackmenu::imagesFolder))
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    KeptImage image = probed.image;
    image.file = loopbackmenu::safeFileName(QFileInfo(iso).fileName(), taken);
    image.options = imagefamily::optionsFor(image.family, probed.imageOptions, image.path(),
                                            probed.label, s.stickUuid);
    const QString relative = rel(loopbackmenu::imagesFolder) + u'/' + image.file;
    s.journal->createdFile(s.root + relative);
    if (s.written)
        *s.written << s.root + relative;
    if (Outcome o = fileops::copyFileBelow(
            iso, s.root, relative, tr("Copying %1 onto the stick").arg(QFileInfo(iso).fileName()),
            fileops::Replace::No, s.copied, s.cancel);
        !o)
        return o;
    images << image;
    if (kept)
        *kept = image;
    return rewriteBoot(s, images);
}

Outcome remove(const Setup &s, const QString &file)
{
    QList<KeptImage> images = readList(s.root);
    const auto it = std::find_if(images.begin(), images.end(),
                                 [&](const KeptImage &i) { return i.file == file; });
    const QString step = tr("Removing %1 from the stick").arg(file);
    if (it == images.end() || !loopbackmenu::isSafeFileName(file))
        return Outcome::failure(step, tr("The stick keeps no image named %1.").arg(file));
    images.erase(it);
    const QString path = s.root + rel(loopbackmenu::imagesFolder) + u'/' + file;
    // Set aside until all else is done: a failure puts it back.
    if (Outcome o = s.journal->moveAside(path, step); !o)
        return o;
    return rewriteBoot(s, images);
}

Outcome rewriteBoot(const Setup &s, const QList<KeptImage> &images)
{
    const QString step = tr("Writing the stick's boot menu");
    if (!medium::isSafeUuid(s.stickUuid))
        return Outcome::failure(step, tr("The stick's file system has no UUID GRUB can find "
                                         "it by (\"%1\").")
                                          .arg(s.stickUuid));
    const std::optional<grub2::Entry> unpacked = unpackedEntry(s.root, s.stickUuid);
    if (Outcome o = replaceFile(s, rel(loopbackmenu::listFile), loopbackmenu::listText(images)); !o)
        return o;
    if (Outcome o = replaceFile(s, rel(loopbackmenu::menuFile),
                                loopbackmenu::menuText(images, s.stickUuid, unpacked));
        !o)
        return o;
    if (Outcome o = makeFolders(s, {QString::fromLatin1(syslinuxcfg::installFolder)}); !o)
        return o;

    // BIOS: syslinux starts GRUB while images are kept, else the unpacked
    // image's entry as before.
    const QString folderCfg =
        QString::fromLatin1(syslinuxcfg::installFolder) + QStringLiteral("/syslinux.cfg");
    const QString grubLnx = rel(biosGrubFile);
    const bool biosFiles = !s.tools.grubMkimage.isEmpty() &&
                           QFileInfo(s.tools.grubPcDir + QStringLiteral("/lnxboot.img")).isFile();
    if (!images.isEmpty() && !biosFiles) {
        // Only recommended: without them the kept images start through UEFI.
        if (s.notes)
            *s.notes << tr("The kept images start only in UEFI mode: GRUB's BIOS files are "
                           "missing. Install the package grub-pc-bin and keep an image again to "
                           "start them in BIOS mode too.");
    } else if (!images.isEmpty()) {
        QTemporaryDir dir;
        const QString built = dir.filePath(QStringLiteral("grub.lnx"));
        if (Outcome o = buildBiosGrub(s.tools, s.stickUuid, built); !o)
            return o;
        if (Outcome o = s.journal->moveAside(s.root + grubLnx, step); !o)
            return o;
        s.journal->createdFile(s.root + grubLnx);
        if (s.written)
            *s.written << s.root + grubLnx;
        if (Outcome o = fileops::copyFileBelow(built, s.root, grubLnx, step, fileops::Replace::No);
            !o)
            return o;
        if (Outcome o = replaceFile(s, folderCfg, biosSyslinuxCfg()); !o)
            return o;
    } else {
        if (Outcome o = s.journal->moveAside(s.root + grubLnx, step); !o)
            return o;
        if (Outcome o = replaceFile(s, folderCfg, syslinuxcfg::folderCfgText()); !o)
            return o;
    }

    // UEFI: Debian's signed GRUB reads the same menu.
    if (!efiboot::missingChainPackages(s.tools.chain).isEmpty())
        return Outcome::success();
    QByteArray cfg;
    if (!images.isEmpty())
        cfg = QStringLiteral("%1\nconfigfile /%2\n")
                  .arg(QString::fromLatin1(efiboot::cfgMarker), rel(loopbackmenu::menuFile))
                  .toUtf8();
    else if (unpacked)
        cfg = efiboot::grubCfgText(*unpacked);
    else
        return efiboot::removeEarlierChainConfigs(s.root, *s.journal);
    return efiboot::installChainConfig(s.root, s.tools.chain, cfg, s.journal);
}

QByteArray biosSyslinuxCfg()
{
    return QStringLiteral("default ostrakin\nlabel ostrakin\n\tlinux /%1\n")
        .arg(rel(biosGrubFile))
        .toUtf8();
}

QString secureBootNote(const QList<KeptImage> &images)
{
    QStringList lines;
    for (const KeptImage &i : images) {
        if (i.signature == QLatin1String("other"))
            lines << tr("%1 will not start with Secure Boot on: its kernel is not signed by "
                        "Debian, whose shim starts the stick.")
                         .arg(i.title);
        else if (i.signature != QLatin1String("debian"))
            lines << tr("Whether %1 starts with Secure Boot on could not be checked.").arg(i.title);
    }
    return lines.join(u'\n');
}

} // namespace keptimages
