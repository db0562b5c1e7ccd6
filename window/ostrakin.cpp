#include "window/ostrakin.h"

#include "system/locate.h"

#include "catalogue/catalogue.h"
#include "install/imagesource.h"
#include "install/prepare.h"
#include "system/devices.h"
#include "system/mounttable.h"
#include "system/runtimedeps.h"
#include "system/sticks.h"
#include "unpack/configcopies.h"
#include "window/combotext.h"
#include "window/drivelist.h"
#include "window/filechooser.h"
#include "window/keptimageslist.h"
#include "window/keyboard.h"
#include "window/toollookup.h"
#include "window/wholesticklist.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QIcon>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>

namespace
{
// Marks the "Looking for drives..." item of the drive list.
constexpr int pendingRole = Qt::UserRole + 64;
} // namespace

ostrakin::ostrakin(QWidget *parent) : QWidget(parent)
{
    setupUi(this);
    keyboard::setUp(ui(), this);
    // Drawn from the SVG, so it is sharp at any scale.
    setWindowIcon(QIcon(QStringLiteral(":/icons/ostrakin.svg")));

    thirdlayer->setEnabled(false);
    thirdlayer->hide();
    secondlayer->setEnabled(false);
    secondlayer->hide();
    firstlayer->setEnabled(true);
    firstlayer->show();

    // Adding the first entry selects it, which shows the welcome text.
    catalogue::fill(distroselect);

    // scratchDir stays empty: the install makes a private scratch folder.

    // The USB drive list waits for the tools; until then it says so.
    selectText(typeselect, formText("USB Drive"));
    // Whole sticks or FAT drives: the list follows the chosen source and version.
    connect(radioFloppy, &QRadioButton::toggled, this, [this] { followDiskImageType(); });
    connect(radioDistro, &QRadioButton::toggled, this, [this] { followDiskImageType(); });
    keptimageslist::attach(*this);
    lookUpTools();
}

ostrakin::~ostrakin()
{
    // The mount of a stick this run prepared goes with the program.
    prepare::release(preparedMountPoint, preparedUmountCommand);
}

bool ostrakin::isReady() const
{
    return toolsLocated_ && !drivesPending();
}

bool ostrakin::drivesPending() const
{
    return driveselect->count() == 1 && driveselect->itemData(0, pendingRole).toBool();
}

void ostrakin::waitForTools()
{
    while (!toolsLocated_)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void ostrakin::lookUpTools()
{
    auto *watcher = new QFutureWatcher<toollookup::Found>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        const toollookup::Found found = watcher->result();
        // A path given while the look-ups ran (by a caller that chose its
        // own tool) is kept, and needs no warning.
        const auto take = [](QString &field, const QString &path) {
            if (!field.isEmpty())
                return false;
            field = path;
            return path == QLatin1String("ERROR");
        };
        const bool noFdisk = take(fdiskCommand, found.fdisk);
        const bool noSfdisk = take(sfdiskCommand, found.sfdisk);
        const bool volidWasEmpty = volidCommand.isEmpty();
        const bool noVolumeTool = take(volidCommand, found.volume.path);
        if (volidWasEmpty)
            volidIsBlkid = found.volume.isBlkid;
        const bool noSyslinux = take(syslinuxCommand, found.syslinux);
        const bool noSevenzip = take(sevenzipCommand, found.sevenzip);
        if (sbverifyCommand.isEmpty())
            sbverifyCommand = found.sbverify;
        toolsLocated_ = true;

        // The drive list first: the warnings below wait for the user.
        if (drivesPending())
            on_typeselect_currentIndexChanged(typeselect->currentIndex());

        if (noFdisk)
            locate::warnMissing(QStringLiteral("fdisk"), QStringLiteral("either"),
                                runtimedeps::packageOf(QStringLiteral("fdisk")));
        if (noSfdisk)
            locate::warnMissing(QStringLiteral("sfdisk"), QStringLiteral("either"),
                                runtimedeps::packageOf(QStringLiteral("sfdisk")));
        if (noVolumeTool)
            locate::warnMissingVolumeTool();
        if (noSyslinux)
            locate::warnMissing(QStringLiteral("syslinux"), QStringLiteral("USB Drive"),
                                runtimedeps::packageOf(QStringLiteral("syslinux")));
        if (noSevenzip)
            locate::warnMissing(QStringLiteral("7z"), QStringLiteral("either"),
                                runtimedeps::packageOf(QStringLiteral("7z")));
    });
    watcher->setFuture(QtConcurrent::run(&toollookup::find));
}

