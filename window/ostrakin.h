#pragma once

// The main window. It builds a run from the form and hands it to its
// engine (engine/engine.h), which holds what the run changes; the window
// shows the run on its pages and lends the engine its dialogs. The methods
// named after the steps of a run are the engine's, reached from here.

#include "engine/engine.h"
#include "engine/host.h"
#include "window/drivelist.h"
#include "window/wholesticklist.h"

#include "ui_ostrakinui.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class ProgressPage;
class QPushButton;

class ostrakin : public QWidget, private Ui::ostrakinui, private engine::Host
{
    Q_OBJECT

public:
    explicit ostrakin(QWidget *parent = nullptr);
    ~ostrakin() override;

    // Reached by tests, which drive the window through its own widgets.
    Ui::ostrakinui &ui() { return *this; }

    // ---- the run -----------------------------------------------------------
    // The engine that performs the window's runs, and holds what they change.
    engine::Engine &engine() { return engine_; }
    const engine::Engine &engine() const { return engine_; }
    // The run the form describes now.
    engine::Run formRun() const;
    // The window's pages as the run's reporter.
    ProgressPage &progressPage() { return *progressPage_; }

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
    void prepareWithRoomAndRestart(qint64 roomForChanges) override;
    // Mounts a FAT stick that is not mounted at a private folder below
    // /run/ostrakin, kept (as a prepared stick's) until the window goes.
    // False, with the reason told, when it cannot be mounted.
    bool mountChosenStick(const QString &partition);
    // After a mount of this run: tells a failure (false), or keeps the new
    // mount in place of an earlier one.
    bool keepMount(const Outcome &outcome, const QString &failureTitle, const QString &mountPoint,
                   const QString &umount);

    // "Disk Image" with the type "Whole stick", or a catalogue version whose
    // image is written whole: the drive list then offers whole sticks, and
    // OK writes the image over the chosen one (the engine's writeWholeStick).
    bool wholeStickChosen() const;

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

    // Asks in the window's dialog (window/persistdialog.cpp): the size in
    // MiB, or none.
    std::optional<qint64> askKeepChanges(const persistence::Offer &offer) override;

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
    void offerEject(bool offered) override;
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
    std::unique_ptr<ProgressPage> progressPage_;
    QPushButton *backButton_ = nullptr;
    QPushButton *retryButton_ = nullptr;
    QPushButton *ejectButton_ = nullptr;
    bool listShowsWholeSticks_ = false;
    bool closeAfterWrite_ = false;
    bool toolsLocated_ = false;
    // Counts the drive lists asked for; a list that arrives after a newer
    // one was asked for (the target type changed meanwhile) is dropped.
    int driveListRequest_ = 0;

    engine::Engine engine_;

    // The window as the engine's host.
    bool shows(const engine::Reporter *reporter) const override;
    void showProgress() override;
    void showChoices() override;
    void tellFailure(const Outcome &failed) override;
    bool askToWrite(const prepare::Facts &stick, const QString &image,
                    const imagesource::Facts &facts) override;
    bool closeAsked() const override { return closeAfterWrite_; }
    void closeNow() override { close(); }

public:
    // ---- the steps of a run, as the engine performs them -------------------
    // Runs what the form describes.
    void runinst() { runinst(formRun()); }
    // Runs r once the tools are located; the window shows it.
    void runinst(const engine::Run &r);
    Outcome instIndvfl(const QString &name, const QString &destination)
    {
        return engine_.instIndvfl(name, destination);
    }
    Outcome instDetType() { return engine_.instDetType(); }
    Outcome runinsthdd() { return engine_.runinsthdd(); }
    Outcome runinstusb() { return engine_.runinstusb(); }
    Outcome runinsthddgrub2(const QString &customCfg) { return engine_.runinsthddgrub2(customCfg); }
    Outcome instefiloader() { return engine_.instefiloader(); }
    void fininstall() { engine_.fininstall(); }
    // Restarts the computer; a failure is told.
    void sysreboot();
    Outcome instCatalogue() { return engine_.instCatalogue(); }
    Outcome downloadfile(const QString &url, const QString &destination,
                         const download::Expectation &expect = {})
    {
        return engine_.downloadfile(url, destination, expect);
    }
    QString downloadpagecontents(const QString &url, Outcome *outcome = nullptr)
    {
        return engine_.downloadpagecontents(url, outcome);
    }
    ArchiveListing listarchiveconts(const QString &archivePath, Outcome *outcome = nullptr)
    {
        return engine_.listarchiveconts(archivePath, outcome);
    }
    bool extractfile(const QString &member, const QString &outputFile, const QString &archivePath)
    {
        return engine_.extractfile(member, outputFile, archivePath);
    }
    QStringList makepathtree(const QString &base, const QStringList &folders)
    {
        return engine_.makepathtree(base, folders);
    }
    QStringList extractallfiles(const QString &archivePath, const QString &destinationPrefix,
                                const QPair<QStringList, QStringList> &files,
                                Outcome *outcome = nullptr)
    {
        return engine_.extractallfiles(archivePath, destinationPrefix, files, outcome);
    }
    Outcome extractiso(const QString &isoFile, const QString &destinationDir)
    {
        return engine_.extractiso(isoFile, destinationDir);
    }
    bool extractkernel(const QString &isoFile, const QString &outputFile, const QStringList &files)
    {
        return engine_.extractkernel(isoFile, outputFile, files);
    }
    bool extractinitrd(const QString &isoFile, const QString &outputFile, const QStringList &files)
    {
        return engine_.extractinitrd(isoFile, outputFile, files);
    }
    QString extractcfg(const QString &isoFile, const QStringList &files)
    {
        return engine_.extractcfg(isoFile, files);
    }
    QString getcfgkernargs(const QString &cfgPath) { return engine_.getcfgkernargs(cfgPath); }
    QString callexternapp(const QString &program, const QStringList &arguments)
    {
        return engine_.callexternapp(program, arguments);
    }
    QString locatecommand(const QString &command, const QString &installMode,
                          const QString &packageName)
    {
        return engine_.locatecommand(command, installMode, packageName);
    }
    QString locatemountpoint(const QString &devicenode)
    {
        return engine_.locatemountpoint(devicenode);
    }
    QString locatedevicenode(const QString &mountpoint)
    {
        return engine_.locatedevicenode(mountpoint);
    }
    QString getuuid(const QString &devicenode) { return engine_.getuuid(devicenode); }
    QString getlabel(const QString &devicenode) { return engine_.getlabel(devicenode); }
    QString getdevluid(const QString &devicenode) { return engine_.getdevluid(devicenode); }
    QString getfstype(const QString &devicenode) { return engine_.getfstype(devicenode); }
    QString getGrubNotation(const QString &devicenode)
    {
        return engine_.getGrubNotation(devicenode);
    }
    int getDiskNumber(const QString &devicenode) { return engine_.getDiskNumber(devicenode); }
    int getPartitionNumber(const QString &devicenode)
    {
        return engine_.getPartitionNumber(devicenode);
    }
    int letterToNumber(QChar character) { return engine_.letterToNumber(character); }
};
