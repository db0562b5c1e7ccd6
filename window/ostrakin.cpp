#include "window/ostrakin.h"

#include "system/locate.h"

#include "catalogue/catalogue.h"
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

    fdiskCommand = locatecommand(QStringLiteral("fdisk"), QStringLiteral("either"),
                                 QStringLiteral("util-linux"));
    sfdiskCommand = locatecommand(QStringLiteral("sfdisk"), QStringLiteral("either"),
                                  QStringLiteral("util-linux"));
    volidCommand = locatevolumetool();
    syslinuxCommand = locatecommand(QStringLiteral("syslinux"), QStringLiteral("USB Drive"),
                                    QStringLiteral("syslinux"));
    // Only for the Secure Boot note: without it the note says the
    // signature could not be checked, and nothing else changes.
    sbverifyCommand = locate::whereisPath(QStringLiteral("sbverify"));
    sevenzipCommand =
        locatecommand(QStringLiteral("7z"), QStringLiteral("either"), QStringLiteral("p7zip-full"));

    // scratchDir stays empty: the install makes a private scratch folder.

    // Last, so that the drive list already uses the located tools.
    selectText(typeselect, formText("USB Drive"));
}

ostrakin::~ostrakin() = default;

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
        const QStringList nodes =
            drivelist::drives(drivelist::candidates(listing), [this](const QString &node) {
                return getfstype(node).contains(QLatin1String("vfat"));
            });
        driveselect->addItems(nodes);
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
