#pragma once

// The main window, and the one object that holds the state of a run. Each
// method is a thin step; the work is done by the units in catalogue/,
// download/, unpack/, system/ and install/, which tests call directly.
// Methods are defined in the folder of the subsystem they belong to.

#include "download/content.h"
#include "engine/report.h"
#include "engine/run.h"
#include "engine/tools.h"
#include "install/efiboot.h"
#include "install/grub2entry.h"
#include "install/persistence.h"
#include "install/rollback.h"
#include "install/stickcheck.h"
#include "install/syslinuxcfg.h"
#include "system/outcome.h"
#include "unpack/wholefolders.h"
#include "window/drivelist.h"
#include "window/wholesticklist.h"

#include "ui_ostrakinui.h"

#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

// ((file paths, size texts), folder paths), in the archive's listing order.
using ArchiveListing = QPair<QPair<QStringList, QStringList>, QStringList>;

namespace unpack
{
class ConfigCopies;
}
class ProgressPage;
class QPushButton;

class ostrakin : public QWidget, private Ui::ostrakinui
{
    Q_OBJECT

public:
    explicit ostrakin(QWidget *parent = nullptr);
    ~ostrakin() override;

    // Reached by tests, which drive the window through its own widgets.
    Ui::ostrakinui &ui() { return *this; }

    // ---- the run -----------------------------------------------------------
    // What the run at hand installs, from where to where; made once when
    // it starts (formRun() for the window, the command line's own).
    engine::Run run;
    // What the run tells: to the window's pages, or to the reporter a
    // caller set (the command line).
    engine::Report report;
    // The run the form describes now.
    engine::Run formRun() const;
    // The window's pages as the run's reporter.
    ProgressPage &progressPage() { return *progressPage_; }
    // The run is told to the window's own pages (not to another reporter).
    bool toldInWindow() const;

    // ---- fields of the run ------------------------------------------------
    QString scratchDir; // private scratch folder of this run, with a trailing "/"
    QString chosenDistro;
    QString chosenRelease;
    bool wants64Bit = false;
    bool wantsLiveImage = false;
    QString targetRoot;
    QString installDir;
    QString targetKind;
    QString targetNode;
    QString targetWholeDisk;
    QString targetVolumeId;
    QString afterBootNote;
    QString kernelCmdWord;
    QString kernelTypeFlag;
    QString kernelFilePath;
    QString bootArgs;
    QString initrdCmdWord;
    QString initrdFilePath;
    QString initrdExtra;
    // Set by the unpack onto a stick: the image's own Linux entries its
    // menu keeps beside ours, and the title of the one ours boots.
    QList<syslinuxcfg::MenuEntry> imageMenu;
    QString imageMenuTitle;
    // The outside tools, located when the window opens; the names below
    // are the window's for them.
    engine::Tools tools;
    QString &sevenzipCommand = tools.sevenzip;
    QString &fdiskCommand = tools.fdisk;
    QString &sfdiskCommand = tools.sfdisk;
    QString &volidCommand = tools.volid; // vol_id, or blkid where vol_id is missing
    bool &volidIsBlkid = tools.volidIsBlkid;
    QString &syslinuxCommand = tools.syslinux;
    QString &sbverifyCommand = tools.sbverify; // for the Secure Boot note; may be empty
    // Set by the unpack: the image brings its own UEFI loader, which stays.
    bool imageBringsEfiLoader = false;
    // Debian's signed UEFI loaders that a stick's chain is made of.
    efiboot::ChainFiles chainFiles;

    // A stick prepared by this run (window/preparestick.cpp) stays mounted
    // here until the window goes.
    QString preparedMountPoint;
    QString preparedUmountCommand;
    // The FAT label a stick prepared for the chosen source should get (the
    // image's own, when it finds its medium by label); unset gives
    // "OSTRAKIN".
    std::function<std::optional<QString>(ostrakin &)> preparedLabelSource;
    // Erases disk after the user's word in the dialog, makes one FAT32
    // partition, mounts it and chooses it in the rebuilt drive list. False,
    // with the reason told, when the user cancels or a step fails.
    // roomForChanges: the bytes of a partition for a live system's changes
    // the dialog offers to make beside the FAT partition (none: not offered).
    bool prepareStick(const QString &disk, qint64 roomForChanges = 0);
    // An install that stopped before its first write because its live
    // system keeps changes only on a partition of their own: back to the
    // first page, the stick prepared with that room, and the install again.
    void prepareWithRoomAndRestart(qint64 roomForChanges);
    // Mounts a FAT stick that is not mounted at a private folder below
    // /run/ostrakin, kept (as a prepared stick's) until the window goes.
    // False, with the reason told, when it cannot be mounted.
    bool mountChosenStick(const QString &partition);
    // After a mount of this run: tells a failure (false), or keeps the new
    // mount in place of an earlier one.
    bool keepMount(const Outcome &outcome, const QString &failureTitle, const QString &mountPoint,
                   const QString &umount);

