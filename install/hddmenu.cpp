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
QString backupPath(const QString &grubDir, const QString &backupName)
{
    return grubDir + u'/' + backupName;
}

QString chooseBackupName(bool legacyNameTaken)
{
    return QString::fromLatin1(legacyNameTaken ? ownBackupName : legacyBackupName);
}

bool isBackupName(const QString &name)
{
    return name == QLatin1String(legacyBackupName) || name == QLatin1String(ownBackupName);
}

QStringList writtenNames()
{
    return {QStringLiteral("menu.lst"), QString::fromLatin1(legacyBackupName),
            QString::fromLatin1(ownBackupName)};
}

Outcome addEntry(const QString &grubDir, const grubmenu::Entry &entry, QByteArray *written,
                 const BeforeWrite &beforeWrite)
{
    const QString menu = menuPath(grubDir);
    const QString backupStep = QObject::tr("Backing up the boot menu %1").arg(menu);

    QByteArray old;
    const bool hadMenu = present(menu);
    if (hadMenu) {
        if (Outcome o = fileops::readFile(menu, &old, backupStep); !o)
            return o;
    }
    const QString name = chooseBackupName(present(backupPath(grubDir)));
    const QString bak = backupPath(grubDir, name);
    const QByteArray bytes = grubmenu::withEntry(old, entry);
    if (beforeWrite) {
        if (Outcome o = beforeWrite(installrecord::digestOf(bytes), hadMenu ? name : QString()); !o)
            return o;
    }
    if (hadMenu) {
        // Ostrakin's own name may hold an earlier install's backup; the
        // user's menu.lst.bak is never written over, even should it appear
        // meanwhile.
        const Outcome o = name == QLatin1String(ownBackupName)
                              ? atomicfile::write(bak, old, backupStep, menuTarget(menu))
                              : atomicfile::writeNew(bak, old, backupStep, menuTarget(menu));
        if (!o)
            return o;
        QByteArray check;
        if (Outcome c = fileops::readFile(bak, &check, backupStep); !c)
            return c;
        if (check != old)
            return Outcome::failure(
                backupStep, QObject::tr("The backup %1 does not match the menu file.").arg(bak));
    }
    if (Outcome o = atomicfile::write(menuTarget(menu), bytes,
                                      QObject::tr("Writing the boot menu %1").arg(menu));
        !o) {
        // The menu is as it was: the backup just made is no one's.
        if (hadMenu)
            (void)fileops::removeIfPresent(bak, backupStep);
        return o;
    }
    if (written)
        *written = bytes;
    return Outcome::success();
}

Outcome restore(const QString &grubDir, const QString &backupName)
{
    const QString menu = menuPath(grubDir);
    const QString bak = backupPath(grubDir, backupName);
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

Outcome removeEntry(const QString &grubDir, const QByteArray &menuDigest,
                    const std::optional<QString> &backupName)
{
    const QString menu = menuPath(grubDir);
    const QString step = QObject::tr("Removing the Ostrakin entry from %1").arg(menu);
    if (backupName && !isBackupName(*backupName))
        return Outcome::failure(
            step, QObject::tr("the recorded backup name \"%1\" is not one of Ostrakin's")
                      .arg(*backupName));
    const QString bak = backupName ? backupPath(grubDir, *backupName) : QString();
    auto removeBackup = [&] {
        return bak.isEmpty() ? Outcome::success() : fileops::removeIfPresent(bak, step);
    };
    if (!present(menu))
        return removeBackup();
    QByteArray now;
    if (Outcome o = fileops::readFile(menu, &now, step); !o)
        return o;
    if (!menuDigest.isEmpty() && installrecord::digestOf(now) == menuDigest && !bak.isEmpty() &&
        present(bak))
        return restore(grubDir, *backupName);
    const QByteArray kept = grubmenu::withoutEntry(now);
    if (kept != now) {
        if (Outcome o = atomicfile::write(menuTarget(menu), kept, step); !o)
            return o;
    }
    return removeBackup();
}

} // namespace hddmenu
