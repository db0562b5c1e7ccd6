#pragma once

// The engine: performs one run and holds what the run changes. The window
// and the command line each hand it a Run and a Reporter; the window also
// lends it the dialogs and pages of a Host. Its methods are defined in the
// folders of the subsystems they belong to (catalogue/, download/,
// unpack/, system/, install/), which tests call directly.

#include "download/content.h"
#include "engine/host.h"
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

#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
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
namespace prepare
{
struct Facts;
}
namespace imagesource
{
struct Facts;
}

namespace engine
{

class Engine
{
public:
    Engine();
    ~Engine();
    Engine(const Engine &) = delete;
    Engine &operator=(const Engine &) = delete;

    // ---- the run -----------------------------------------------------------
    // What the run at hand installs, from where to where; set when it starts.
    Run run;
    // What the run tells, to the reporter set on it (none: nothing is told).
    Report report;
    // The window that shows the run and asks its questions; none for the
    // command line and most tests.
    void setHost(Host *host) { host_ = host; }
    // The run is told to the host's own pages (not to another reporter).
    bool toldInWindow() const;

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
    // The outside tools, located before a run starts (by the window when it
    // opens); the names below are the older ones for them.
    Tools tools;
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

    // Set when the window is closed or the command line is interrupted
    // during a run: transfers and commands stop, and the run ends without
    // touching the target further.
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
    // The answer the run holds already (the command line's), else asked: in
    // the window's dialog, or as the reporter's question. The size in MiB,
    // or none.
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

    // ---- install driver (install/) ----------------------------------------
    // Runs r (a whole-stick write goes to writeWholeStick); what it comes to
    // is told to report's reporter, which for the window shows the finish page.
    void runinst(const Run &r);
    // How the last run ended.
    Ending lastEnding = Ending::Done;
    Outcome instIndvfl(const QString &name, const QString &destination);
    Outcome instDetType();
    Outcome runinsthdd();
    Outcome runinstusb();
    // Reads back what the install wrote to the stick and compares it.
    Outcome checkstick();
    // The end of a run that worked (for the window, its finish page), and
    // the texts of what to do next, or of what failed.
    void fininstall();
    QString finishText() const;
    QString failurePageText(const Outcome &failed) const;
    // The address of the download that failed in this run; empty when none did.
    QString failedDownload;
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

    // ---- a disk image written whole (install/wholewrite.cpp) -------------
    // Checks the image (a catalogue version's is downloaded and checked
    // against its list first), asks, checks the disk is the one listed and
    // writes the image over it, then tells how it ended. A check that
    // refuses, or a no to the question, leaves the disk as it was.
    void writeWholeStick(const QString &disk);
    // Runs between the write and the read-back; tests change the disk there.
    std::function<void()> beforeImageCheck;
    // From the question before an image is written until the write has ended.
    bool writingImage() const { return writingImage_; }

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

private:
    Host *host_ = nullptr;
    bool writingImage_ = false;
    // writeWholeStick's steps from the image on; false when it returned
    // before writing. published: the sum beside the image; checkedLine: how
    // it was checked before, for the finish page.
    bool writeImageWhole(const QString &disk, const QString &image, const QByteArray &published,
                         const QString &checkedLine);
    // The user's word before an image goes over the stick.
    bool askToWrite(const prepare::Facts &stick, const QString &image,
                    const imagesource::Facts &facts);
};

} // namespace engine
