#include "window/startchecks.h"

#include "catalogue/catalogue.h"
#include "system/diskuse.h"
#include "system/messages.h"
#include "system/mounttable.h"
#include "system/sticks.h"
#include "window/combotext.h"
#include "window/ostrakin.h"

#include <QCoreApplication>

namespace startchecks
{

namespace
{
Starter &currentStarter()
{
    static Starter starter;
    return starter;
}
} // namespace

void setStarter(Starter starter)
{
    currentStarter() = std::move(starter);
}

void start(ostrakin &window)
{
    if (currentStarter())
        currentStarter()(window);
    else
        window.runinst();
}

} // namespace startchecks

// The checks made when OK is pressed. The first that fails shows its message
// and nothing else happens, so the user can mend the choice and press OK again.
void ostrakin::on_okbutton_clicked()
{
    // The checks below need the complete drive list and the located tools;
    // both are still on their way just after the window opens.
    if (!isReady()) {
        messages::inform(QObject::tr("Looking for drives"),
                         QObject::tr("Ostrakin is still looking for USB drives and for the tools "
                                     "it needs. Wait until the drive list is shown, then press OK "
                                     "again."));
        return;
    }
    const bool toUsb = typeselect->currentIndex() == indexOfText(typeselect, formText("USB Drive"));

    // An image written whole goes over a whole stick, chosen in the list
    // of sticks; the write asks its own questions.
    if (wholeStickChosen()) {
        if (!toUsb) {
            messages::inform(QObject::tr("Choose a USB drive"),
                             QObject::tr("An image is written whole only to a USB drive. Choose "
                                         "\"USB Drive\" as the type, then the stick."));
            return;
        }
        if (driveselect->currentData().toString().isEmpty()) {
            messages::inform(QObject::tr("Insert a USB flash drive"),
                             QObject::tr("No USB flash drives were found. Insert the stick the "
                                         "image is to be written to."));
            return;
        }
        if (!radioDistro->isChecked() && FloppyPath->text().isEmpty()) {
            messages::inform(QObject::tr("Select a disk image file"),
                             QObject::tr("You must select a disk image file to load."));
            return;
        }
        run = formRun();
        writeWholeStick(run.target.node);
        return;
    }

    const auto sourceChosen = [this] {
        if (radioDistro->isChecked() &&
            distroselect->currentIndex() ==
                indexOfText(distroselect, catalogue::placeholderDistro)) {
            messages::inform(QObject::tr("Select a distro"),
                             QObject::tr("You must select a distribution to load."));
            return false;
        }
        if (radioFloppy->isChecked() && FloppyPath->text().isEmpty()) {
            messages::inform(QObject::tr("Select a disk image file"),
                             QObject::tr("You must select a disk image file to load."));
            return false;
        }
        if (radioManual->isChecked() && KernelPath->text().isEmpty()) {
            messages::inform(QObject::tr("Select a kernel and/or initrd file"),
                             QObject::tr("You must select a kernel and/or initrd file to load."));
            return false;
        }
        return true;
    };

    // Boot code goes only onto sticks (a disk image on a loop device, or a
    // removable or USB disk), and never onto a disk of the running system.
    const auto fitForBootCode = [](const QString &node) {
        if (!sticks::isStick(node)) {
            messages::warn(QObject::tr("%1 is not a USB drive").arg(node),
                           QObject::tr("%1 lies on a fixed internal disk. Ostrakin writes its "
                                       "boot code only to a removable or USB drive, or to a disk "
                                       "image.")
                               .arg(node));
            return false;
        }
        if (diskuse::onSystemDisk(node)) {
            messages::warn(
                QObject::tr("%1 is on the system disk").arg(node),
                QObject::tr("The partition %1 lies on the disk that holds the running system. "
                            "Ostrakin will not install there, because it would overwrite that "
                            "disk's boot code. Choose a partition on a USB flash drive.")
                    .arg(node));
            return false;
        }
        return true;
    };

    // A "Prepare" entry: the source and the disk first, so that nothing is
    // erased for an install that could not start; then the dialog, and the
    // install goes on with the new partition.
    const QString prepareDisk = toUsb ? driveselect->currentData().toString() : QString();
    if (!prepareDisk.isEmpty() &&
        (!sourceChosen() || !fitForBootCode(prepareDisk) || !prepareStick(prepareDisk)))
        return;

    const QString drive = driveselect->currentText();
    if (toUsb && drive.isEmpty()) {
        messages::inform(
            QObject::tr("Insert a USB flash drive"),
            QObject::tr("No USB flash drives were found. If you have already inserted a USB "
                        "drive, try reformatting it as FAT32."));
        return;
    }
    if (toUsb && !sticks::isStick(drive)) {
        fitForBootCode(drive);
        return;
    }
    if (toUsb && locatemountpoint(drive) == QLatin1String("NOT MOUNTED")) {
        messages::warn(QObject::tr("%1 not mounted").arg(drive),
                       QObject::tr("You must first mount the USB drive %1 to a mountpoint. Most "
                                   "distributions will do this automatically after you remove and "
                                   "reinsert the USB drive.")
                           .arg(drive));
        return;
    }
    if (toUsb && !fitForBootCode(drive))
        return;
    if (!sourceChosen())
        return;
    startchecks::start(*this);
}
