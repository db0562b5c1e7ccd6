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
    // Starts taking members out of archive into a private folder below
    // workDir (a fresh temporary folder when workDir is empty).
    ConfigCopies(const QString &sevenZip, const QString &archive, const QStringList &members,
                 const QString &workDir, const std::atomic<bool> *cancel);
    // Waits for the run and removes the copies.
    ~ConfigCopies();
    ConfigCopies(const ConfigCopies &) = delete;
    ConfigCopies &operator=(const ConfigCopies &) = delete;

    QString archive() const { return archive_; }
    // The copy of member, once the run has ended (the caller's event loop
    // runs meanwhile); empty when it was not asked for or not taken out.
    QString copyOf(const QString &member);

private:
    void waitForRun();

    QString archive_;
    QStringList members_;
    std::unique_ptr<QTemporaryDir> folder_;
    QFuture<bool> run_;
    bool ran_ = false;
    bool ok_ = false;
};

} // namespace unpack
