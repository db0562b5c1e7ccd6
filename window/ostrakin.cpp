#include "window/ostrakin.h"

#include "system/locate.h"

#include "catalogue/catalogue.h"
#include "catalogue/feedcache.h"
#include "catalogue/feeds.h"
#include "install/failure.h"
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
#include "window/firstpaint.h"
#include "window/formlayout.h"
#include "window/keptimageslist.h"
#include "window/keyboard.h"
#include "window/progresspage.h"
#include "window/wholesticklist.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QIcon>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

namespace
{
// Marks the "Looking for drives..." item of the drive list.
constexpr int pendingRole = Qt::UserRole + 64;
// Marks a "Prepare" entry; its data is the disk it erases.
constexpr int prepareRole = Qt::UserRole + 65;
// Marks an entry the window listed itself (not one put there by hand).
constexpr int listedRole = Qt::UserRole + 66;
} // namespace

ostrakin::ostrakin(QWidget *parent) : QWidget(parent)
{
    setupUi(this);
    // The two texts lie on the window's own background. Their views do not
    // fill it, rather than a style sheet saying so: a style sheet brings in
    // the style sheet machinery before the first paint.
    for (QTextBrowser *text : {intromessage, rebootmsgtext})
        text->viewport()->setAutoFillBackground(false);
    formlayout::arrange(ui(), this);
    keyboard::setUp(ui(), this);

    thirdlayer->setEnabled(false);
    thirdlayer->hide();
    secondlayer->setEnabled(false);
    secondlayer->hide();
    firstlayer->setEnabled(true);
    firstlayer->show();
    formlayout::fitWindow(this);

    // After a failed or stopped run: back to the choices, or the run again.
    backButton_ = new QPushButton(tr("&Back"), thirdlayer);
    backButton_->setObjectName(QStringLiteral("fbackbutton"));
    backButton_->setGeometry(200, 320, 100, 29);
    retryButton_ = new QPushButton(tr("&Retry"), thirdlayer);
    retryButton_->setObjectName(QStringLiteral("fretrybutton"));
    retryButton_->setGeometry(310, 320, 100, 29);
    for (QPushButton *b : {backButton_, retryButton_})
        b->hide();
    connect(backButton_, &QPushButton::clicked, this, &ostrakin::backToChoices);
    connect(retryButton_, &QPushButton::clicked, this, &ostrakin::retryRun);
    progressPage_ = std::make_unique<ProgressPage>(ui(), backButton_, retryButton_);
    setUpEject();
    engine_.report.setReporter(progressPage_.get());
    engine_.setHost(this);

    // Adding the first entry selects it, which shows the welcome text.
    catalogue::fill(distroselect);

    // scratchDir stays empty: the install makes a private scratch folder.

    // The USB drive list waits for the tools; until then it says so.
    selectText(typeselect, formText("USB Drive"));
    // Whole sticks or FAT drives: the list follows the chosen source and version.
    connect(radioFloppy, &QRadioButton::toggled, this, [this] { followDiskImageType(); });
    connect(radioDistro, &QRadioButton::toggled, this, [this] { followDiskImageType(); });
    keptimageslist::attach(*this);
    // The list follows sticks plugged in and pulled out.
    auto *driveWatch = new QTimer(this);
    connect(driveWatch, &QTimer::timeout, this, [this] { watchDrives(); });
    driveWatch->start(1000);
    // Once the window is on the screen: the icon, drawn from the SVG so that
    // it is sharp at any scale, loads the SVG support, and the tools' look-ups
    // start processes; neither is needed for the first paint.
    firstpaint::after(this, [this] {
        setWindowIcon(QIcon(QStringLiteral(":/icons/ostrakin.svg")));
        lookUpTools();
    });
}

ostrakin::~ostrakin()
{
    *feedsStop_ = true;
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
    auto *watcher = new QFutureWatcher<engine::Tools>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        const engine::Tools found = watcher->result();
        // A path given while the look-ups ran (by a caller that chose its
        // own tool) is kept, and needs no warning.
        engine::Tools &tools = engine_.tools;
        for (auto [field, path] : {std::pair{&tools.fdisk, found.fdisk},
                                   {&tools.sfdisk, found.sfdisk},
                                   {&tools.syslinux, found.syslinux},
                                   {&tools.sevenzip, found.sevenzip},
                                   {&tools.sbverify, found.sbverify}}) {
            if (field->isEmpty())
                *field = path;
        }
        if (tools.volid.isEmpty()) {
            tools.volid = found.volid;
            tools.volidIsBlkid = found.volidIsBlkid;
        }
        toolsLocated_ = true;

        // The drive list first: the warnings below wait for the user.
        if (drivesPending())
            on_typeselect_currentIndexChanged(typeselect->currentIndex());
        engine::warnMissing(tools);
    });
    watcher->setFuture(QtConcurrent::run(&engine::locateTools));
}