    // ---- a disk image written whole (window/wholestick.cpp) ---------------
    // "Disk Image" with the type "Whole stick", or a catalogue version whose
    // image is written whole: the drive list then offers whole sticks, and
    // OK writes the image over the chosen one.
    bool wholeStickChosen() const;
    // Checks the image (a catalogue version's is downloaded and checked
    // against its list first), asks in the dialog, checks the disk is the
    // one shown and writes the image over it, then shows the finish page.
    // Returns to the choices (nothing changed on the disk) when a check
    // refuses or the user cancels.
    void writeWholeStick(const QString &disk);
    // Runs between the write and the read-back; tests change the disk there.
    std::function<void()> beforeImageCheck;

    // The window opens at once; the tool look-ups and then the USB drive
    // list are made on a worker and arrive later. Until then the drive list
    // holds only the "Looking for drives..." item and OK refuses to start.
    // True once the tools are located and no drive list is being built.
    bool isReady() const;
    // The drive list shows "Looking for drives..." instead of drives.
    bool drivesPending() const;
    // The drive chosen in the list: the FAT drive, the disk to prepare or
    // the disk to write whole; empty when none is chosen.
    QString chosenDrive() const;
    // The chosen entry is a "Prepare" entry.
    bool prepareChosen() const;
    // Returns once the tool look-ups have arrived, the window repainting
    // meanwhile. OK is refused until then; an install started another way
    // (runinst called directly) waits here.
    void waitForTools();

    // The release feeds (catalogue/feedcache.h) are read on a worker once the
    // window is shown; a release they name that is newer than the built-in
    // ones joins its distribution's versions. Does nothing when the feeds
    // are turned off.
    void lookUpReleaseFeeds();
    // True while the feeds are being read.
    bool feedsPending() const { return feedsPending_; }

    // Set when the window is closed during an install: transfers and
    // commands stop, and the install ends without touching the target further.
    std::atomic<bool> cancelRequested{false};

    // What this install has changed on its target, so that a failure takes
    // it all back (install/rollback.h).
    rollback::Journal journal;
    // What each file written to a stick is meant to hold, read back at the
    // end (install/stickcheck.h).
    stickcheck::Ledger stickLedger;
    // Lines for the finish page: what of the image was left out, and why.
    QStringList installNotes;
    // A hard-disk install adds only new names at the top of the target root:
    // those there before it began (topLevelsBefore) are left alone, except
    // the folders an earlier, still recorded install made (ownTopLevels).
    bool confineToNewTopLevels = false;
    QSet<QString> topLevelsBefore;
    QSet<QString> ownTopLevels;
    // The hard disk's boot menu, chosen before anything was written.
    grub2::BootMenu hddBootMenu;
    // A hard-disk install is on record as under way before its first write
    // (install/settings.h), so that one cut short is still offered for removal.
    bool pendingRecorded = false;
    // The manifests an earlier install left on the hard disk: this install's
    // keep their lines, so that the earlier files stay on record.
    QStringList earlierFileManifest;
    QStringList earlierFolderManifest;
    // A stick install's own record on the stick, on it from before the first
    // write (install/stickrecord.h): the files it is about to write.
    QStringList stickRecordFiles;
    // Files at the image's paths on the stick that are not the image's (a
    // size of their own) and were left as they are: the stick is not ready.
    QStringList differingOnStick;
    // A file on the stick that keeps the live system's changes, when the
    // user chose one (install/persiststeps.cpp).
    persistence::Plan persist;
    // Asks the user (window/persistdialog.cpp): the size in MiB, or none.
    std::optional<qint64> askKeepChanges(const persistence::Offer &offer);
    // The answer the run holds already (the command line's), else asked.
    std::optional<qint64> answerKeepChanges(const persistence::Offer &offer);
    // Before anything of a live image is written to a stick: asks whether
    // its live system should keep its changes, when it can keep them in a
    // file. needed: what the install will still write there.
    void offerPersistence(const QStringList &members, const QString &imageOptions, qint64 needed);
    // The same for a live system that keeps its changes only on a partition
    // of their own: the stick's, or one it is to be prepared with first.
    void offerPersistencePartition(persistence::System system, qint64 needed);
    // Once the image is unpacked: the option in Ostrakin's own entry, and the
    // file made on the stick unless it is there already.
    Outcome makePersistenceFile();

