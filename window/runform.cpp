// The run the form describes, read once when a run starts.

#include "install/keepinstall.h"
#include "window/combotext.h"
#include "window/ostrakin.h"

engine::Run ostrakin::formRun() const
{
    using engine::Source;
    engine::Run r;
    if (radioFloppy->isChecked()) {
        const QString kind =
            currentKey(diskimagetypeselect, {"ISO", "Floppy", "Whole stick", keepinstall::typeKey});
        r.source.kind = kind == QLatin1String("Floppy")        ? Source::Kind::Floppy
                        : kind == QLatin1String("Whole stick") ? Source::Kind::WholeImage
                                                               : Source::Kind::Iso;
        r.source.file = FloppyPath->text();
        r.source.keepWhole = kind == QLatin1String(keepinstall::typeKey);
    } else if (radioManual->isChecked()) {
        r.source.kind = Source::Kind::Kernel;
        r.source.kernel = KernelPath->text();
        r.source.initrd = InitrdPath->text();
        r.source.options = OptionEnter->text();
    } else {
        r.source.kind = Source::Kind::Catalogue;
        r.source.distro = distroselect->currentText();
        r.source.version = currentVersionKey(dverselect);
    }
    r.target.kind = currentKey(typeselect, {"Hard Disk", "USB Drive"}) == QLatin1String("Hard Disk")
                        ? engine::Target::Kind::HardDisk
                        : engine::Target::Kind::Stick;
    // The entry's node, whatever its text says of the drive.
    r.target.node = chosenDrive();
    return r;
}