void ostrakin::lookUpReleaseFeeds()
{
    if (!feedcache::enabled() || feedsPending_)
        return;
    feedsPending_ = true;
    auto *watcher = new QFutureWatcher<QList<feeds::Made>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        feedsPending_ = false;
        if (feeds::add(watcher->result()) > 0)
            addFoundVersions(distroselect->currentText()); // the choice stays as it is
    });
    const std::shared_ptr<std::atomic<bool>> stop = feedsStop_;
    watcher->setFuture(QtConcurrent::run([stop] { return feedcache::lookUp(stop.get()); }));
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
    watcher->setFuture(
        QtConcurrent::run(&drivelist::usbDrives, engine_.fdiskCommand,
                          locate::VolumeTool{engine_.volidCommand, engine_.volidIsBlkid}));
}

void ostrakin::buildWholeStickList()
{
    const int request = driveListRequest_;
    auto *watcher = new QFutureWatcher<QList<wholesticklist::Entry>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, request] {
        watcher->deleteLater();
        if (request != driveListRequest_ || !drivesPending())
            return;
        showWholeSticks(watcher->result());
    });
    watcher->setFuture(QtConcurrent::run(&wholesticklist::wholeSticks, engine_.fdiskCommand));
}

void ostrakin::followDiskImageType()
{
    if (wholeStickChosen() != listShowsWholeSticks_)
        on_typeselect_currentIndexChanged(typeselect->currentIndex());
}

void ostrakin::showUsbDrives(const QList<drivelist::Entry> &entries)
{
    QList<DriveItem> items;
    for (const drivelist::Entry &e : entries) {
        const bool prepare = !e.prepareDisk.isEmpty();
        items.append({e.text, e.node, prepare, prepare});
    }
    fillDriveList(items);
}

void ostrakin::showWholeSticks(const QList<wholesticklist::Entry> &entries)
{
    QList<DriveItem> items;
    for (const wholesticklist::Entry &e : entries)
        items.append({e.text, e.disk, false, true});
    fillDriveList(items);
}

void ostrakin::fillDriveList(const QList<DriveItem> &items)
{
    // A list shown before is refreshed: its choice stays, or stays none.
    const bool refresh = !drivesPending();
    const QString kept = refresh && driveselect->currentIndex() >= 0
                             ? driveselect->currentData().toString()
                             : QString();
    driveselect->clear();
    for (const DriveItem &item : items) {
        driveselect->addItem(item.text, QVariant(item.node));
        const int i = driveselect->count() - 1;
        driveselect->setItemData(i, true, listedRole);
        if (item.prepare)
            driveselect->setItemData(i, true, prepareRole);
    }
    int chosen = -1;
    if (refresh)
        chosen = kept.isEmpty() ? -1 : driveselect->findData(kept);
    else if (!items.isEmpty() && (items.size() == 1 || !items.first().erasing))
        chosen = 0;
    driveselect->setCurrentIndex(chosen);
}

bool ostrakin::prepareChosen() const
{
    return driveselect->currentIndex() >= 0 &&
           driveselect->itemData(driveselect->currentIndex(), prepareRole).toBool();
}

QString ostrakin::chosenDrive() const
{
    const int i = driveselect->currentIndex();
    if (i < 0)
        return {};
    // An entry put there by text alone stands for what it says.
    const QString node = driveselect->itemData(i).toString();
    return node.isEmpty() ? driveselect->itemText(i) : node;
}

void ostrakin::watchDrives()
{
    if (watchBusy_ || !toolsLocated_ || drivesPending() || !isVisible() ||
        !firstlayer->isVisible() || engine_.writingImage() || QApplication::activeModalWidget() ||
        typeselect->currentIndex() != indexOfText(typeselect, formText("USB Drive")))
        return;
    // A list filled some other way is left as it is.
    for (int i = 0; i < driveselect->count(); ++i) {
        if (!driveselect->itemData(i, listedRole).toBool())
            return;
    }
    watchBusy_ = true;
    const int request = driveListRequest_;
    const bool whole = listShowsWholeSticks_;
    const QString sysfs = devices::sysfsBlockPath();
    const QString fdisk = engine_.fdiskCommand;
    const locate::VolumeTool volume{engine_.volidCommand, engine_.volidIsBlkid};
    const QByteArray before = machineState_;
    struct Found {
        QByteArray state;
        bool changed = false;
        QList<drivelist::Entry> usb;
        QList<wholesticklist::Entry> sticks;
    };
    auto *watcher = new QFutureWatcher<Found>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, request, whole] {
        watcher->deleteLater();
        watchBusy_ = false;
        const Found f = watcher->result();
        if (!f.changed)
            return;
        // A list asked for meanwhile (the type or source changed) wins.
        if (request != driveListRequest_ || drivesPending() || whole != listShowsWholeSticks_)
            return;
        machineState_ = f.state;
        if (whole)
            showWholeSticks(f.sticks);
        else
            showUsbDrives(f.usb);
    });
    watcher->setFuture(QtConcurrent::run([=] {
        Found f;
        f.state = drivelist::machineState(sysfs, mounttable::read());
        if (f.state == before)
            return f;
        f.changed = true;
        if (whole)
            f.sticks = wholesticklist::wholeSticks(fdisk);
        else
            f.usb = drivelist::usbDrives(fdisk, volume);
        return f;
    }));
}

