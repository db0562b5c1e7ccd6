/*
 * Finds the boot configuration files among those already written below a root and rewrites the
 * ones whose text an edit alters. pointCopiesAtStick supplies the edit, and rewriteCopies applies
 * it to the members that bootConfigCopies selects. The files must be on disk by then, because the
 * selection itself reads them. root is joined to member names as it stands, so it has to end in
 * "/".
 */
#include "unpack/stickcopies.h"

#include "install/fileops.h"
#include "install/targetnames.h"
#include "unpack/medium.h"
#include "unpack/syslinuxconf.h"

#include <QFile>
#include <QFileInfo>
#include <QObject>

namespace unpack
{

namespace
{

// FAT matches names in any letter case; the written name, exact first.
QString writtenMember(const QString &path, const QStringList &written)
{
    // With "A.cfg" and "a.cfg" both in the list, asking for "a.cfg" must not return "A.cfg" just
    // because it comes first.
    if (written.contains(path))
        return path;
    for (const QString &w : written) {
        if (targetnames::same(targetnames::Rules::Fat, w, path))
            return w;
    }
    return {};
}

// Configuration files are small; 1 MiB is far more than any real one. They
// are read and written as Latin-1, which keeps every byte as it was.
std::optional<QString> readSmall(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() > (1 << 20))
        return std::nullopt;
    return QString::fromLatin1(f.readAll());
}

} // namespace

QStringList bootConfigCopies(const QString &root, const QStringList &written)
{
    QStringList out;
    // A name outside the written list reads as absent, so a file that was already on the target is
    // not followed.
    const syslinuxconf::ReadFile read = [&](const QString &member) -> std::optional<QString> {
        const QString m = writtenMember(member, written);
        return m.isEmpty() ? std::nullopt : readSmall(root + m);
    };
    for (const QString &w : written) {
        const QString name = QFileInfo(w).fileName().toLower();
        if (name == QLatin1String("isolinux.cfg") || name == QLatin1String("syslinux.cfg") ||
            name == QLatin1String("extlinux.conf")) {
            // Names found in a configuration may differ in case from the written ones; they are
            // mapped back, and a file reached twice is kept once.
            for (const QString &f : syslinuxconf::reachableFiles(w, read)) {
                const QString m = writtenMember(f, written);
                if (!m.isEmpty() && !out.contains(m))
                    out << m;
            }
        } else if (medium::kindOf(w) != medium::ConfigKind::None && !out.contains(w)) {
            out << w;
        }
    }
    return out;
}

Outcome rewriteCopies(const QString &root, const QStringList &written, const EditCopy &edit,
                      const StepText &step, QStringList *changed)
{
    for (const QString &member : bootConfigCopies(root, written)) {
        const QString path = root + member;
        const std::optional<QString> text = readSmall(path);
        if (!text)
            continue;
        const QString edited = edit(member, *text);
        if (edited == *text)
            continue;
        // Removed first: fusefat cannot truncate a file that is there.
        const QString stepText = step(member);
        if (Outcome o = fileops::removeIfPresent(path, stepText); !o)
            return o;
        if (Outcome o = fileops::writeFile(path, edited.toLatin1(), stepText); !o)
            return o;
        // Recorded only after the write succeeded, so after a failure the list names the members
        // finished before it.
        if (changed)
            *changed << member;
    }
    return Outcome::success();
}

Outcome pointCopiesAtStick(const QString &root, const QStringList &written, const QString &uuid,
                           QStringList *changed)
{
    // A rejected uuid counts as success with no file touched.
    if (!medium::isSafeUuid(uuid))
        return Outcome::success();
    return rewriteCopies(
        root, written,
        [&](const QString &member, const QString &text) {
            return medium::kindOf(member) == medium::ConfigKind::Grub
                       ? medium::grubConfigForStick(text, uuid)
                       : medium::kernelOptionsForStick(text, uuid);
        },
        [](const QString &member) { return QObject::tr("Pointing %1 at the stick").arg(member); },
        changed);
}

} // namespace unpack