void ostrakin::buildUsbDriveList()
{
    const int request = driveListRequest_;
    auto *watcher = new QFutureWatcher<QList<drivelist::Entry>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, request] {
        watcher->deleteLater();
        // Dropped when the target type changed meanwhile, or when the list
        // was filled some other way.
        if (request != driveListRequest_ || !drivesPending())
            return;
        showUsbDrives(watcher->result());
    });
    watcher->setFuture(QtConcurrent::run(&drivelist::usbDrives, fdiskCommand,
                                         locate::VolumeTool{volidCommand, volidIsBlkid}));
}

void ostrakin::buildWholeStickList()
{
    const int request = driveListRequest_;
    auto *watcher = new QFutureWatcher<QList<wholesticklist::Entry>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, request] {
        watcher->deleteLater();
        if (request != driveListRequest_ || !drivesPending())
            return;
        driveselect->clear();
        for (const wholesticklist::Entry &e : watcher->result())
            driveselect->addItem(e.text, QVariant(e.disk));
    });
    watcher->setFuture(QtConcurrent::run(&wholesticklist::wholeSticks, fdiskCommand));
}

void ostrakin::followDiskImageType()
{
    if (wholeStickChosen() != listShowsWholeSticks_)
        on_typeselect_currentIndexChanged(typeselect->currentIndex());
}

void ostrakin::showUsbDrives(const QList<drivelist::Entry> &entries)
{
    driveselect->clear();
    // A "Prepare" entry carries the disk it would erase.
    for (const drivelist::Entry &e : entries)
        driveselect->addItem(e.text,
                             e.prepareDisk.isEmpty() ? QVariant() : QVariant(e.prepareDisk));
}

void ostrakin::rebuildUsbDriveListNow()
{
    ++driveListRequest_; // a list still being built is out of date
    QFutureWatcher<QList<drivelist::Entry>> watcher;
    QEventLoop wait;
    connect(&watcher, &QFutureWatcherBase::finished, &wait, &QEventLoop::quit);
    watcher.setFuture(QtConcurrent::run(&drivelist::usbDrives, fdiskCommand,
                                        locate::VolumeTool{volidCommand, volidIsBlkid}));
    if (!watcher.isFinished())
        wait.exec();
    showUsbDrives(watcher.result());
}

void ostrakin::closeEvent(QCloseEvent *event)
{
    cancelRequested = true;
    // A write stops at its next block; the window closes once it has, and
    // says what the stick now holds.
    if (writingImage_) {
        closeAfterWrite_ = true;
        event->ignore();
        return;
    }
    event->accept();
}

void ostrakin::on_typeselect_currentIndexChanged(int typeselectIndex)
{
    if (typeselectIndex < 0)
        return;
    if (typeselectIndex == indexOfText(typeselect, formText("Hard Disk"))) {
        ++driveListRequest_;
        driveselect->clear();
        driveselect->addItem(QDir::toNativeSeparators(QDir::rootPath()).toUpper());
    } else if (typeselectIndex == indexOfText(typeselect, formText("USB Drive"))) {
        ++driveListRequest_;
        driveselect->clear();
        listShowsWholeSticks_ = wholeStickChosen();
        if (toolsLocated_ && (fdiskCommand.isEmpty() || fdiskCommand == QLatin1String("ERROR")))
            return;
        // fdisk asks every disk, and a sleeping one can take seconds: the
        // list is built on a worker (once the tools are known) and shown
        // when it is complete.
        driveselect->addItem(QObject::tr("Looking for drives..."));
        driveselect->setItemData(0, true, pendingRole);
        if (toolsLocated_ && listShowsWholeSticks_)
            buildWholeStickList();
        else if (toolsLocated_)
            buildUsbDriveList();
    }
}

void ostrakin::on_dverselect_currentIndexChanged()
{
    radioDistro->setChecked(true);
    // A version written whole lists whole sticks.
    followDiskImageType();
}

void ostrakin::on_diskimagetypeselect_currentIndexChanged()
{
    radioFloppy->setChecked(true);
    followDiskImageType();
}

void ostrakin::on_FloppyFileSelector_clicked()
{
    // An image written whole keeps its type, whatever its name.
    if (currentKey(diskimagetypeselect, {"ISO", "Floppy", "Whole stick"}) ==
        QLatin1String("Whole stick")) {
        FloppyPath->setText(
            QDir::toNativeSeparators(filechooser::openFile(this, imagesource::nameFilters())));
        radioFloppy->setChecked(true);
        return;
    }
    const QString path = QDir::toNativeSeparators(filechooser::openFile(this));
    const QString suffix = QFileInfo(path).completeSuffix();
    // Only a whole write takes a compressed image or a .raw one.
    static const QRegularExpression whole(
        QStringLiteral("(^|\\.)(raw(\\.(xz|gz|zst|bz2))?|(iso|img)\\.(xz|gz|zst|bz2))$"));
    if (whole.match(suffix).hasMatch()) {
        selectText(diskimagetypeselect, formText("Whole stick"));
        FloppyPath->setText(path);
        radioFloppy->setChecked(true);
        return;
    }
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
