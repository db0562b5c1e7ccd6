#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Removing what a hard-disk install wrote below root (normally "/"): the
// boot files in root/boot, the boot-menu entry (the backup restored while
// the menu is exactly what the install left, else only the entry taken
// out), and the files and then the folders its manifests list. Nothing is
// removed through a link.
namespace uninstaller
{

// A manifest line that names something below the root: relative, and
// without a ".." part.
bool isSafeManifestLine(const QString &line);

// Does the removal. Returns one line for everything that could not be
// removed (or was skipped as unsafe), saying what and why; empty when all
// went.
// menuDigest is the recorded digest of the menu as the install left it
// (empty when the record has none), menuBackup the recorded name of
// menu.lst's backup (none: the install made none).
QStringList
removeInstall(const QString &root = QStringLiteral("/"), const QByteArray &menuDigest = {},
              const std::optional<QString> &menuBackup = QStringLiteral("menu.lst.bak"));

// A folder the boot-menu writes put files in, and the names written there.
struct TemporaryFolder {
    QString dir;
    QStringList names;
};

// Where the boot menus below root are written: GRUB's folders (grub/,
// grub2/) with the names of the menus and their backups, and the folder a
// menu that is a link leads to, with its name there.
QList<TemporaryFolder> temporaryFolders(const QString &root = QStringLiteral("/"));

// Removes the files of its own that an install cut short left in
// root/boot: those recorded (full paths) and any other there by the same
// names. Only names of Ostrakin's making go: a download under way
// (".ozkdl-..."), an earlier boot file or manifest set aside ("....ozkold"),
// a manifest being replaced; any other recorded path is skipped and
// reported. Also goes: each temporary file an atomic write of a boot menu
// or its backup left in temporaryFolders(root), matched by its exact name.
// Returns what could not be removed, as removeInstall() does.
QStringList removeTemporaries(const QStringList &paths, const QString &root = QStringLiteral("/"));

} // namespace uninstaller
