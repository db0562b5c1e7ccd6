#include "unpack/fatlimit.h"

#include "system/sticks.h"

#include <QHash>
#include <QObject>

namespace unpack
{

Outcome fitsOnFat(const ParsedListing &listing, const QStringList &toWrite,
                  const QSet<QString> &there, const QStringList &bootMembers)
{
    const QList<bool> writing = filesAmong(listing, toWrite);
    for (qsizetype i = 0; i < listing.members.size(); ++i) {
        const ArchiveMember &m = listing.members.at(i);
        if (m.folder || m.size <= fatLargestFile)
            continue;
        if ((writing.at(i) && !there.contains(m.path)) || bootMembers.contains(m.path))
            return Outcome::failure(QObject::tr("Checking the image's files against the stick"),
                                    QObject::tr("%1 is %2; a FAT32 stick holds files up to 4 GB.")
                                        .arg(m.path, sticks::sizeText(m.size)));
    }
    return Outcome::success();
}

QList<qint64> listedSizes(const ParsedListing &listing, const QStringList &files)
{
    // The files mostly come in the listing's order, some left out: then the
    // sizes are taken in one walk, without a table of every name.
    const QList<bool> among = filesAmong(listing, files);
    QList<qint64> sizes;
    sizes.reserve(files.size());
    for (qsizetype i = 0; i < listing.members.size() && sizes.size() < files.size(); ++i) {
        const ArchiveMember &m = listing.members.at(i);
        if (!among.at(i))
            continue;
        if (m.path != files.at(sizes.size()))
            break;
        sizes.append(m.sized ? m.size : -1);
    }
    if (sizes.size() == files.size())
        return sizes;
    sizes.clear();
    QHash<QString, qint64> byPath;
    byPath.reserve(listing.members.size());
    for (const ArchiveMember &m : listing.members) {
        if (!m.folder)
            byPath.insert(m.path, m.sized ? m.size : -1);
    }
    for (const QString &f : files)
        sizes.append(byPath.value(f, -1));
    return sizes;
}

} // namespace unpack
