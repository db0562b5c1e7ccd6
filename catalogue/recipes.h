#pragma once

// What installing a catalogue version means: from the distribution and the
// version text, which files are fetched from which server and path, where
// they go, which kernel options and finish-page note go with them. Pure:
// nothing here fetches or writes; ostrakin::instCatalogue carries a plan out.

#include "download/content.h"
#include "download/digest.h"

#include <QList>
#include <QString>

namespace releases
{
struct Release;
}

namespace recipes
{

// The version text read apart: "8_Live_x64" is release "8", a live image,
// 64-bit; v is the release in lower case.
struct Markers {
    QString release; // markers removed, letter case kept
    QString v;       // release in lower case
    bool live = false;
    bool x64 = false;
};
Markers readMarkers(const QString &chosenRelease);

// The distribution's name for the processor architecture ("i686", "amd64",
// "-x64", ...); empty where the distribution names none.
QString architecture(const QString &distro, bool x64, bool live);

// "8.04" -> "hardy", ..., "6.06" -> "dapper"; other text unchanged.
QString ubuntuCodeName(const QString &v);

enum class Kind {
    NetbootPair,  // kernel and initrd straight into the install folder
    LiveIso,      // an image into the scratch folder, then unpacked
    MemdiskImage, // MEMDISK as the kernel, a floppy or disk image as the initrd
    KernelOnly,   // NetBSD: the kernel alone, typed for the boot loader
    ListedPair,   // Frugalware: a netboot pair named by a folder's listing
    WholeImage,   // the distribution's own disk image, written whole over a stick
};

enum class Target { Kernel, Initrd, Iso, Image };

struct Fetch {
    QString server; // key of the server table
    QString path;   // below the server's base address
    Target target;
    download::Role role = download::Role::Any; // what the file must turn out to be
};

// A checksum list the distribution publishes on the same server.
struct SumList {
    QString server;
    QString path; // below the server's base address
    download::HashAlgorithm algorithm;
    bool besideFile = false; // the list is for one file and may hold its sum alone
};

// The name a list gives a fetched file: its path relative to the list's
// folder; empty when the file does not lie below that folder.
QString nameInList(const SumList &list, const QString &fetchPath);

struct Plan {
    bool found = false; // a recipe applies to this distribution and version
    Kind kind = Kind::NetbootPair;
    QString arch;
    QList<Fetch> fetches; // in order; for ListedPair filled from the listing
    bool setsBootArgs = false;
    QString bootArgs;
    // The finish-page note, when the installer needs a network source.
    QString noteServer; // server key whose host the note names; empty: no note
    QString noteFolder;
    // ListedPair: the folder whose page names the kernel and the initrd.
    QString listingServer;
    QString listingPath;
    // The lists to read the sums from, tried in order; the first the server
    // has is used.
    QList<SumList> sums;
    // Debian: the suite's folder holding InRelease (or Release and
    // Release.gpg), and the entry of that file that gives the SHA-256 of the
    // first list. Empty: no signed chain.
    QString releaseServer;
    QString releaseFolder;
    QString releaseEntry;
    // Today's releases: the row whose file is found in the distribution's
    // index when the download starts (releaseindex); fetches and sums are
    // empty until then, and "%r" in bootArgs stands for the tree's address.
    const releases::Release *release = nullptr;
};

Plan plan(const QString &distro, const Markers &markers);

// The note for the finish page, translated (context "QObject").
QString afterBootNote(const QString &host, const QString &folder);

// A Frugalware boot folder's page: every "<" and ">" becomes a line break and
// the non-empty pieces are the fragments, in page order.
QStringList listingFragments(const QString &page);

struct ListedNames {
    QString kernel; // first fragment matching ^\s{0,}vmlinuz.{0,}<arch>, untrimmed
    QString initrd; // first fragment matching ^\s{0,}initrd.{0,}<arch>.img.gz
};
ListedNames parseFrugalwareListing(const QString &page, const QString &arch);

} // namespace recipes