void ostrakin::rebuildUsbDriveListNow()
{
    ++driveListRequest_; // a list still being built is out of date
    QFutureWatcher<QList<drivelist::Entry>> watcher;
    QEventLoop wait;
    connect(&watcher, &QFutureWatcherBase::finished, &wait, &QEventLoop::quit);
    watcher.setFuture(
        QtConcurrent::run(&drivelist::usbDrives, engine_.fdiskCommand,
                          locate::VolumeTool{engine_.volidCommand, engine_.volidIsBlkid}));
    if (!watcher.isFinished())
        wait.exec();
    showUsbDrives(watcher.result());
}

void ostrakin::closeEvent(QCloseEvent *event)
{
    engine_.cancelRequested = true;
    // A write stops at its next block; the window closes once it has, and
    // says what the stick now holds.
    if (engine_.writingImage()) {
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
        if (toolsLocated_ && engine_.fdiskCommand.isEmpty())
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
            QDir::toNativeSeparators(filechooser::openFile(this, filechooser::Kind::WholeImage)));
        radioFloppy->setChecked(true);
        return;
    }
    const QString path = QDir::toNativeSeparators(filechooser::openFile(
        this,
        currentKey(diskimagetypeselect, {"ISO", "Floppy", "Whole stick"}) == QLatin1String("Floppy")
            ? filechooser::Kind::Floppy
            : filechooser::Kind::Iso));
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
    KernelPath->setText(
        QDir::toNativeSeparators(filechooser::openFile(this, filechooser::Kind::Kernel)));
    radioManual->setChecked(true);
}

void ostrakin::on_InitrdFileSelector_clicked()
{
    InitrdPath->setText(
        QDir::toNativeSeparators(filechooser::openFile(this, filechooser::Kind::Initrd)));
    radioManual->setChecked(true);
}

void ostrakin::on_CfgFileSelector_clicked()
{
    const QString path = filechooser::openFile(this, filechooser::Kind::BootConfig);
    OptionEnter->clear();
    if (!path.isEmpty())
        OptionEnter->insert(getcfgkernargs(path));
    radioManual->setChecked(true);
}

void ostrakin::runinst(const engine::Run &r)
{
    waitForTools();
    engine_.runinst(r);
}

bool ostrakin::shows(const engine::Reporter *reporter) const
{
    return reporter == progressPage_.get();
}

void ostrakin::showProgress()
{
    offerEject(false);
    firstlayer->setEnabled(false);
    firstlayer->hide();
    secondlayer->setEnabled(true);
    secondlayer->show();
}

void ostrakin::showChoices()
{
    progressPage_->reset();
    secondlayer->setEnabled(false);
    secondlayer->hide();
    firstlayer->setEnabled(true);
    firstlayer->show();
}

void ostrakin::tellFailure(const Outcome &failed)
{
    installfailure::tell(failed);
}

void ostrakin::dlprogressupdate(int dlbytes, int maxbytes)
{
    dlprogressupdate64(dlbytes, maxbytes);
}

void ostrakin::dlprogressupdate64(qint64 dlbytes, qint64 maxbytes)
{
    progressPage_->showDownloaded(dlbytes, maxbytes);
}

void ostrakin::backToChoices()
{
    // The form still holds every choice; only the drive list is read again,
    // as the stick may have changed.
    thirdlayer->setEnabled(false);
    thirdlayer->hide();
    progressPage_->reset();
    for (QPushButton *b : {backButton_, retryButton_})
        b->hide();
    offerEject(false);
    engine_.cancelRequested = false;
    firstlayer->setEnabled(true);
    firstlayer->show();
}

void ostrakin::retryRun()
{
    thirdlayer->setEnabled(false);
    thirdlayer->hide();
    for (QPushButton *b : {backButton_, retryButton_})
        b->hide();
    engine_.cancelRequested = false;
    runinst(engine_.run);
}

void ostrakin::on_cancelbutton_clicked()
{
    close();
}

void ostrakin::on_fexitbutton_clicked()
{
    close();
}