    // ---- window (window/) -------------------------------------------------
public slots:
    void dlprogressupdate(int dlbytes, int maxbytes);
    void dlprogressupdate64(qint64 dlbytes, qint64 maxbytes);

private slots:
    void on_distroselect_currentIndexChanged(int distroselectIndex);
    void on_typeselect_currentIndexChanged(int typeselectIndex);
    void on_dverselect_currentIndexChanged();
    void on_diskimagetypeselect_currentIndexChanged();
    void on_FloppyFileSelector_clicked();
    void on_KernelFileSelector_clicked();
    void on_InitrdFileSelector_clicked();
    void on_CfgFileSelector_clicked();
    void on_cancelbutton_clicked();
    void on_okbutton_clicked();
    void on_frebootbutton_clicked();
    void on_fexitbutton_clicked();
    // The finish page after a failure: back to the choices, as they were
    // chosen, or the same run again.
    void backToChoices();
    void retryRun();
    // "Eject" on the finish page of a stick install (window/ejectstick.cpp).
    void setUpEject();
    void offerEject(bool offered);
    void ejectStick();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void lookUpTools();
    void buildUsbDriveList();
    // Builds the USB drive list again on a worker and shows it, returning
    // once it is shown (the window keeps repainting meanwhile).
    void rebuildUsbDriveListNow();
    void showUsbDrives(const QList<drivelist::Entry> &entries);
    void showWholeSticks(const QList<wholesticklist::Entry> &entries);
    // One entry of the drive list: its text, the node it stands for (the
    // item's data), and whether choosing it erases the disk.
    struct DriveItem {
        QString text;
        QString node;
        bool prepare = false; // a "Prepare" entry
        bool erasing = false; // Prepare, or an image written whole
    };
    // Fills the drive list. A refreshed list keeps the user's choice while
    // that drive is still listed, and chooses nothing otherwise. A first
    // list chooses its first entry unless that would erase a disk while
    // others are offered.
    void fillDriveList(const QList<DriveItem> &items);
    // Every second, while the first page is shown: the list is built again
    // on a worker when the machine's disks or mounts changed.
    void watchDrives();
    QByteArray machineState_;
    bool watchBusy_ = false;
    void buildWholeStickList();
    // Appends the distribution's versions found on the server to the
    // version list, each once, shown as found there and carrying its
    // version text as its data; returns the index of the one to preselect,
    // or -1.
    int addFoundVersions(const QString &distro);
    bool feedsPending_ = false;
    // Stops the feeds' worker when the window goes; shared with it.
    std::shared_ptr<std::atomic<bool>> feedsStop_ = std::make_shared<std::atomic<bool>>(false);
    // Lists whole sticks or FAT drives, whichever the chosen source needs.
    void followDiskImageType();
    // writeWholeStick's steps from the image on; false when it returned
    // before writing. published: the sum beside the image; checkedLine: how
    // it was checked before, for the finish page.
    bool writeImageWhole(const QString &disk, const QString &image, const QByteArray &published,
                         const QString &checkedLine);
    std::unique_ptr<ProgressPage> progressPage_;
    QPushButton *backButton_ = nullptr;
    QPushButton *retryButton_ = nullptr;
    QPushButton *ejectButton_ = nullptr;
    bool listShowsWholeSticks_ = false;
    bool writingImage_ = false;
    bool closeAfterWrite_ = false;
    bool toolsLocated_ = false;
    // Counts the drive lists asked for; a list that arrives after a newer
    // one was asked for (the target type changed meanwhile) is dropped.
    int driveListRequest_ = 0;

public:
    // ---- install driver (install/) ----------------------------------------
    // Runs what the form describes.
    void runinst();
    // Runs r (a whole-stick write goes to writeWholeStick); what it comes to
    // is told to report's reporter, which for the window shows the finish page.
    void runinst(const engine::Run &r);
    // How the last run ended.
    engine::Ending lastEnding = engine::Ending::Done;
    Outcome instIndvfl(const QString &name, const QString &destination);
    Outcome instDetType();
    Outcome runinsthdd();
    Outcome runinstusb();
    // Reads back what the install wrote to the stick and compares it.
    Outcome checkstick();
    // The finish page: what to do next after a run that worked, and what
    // failed after one that did not.
    void fininstall();
    QString finishText() const;
    QString failurePageText(const Outcome &failed) const;
    // The address of the download that failed in this run; empty when none did.
    QString failedDownload;
    void sysreboot();
    // Where the USB partition was mounted when the install started; every
    // write to the target first checks that it still is.
    QString usbMountPoint;
    // Present when the machine was started through UEFI; tests point it
    // at a folder of their own.
    QString efiFirmwareDir = QStringLiteral("/sys/firmware/efi");
    // GRUB 2 and UEFI (install/moderntargets.cpp): the hard-disk entry in
    // GRUB 2's custom.cfg, and the UEFI loader on a stick.
    Outcome runinsthddgrub2(const QString &customCfg);
    Outcome instefiloader();

