#include "install/preflight.h"

#include "catalogue/recipes.h"
#include "engine/engine.h"
#include "install/bootoptions.h"

#include <QFileInfo>
#include <QObject>

namespace preflight
{

namespace
{

enum class Start { Other, NetBSD, Memdisk };

// What the chosen source starts, as far as the choices tell before any
// file is fetched.
Start chosenStart(const engine::Run &run)
{
    using Kind = engine::Source::Kind;
    if (run.source.kind == Kind::Floppy)
        return Start::Memdisk;
    if (run.source.kind != Kind::Catalogue)
        return Start::Other;
    const recipes::Plan plan =
        recipes::plan(run.source.distro, recipes::readMarkers(run.source.version));
    if (!plan.found)
        return Start::Other;
    if (plan.kind == recipes::Kind::KernelOnly)
        return Start::NetBSD;
    if (plan.kind == recipes::Kind::MemdiskImage)
        return Start::Memdisk;
    return Start::Other;
}

} // namespace

bool bootedThroughUefi(const QString &efiDir)
{
    return QFileInfo(efiDir).isDir();
}

Outcome check(engine::Engine &w)
{
    const QString step = QObject::tr("Checking what the target can start");
    const Start start = chosenStart(w.run);
    if (w.targetKind == QLatin1String("USB Drive") && start == Start::NetBSD)
        return Outcome::failure(
            step, QObject::tr("A USB drive made by Ostrakin starts Linux kernels only; it cannot "
                              "start the NetBSD kernel. Install NetBSD to the hard disk instead. "
                              "Nothing has been written to the USB drive."));
    if (w.targetKind == QLatin1String("Hard Disk") && start == Start::Memdisk &&
        bootedThroughUefi(w.efiFirmwareDir))
        return Outcome::failure(
            step, QObject::tr("Floppy and disk images start only in BIOS mode, and this computer "
                              "was started through UEFI, where the boot menu cannot load them. "
                              "Use a USB drive instead, and start it in BIOS (legacy) mode. "
                              "Nothing has been written."));
    if (w.run.source.kind == engine::Source::Kind::Kernel)
        return bootoptions::checkOneLine(QObject::tr("kernel options"), w.run.source.options,
                                         QObject::tr("Checking the kernel options"));
    return Outcome::success();
}

} // namespace preflight
