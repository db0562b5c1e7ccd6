#include "window/ostrakin.h"

#include "catalogue/catalogue.h"
#include "install/prepare.h"
#include "system/devices.h"
#include "system/mounttable.h"
#include "system/sticks.h"
#include "system/runtimedeps.h"
#include "window/combotext.h"
#include "window/drivelist.h"
#include "window/filechooser.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

ostrakin::ostrakin(QWidget *parent) : QWidget(parent)
{
    setupUi(this);

    thirdlayer->setEnabled(false);
    thirdlayer->hide();
    secondlayer->setEnabled(false);
    secondlayer->hide();
    firstlayer->setEnabled(true);
    firstlayer->show();

    // Adding the first entry selects it, which shows the welcome text.
    catalogue::fill(distroselect);

    // The package each warning names comes from the one table of tools.
    const auto locate = [this](const char *command, const QString &installMode) {
        const QString name = QString::fromLatin1(command);
        return locatecommand(name, installMode, runtimedeps::packageOf(name));
    };
    fdiskCommand = locate("fdisk", QStringLiteral("either"));
    sfdiskCommand = locate("sfdisk", QStringLiteral("either"));
    volidCommand = locatevolumetool();
    syslinuxCommand = locate("syslinux", QStringLiteral("USB Drive"));
    sevenzipCommand = locate("7z", QStringLiteral("either"));

    // scratchDir stays empty: the install makes a private scratch folder.

    // Last, so that the drive list already uses the located tools.
    selectText(typeselect, formText("USB Drive"));
}

ostrakin::~ostrakin()
{
    // The mount of a stick this run prepared goes with the program.
    prepare::release(preparedMountPoint, preparedUmountCommand);
}

void ostrakin::closeEvent(QCloseEvent *event)
{
    cancelRequested = true;
    event->accept();
}

void ostrakin::on_typeselect_currentIndexChanged(int typeselectIndex)
{
    if (typeselectIndex < 0)
        return;
    if (typeselectIndex == indexOfText(typeselect, formText("Hard Disk"))) {
        driveselect->clear();
        driveselect->addItem(QDir::toNativeSeparators(QDir::rootPath()).toUpper());
    } else if (typeselectIndex == indexOfText(typeselect, formText("USB Drive"))) {
        driveselect->clear();
        if (fdiskCommand.isEmpty() || fdiskCommand == QLatin1String("ERROR"))
            return;
        const QString listing = callexternapp(fdiskCommand, {QStringLiteral("-l")});
        const QString table = mounttable::read();
        drivelist::Probes probes;
        probes.isVfat = [this](const QString &node) {
            return getfstype(node).contains(QLatin1String("vfat"));
        };
        probes.isStick = [](const QString &node) { return sticks::isStick(node); };
        probes.otherMounted = [&table](const QString &node) {
            return !sticks::otherMounts(node, table).isEmpty();
        };
        probes.wholeDisk = [](const QString &node) { return devices::splitDevice(node).wholeDisk; };
        probes.mayPrepare = [&table](const QString &disk) {
            return prepare::mayOffer(disk, table);
        };
        probes.prepareText = [](const QString &disk) {
            return prepare::entryText(sticks::describe(disk));
        };
        for (const drivelist::Entry &e :
             drivelist::usbEntries(drivelist::candidates(listing), probes))
            driveselect->addItem(e.text,
                                 e.prepareDisk.isEmpty() ? QVariant() : QVariant(e.prepareDisk));
    }
}

void ostrakin::on_dverselect_currentIndexChanged()
{
    radioDistro->setChecked(true);
}

void ostrakin::on_diskimagetypeselect_currentIndexChanged()
{
    radioFloppy->setChecked(true);
}

void ostrakin::on_FloppyFileSelector_clicked()
{
    const QString path = QDir::toNativeSeparators(filechooser::openFile(this));
    const QString suffix = QFileInfo(path).completeSuffix();
    if (suffix.contains(QLatin1String("iso")))
        selectText(diskimagetypeselect, formText("ISO"));
    if (suffix.contains(QLatin1String("img")))
        selectText(diskimagetypeselect, formText("Floppy"));
    FloppyPath->setText(path);
    radioFloppy->setChecked(true);
}

void ostrakin::on_KernelFileSelector_clicked()
{
    KernelPath->setText(QDir::toNativeSeparators(filechooser::openFile(this)));
    radioManual->setChecked(true);
}

void ostrakin::on_InitrdFileSelector_clicked()
{
    InitrdPath->setText(QDir::toNativeSeparators(filechooser::openFile(this)));
    radioManual->setChecked(true);
}

void ostrakin::on_CfgFileSelector_clicked()
{
    const QString path = filechooser::openFile(this);
    OptionEnter->clear();
    if (!path.isEmpty())
        OptionEnter->insert(getcfgkernargs(path));
    radioManual->setChecked(true);
}

void ostrakin::on_cancelbutton_clicked()
{
    close();
}

void ostrakin::on_fexitbutton_clicked()
{
    close();
}
