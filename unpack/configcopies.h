#pragma once

// The image's boot configurations, taken out of it in one 7z run before the
// unpack: the syslinux/isolinux start file and the small configuration files
// beside it (which it may INCLUDE), or GRUB's. Each reading of a
// configuration would otherwise be a 7z run of its own, and each run reads
// the whole directory of the image again. The run starts when the listing is
// known and goes on beside the rest of the preparation.

#include "unpack/sevenziplisting.h"

#include <QFuture>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

class QTemporaryDir;

namespace unpack
{

// The members to take: the start configuration, then the files of its
// folder named *.cfg or *.conf (any case), then GRUB's configurations;
// none over 1 MiB, and at most 64 files and 4 MiB in all, so a hostile
// image cannot fill the scratch folder through them.
QStringList configMembersToCopy(const ParsedListing &listing, const QString &startConfig,
                                const QStringList &grubConfigs);

class ConfigCopies
{
public:
    // Starts taking the members named out of archive into a private folder
    // below workDir (a fresh temporary folder when workDir is empty).
    static std::unique_ptr<ConfigCopies> exact(const QString &sevenZip, const QString &archive,
                                               const QStringList &members, const QString &workDir,
                                               const std::atomic<bool> *cancel);
    // Starts, before the image is listed, taking the files in the places
    // where ISO images keep their boot configurations (the start folders'
    // *.cfg and *.conf, the start files at the top, GRUB's), read as ISO
    // 9660 alone, which holds no links. The run is used only when the
    // listing shows it took what is wanted and no more than the limits of
    // configMembersToCopy; otherwise it is stopped.
    static std::unique_ptr<ConfigCopies> guessed(const QString &sevenZip, const QString &archive,
                                                 const QString &workDir);
    // Waits for the run (a guessed one is stopped) and removes the copies.
    ~ConfigCopies();
    ConfigCopies(const ConfigCopies &) = delete;
    ConfigCopies &operator=(const ConfigCopies &) = delete;

    // Whether this run serves members of the listed image: true for an exact
    // run that was asked for them all; for a guessed run, when the image was
    // listed as ISO 9660, each of them lies in a guessed place, and what the
    // run takes by the listing is within the limits. A run that does not
    // serve them is stopped.
    bool serves(const QStringList &members, const ParsedListing &listing);

    QString archive() const { return archive_; }
    // The copy of member, once the run has ended (the caller's event loop
    // runs meanwhile); empty when it was not asked for or not taken out.
    QString copyOf(const QString &member);

    // Whether a guessed run takes member (a path of the image).
    static bool guessTakes(const QString &member);

private:
    ConfigCopies() = default;
    void start(const QString &sevenZip, const QStringList &names, const QStringList &flags,
               const std::atomic<bool> *cancel);
    void waitForRun();

    bool guessed_ = false;
    QString archive_;
    QStringList members_; // exact: the members asked for
    std::unique_ptr<QTemporaryDir> folder_;
    std::atomic<bool> stop_{false};
    QFuture<bool> run_;
    bool ran_ = false;
    bool ok_ = false;
};

} // namespace unpack
