#include "install/hddmenu.h"

#include "install/atomicfile.h"
#include "install/fileops.h"
#include "install/settings.h"

#include <QFileInfo>
#include <QObject>

namespace hddmenu
{

namespace
{

bool present(const QString &path)
{
    const QFileInfo fi(path);
    return fi.exists() || fi.isSymLink();
}

// The file the menu name leads to, so that a link stays a link.
QString menuTarget(const QString &menu)
{
    const QString real = QFileInfo(menu).canonicalFilePath();
    return real.isEmpty() ? menu : real;
}

} // namespace

QString menuPath(const QString &grubDir)
{
    return grubDir + QStringLiteral("/menu.lst");
}
QString backupPath(const QString &grubDir)
{
    return menuPath(grubDir) + QStringLiteral(".bak");
}

Outcome addEntry(const QString &grubDir, const grubmenu::Entry &entry, QByteArray *written)
{
    const QString menu = menuPath(grubDir);
    const QString bak = backupPath(grubDir);
    const QString backupStep = QObject::tr("Backing up the boot menu %1").arg(menu);

    QByteArray old;
    const bool hadMenu = present(menu);
    if (hadMenu) {
        if (Outcome o = fileops::readFile(menu, &old, backupStep); !o)
            return o;
    }
    if (Outcome o = fileops::removeIfPresent(bak, backupStep); !o)
        return o;
    if (hadMenu) {
        if (Outcome o = atomicfile::write(bak, old, backupStep, menuTarget(menu)); !o)
            return o;
        QByteArray check;
        if (Outcome o = fileops::readFile(bak, &check, backupStep); !o)
            return o;
        if (check != old)
            return Outcome::failure(
                backupStep, QObject::tr("The backup %1 does not match the menu file.").arg(bak));
    }
    const QByteArray bytes = grubmenu::withEntry(old, entry);
    if (Outcome o = atomicfile::write(menuTarget(menu), bytes,
                                      QObject::tr("Writing the boot menu %1").arg(menu));
        !o)
        return o;
    if (written)
        *written = bytes;
    return Outcome::success();
}

Outcome restore(const QString &grubDir)
{
    const QString menu = menuPath(grubDir);
    const QString bak = backupPath(grubDir);
    if (!present(bak))
        return Outcome::success();
    const QString step = QObject::tr("Restoring the boot menu %1").arg(menu);
    QByteArray saved;
    if (Outcome o = fileops::readFile(bak, &saved, step); !o)
        return o;
    if (Outcome o = atomicfile::write(menuTarget(menu), saved, step, bak); !o)
        return o;
    QByteArray check;
    if (Outcome o = fileops::readFile(menu, &check, step); !o)
        return o;
    if (check != saved)
        return Outcome::failure(
            step, QObject::tr("The restored menu does not match the backup %1.").arg(bak));
    return fileops::removeIfPresent(bak, step);
}

Outcome removeEntry(const QString &grubDir, const QByteArray &menuDigest)
{
    const QString menu = menuPath(grubDir);
    const QString bak = backupPath(grubDir);
    const QString step = QObject::tr("Removing the Ostrakin entry from %1").arg(menu);
    if (!present(menu))
        return fileops::removeIfPresent(bak, step);
    QByteArray now;
    if (Outcome o = fileops::readFile(menu, &now, step); !o)
        return o;
    if (!menuDigest.isEmpty() && installrecord::digestOf(now) == menuDigest && present(bak))
        return restore(grubDir);
    const QByteArray kept = grubmenu::withoutEntry(now);
    if (kept != now) {
        if (Outcome o = atomicfile::write(menuTarget(menu), kept, step); !o)
            return o;
    }
    return fileops::removeIfPresent(bak, step);
}

} // namespace hddmenu
