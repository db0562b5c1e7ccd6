#pragma once

// Keeping an image's tree below its target root: nothing is written through
// a link that leads out of the root, and nothing that exists is replaced.

#include "install/targetnames.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace unpack
{

class TargetRoot
{
public:
    // root: the directory the image's tree is recreated under. Names are
    // compared by rules, or by the rules of root's file system.
    explicit TargetRoot(const QString &root);
    TargetRoot(const QString &root, targetnames::Rules rules);

    bool valid() const { return !canonical_.isEmpty(); }
    // The root as given, ending in "/".
    QString prefix() const { return prefix_; }
    QString pathOf(const QString &relative) const { return prefix_ + relative; }
    targetnames::Rules rules() const { return rules_; }

    // Something (a file, folder or link, even a dangling one) is at the path,
    // in whatever spelling the rules take as the same.
    bool occupied(const QString &relative) const;
    // The same for many paths at once, reading each folder once instead of
    // looking up every path: those of the paths that are occupied.
    QSet<QString> occupiedAmong(const QStringList &relatives) const;
    // The folder that would hold the member exists and, with every link in it
    // resolved, lies inside the root. A folder found inside is remembered.
    bool parentInside(const QString &relative) const;

    // The size of the regular file at the path, in whatever spelling the
    // rules take as the same; none for a folder, a link or nothing there.
    std::optional<qint64> fileSize(const QString &relative) const;

private:
    QString prefix_;
    QString canonical_;
    targetnames::Rules rules_ = targetnames::Rules::Exact;
    mutable QSet<QString> insideFolders_;
    mutable std::optional<QString> lastInside_;
};

struct ParsedListing;

// Of the paths (the listing's, found on the target), those where a regular
// file lies whose size is not the member's: a file that is not the image's.
QStringList differingSizes(const TargetRoot &root, const QStringList &paths,
                           const ParsedListing &listing);

// Creates each folder with a single-level make-directory, in the given order,
// and returns those it created. A folder whose parent is missing or leads out
// of the root, or that exists already, is passed over.
QStringList makeFolders(const TargetRoot &root, const QStringList &folders);

} // namespace unpack
