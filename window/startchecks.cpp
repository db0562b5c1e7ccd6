#include "window/startchecks.h"

#include "catalogue/catalogue.h"
#include "system/diskuse.h"
#include "system/messages.h"
#include "system/mounttable.h"
#include "system/sourcefile.h"
#include "system/sticks.h"
#include "window/combotext.h"
#include "window/ostrakin.h"

#include <QCoreApplication>
#include <QFileInfo>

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
    // A chosen file is read only when it is a regular file or a block
    // device; a FIFO would hold the window until some writer appeared. A
    // file that is not there is told by the step that reads it.
    const auto readable = [](const QString &path) {
        if (path.isEmpty() || !QFileInfo::exists(path))
            return true;
        const QString why = sourcefile::refusal(path);
        if (!why.isEmpty())
            messages::warn(QObject::tr("%1 cannot be used").arg(path), why);
        return why.isEmpty();
    };

    // An image written whole goes over a whole stick, chosen in the list
    // of sticks; the write asks its own questions.
    if (wholeStickChosen()) {
        if (!toUsb) {
            messages::inform(QObject::tr("Choose a USB drive"),
                             QObject::tr("An image is written whole only to a USB drive. Choose "
                                         "\"USB Drive\" as the type, then the stick."));
            return;
        }
        if (driveselect->count() > 0 && chosenDrive().isEmpty()) {
            messages::inform(QObject::tr("Choose a USB drive"),
                             QObject::tr("Choose the stick the image is to be written to in the "
                                         "drive list."));
            return;
        }
        if (chosenDrive().isEmpty()) {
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
        if (!radioDistro->isChecked() && !readable(FloppyPath->text()))
            return;
        runinst(formRun());
        return;
    }

    const auto sourceChosen = [this, readable] {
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
        if (radioFloppy->isChecked())
            return readable(FloppyPath->text());
        if (radioManual->isChecked())
            return readable(KernelPath->text()) && readable(InitrdPath->text());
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
    if (toUsb && driveselect->count() > 0 && chosenDrive().isEmpty()) {
        messages::inform(QObject::tr("Choose a USB drive"),
                         QObject::tr("Choose the USB drive to install onto in the drive list."));
        return;
    }
    const QString prepareDisk = toUsb && prepareChosen() ? chosenDrive() : QString();
    if (!prepareDisk.isEmpty() &&
        (!sourceChosen() || !fitForBootCode(prepareDisk) || !prepareStick(prepareDisk)))
        return;

    const QString drive = toUsb ? chosenDrive() : driveselect->currentText();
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
    if (toUsb && !fitForBootCode(drive))
        return;
    if (!sourceChosen())
        return;
    // A FAT stick that nothing has mounted is mounted by Ostrakin itself.
    if (toUsb && locatemountpoint(drive).isEmpty() && !mountChosenStick(drive))
        return;
    startchecks::start(*this);
}