    // ---- catalogue recipes (catalogue/) -----------------------------------
    // Reads the version markers of chosenRelease and runs the chosen
    // distribution's recipe: fetches its files into installDir (or unpacks its
    // image) and sets bootArgs, afterBootNote and the kernel/initrd words.
    Outcome instCatalogue();
    // A version whose image is written whole: downloads it into scratchDir,
    // checked against the list that named it; *image gets its path and
    // *checkedLine the finish page's line on that check.
    Outcome instCatalogueImage(QString *image, QString *checkedLine);

    // ---- downloads (download/) --------------------------------------------
    // `expect`: the sum the file must have and what it must be; a file that
    // fails either is removed and the download fails.
    Outcome downloadfile(const QString &url, const QString &destination,
                         const download::Expectation &expect = {});
    QString downloadpagecontents(const QString &url, Outcome *outcome = nullptr);

    // ---- unpacking (unpack/) ----------------------------------------------
    // outcome, when given, tells whether 7z could read the archive.
    ArchiveListing listarchiveconts(const QString &archivePath, Outcome *outcome = nullptr);
    bool extractfile(const QString &member, const QString &outputFile, const QString &archivePath);
    QStringList extractallfiles(const QString &archivePath, const QString &destinationPrefix,
                                const QPair<QStringList, QStringList> &files,
                                Outcome *outcome = nullptr, QStringList *existed = nullptr,
                                QStringList *unwritable = nullptr,
                                const unpack::WholeFolders &whole = {},
                                const QList<qint64> &listedSizes = {});
    QStringList makepathtree(const QString &base, const QStringList &folders);
    Outcome extractiso(const QString &isoFile, const QString &destinationDir);
    bool extractkernel(const QString &isoFile, const QString &outputFile, const QStringList &files);
    bool extractinitrd(const QString &isoFile, const QString &outputFile, const QStringList &files);
    QString extractcfg(const QString &isoFile, const QStringList &files);
    QString getcfgkernargs(const QString &cfgPath);

    // For an image without syslinux/isolinux configuration: the options of
    // its GRUB configuration (unpack/grubfallback.cpp), and the kernel and
    // initrd members it names, which are preferred to the candidate names.
    // Members in writtenToTarget are read from targetRoot, not the image.
    QString extractgrubcfg(const QString &isoFile, const QStringList &files,
                           const QStringList *writtenToTarget = nullptr);
    QString grubKernelMember;
    QString grubInitrdMember;

private:
    // Why the last extractfile, extractkernel or extractinitrd returned false.
    Outcome unpackFailure;
    // While an image is unpacked: its boot configurations, taken out in one
    // run, from which extractfile serves them.
    std::unique_ptr<unpack::ConfigCopies> configCopies;

public:
    // ---- system (system/) -------------------------------------------------
    QString callexternapp(const QString &program, const QStringList &arguments);
    QString locatecommand(const QString &command, const QString &installMode,
                          const QString &packageName);
    // Where the node is mounted; empty when it is not.
    QString locatemountpoint(const QString &devicenode);
    // The node mounted at mountpoint; empty when none is (or it is gone).
    QString locatedevicenode(const QString &mountpoint);
    // The file system's UUID and label; empty when it has none.
    QString getuuid(const QString &devicenode);
    QString getlabel(const QString &devicenode);
    // "UUID=…", else "LABEL=…"; empty when neither names the volume.
    QString getdevluid(const QString &devicenode);
    // The file-system type as vol_id -t (or blkid's TYPE) prints it, e.g. "vfat".
    QString getfstype(const QString &devicenode);
    // Finds vol_id, or blkid in its place; warns only when neither exists.
    // Sets volidIsBlkid. Returns the path; empty when neither tool is there.
    QString locatevolumetool();
    QString getGrubNotation(const QString &devicenode);
    int getDiskNumber(const QString &devicenode);
    int getPartitionNumber(const QString &devicenode);
    int letterToNumber(QChar character);
};
