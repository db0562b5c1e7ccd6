#include "unpack/wholefolders.h"

namespace unpack
{

namespace
{

// Every folder above path, nearest first, into out; stops at one already
// there, since the folders above that one are there too.
void addFoldersAbove(QStringView path, QSet<QString> *out)
{
    for (qsizetype slash = path.lastIndexOf(u'/'); slash > 0;
         slash = path.first(slash).lastIndexOf(u'/')) {
        const QString folder = path.first(slash).toString();
        if (out->contains(folder))
            return;
        out->insert(folder);
    }
}

// Under FAT's rules, the keys of the folders that members spell in more than
// one way, into out.
void addFoldersSpelledTwice(const ParsedListing &listing, QSet<QString> *out)
{
    QHash<QString, QString> spelling; // key -> the first spelling seen
    auto see = [&](QStringView folder) {
        const QString key = targetnames::pathKey(targetnames::Rules::Fat, folder);
        const auto it = spelling.constFind(key);
        if (it == spelling.constEnd())
            spelling.insert(key, folder.toString());
        else if (it.value() != folder)
            out->insert(key);
    };
    auto seeAbove = [&](QStringView path) {
        for (qsizetype slash = path.lastIndexOf(u'/'); slash > 0;
             slash = path.first(slash).lastIndexOf(u'/'))
            see(path.first(slash));
    };
    for (const ArchiveMember &m : listing.members) {
        if (m.folder)
            see(m.path);
        seeAbove(m.path);
    }
    for (const QString &r : listing.refused)
        seeAbove(r);
}

} // namespace

WholeFolders wholeFolders(const ParsedListing &listing, const QStringList &toWrite,
                          const QStringList &created, targetnames::Rules rules)
{
    WholeFolders whole;
    if (listing.archiveType.isEmpty() || created.isEmpty())
        return whole;
    QSet<QString> holdsOthers;
    const QList<bool> writing = filesAmong(listing, toWrite);
    for (qsizetype i = 0; i < listing.members.size(); ++i) {
        const ArchiveMember &m = listing.members.at(i);
        if (!m.folder && !writing.at(i))
            addFoldersAbove(m.path, &holdsOthers);
    }
    for (const QString &r : listing.refused)
        addFoldersAbove(r, &holdsOthers);
    if (rules == targetnames::Rules::Fat) {
        // Compared as FAT compares them.
        QSet<QString> keys;
        for (const QString &folder : std::as_const(holdsOthers))
            keys.insert(targetnames::pathKey(rules, folder));
        addFoldersSpelledTwice(listing, &keys);
        holdsOthers = keys;
    }
    for (const QString &folder : created) {
        if (!holdsOthers.contains(targetnames::pathKey(rules, folder)))
            whole.folders.insert(folder);
    }
    if (!whole.folders.isEmpty())
        whole.archiveType = listing.archiveType;
    return whole;
}

void dropFoldersAbove(WholeFolders *whole, const QStringList &paths)
{
    if (whole->folders.isEmpty())
        return;
    QSet<QString> above;
    for (const QString &p : paths)
        addFoldersAbove(p, &above);
    for (const QString &folder : std::as_const(above))
        whole->folders.remove(folder);
}

QStringList namesForSevenZip(const QStringList &planned, const WholeFolders &whole,
                             QHash<QString, qsizetype> *filesBelow)
{
    if (whole.isEmpty())
        return planned;
    QStringList names;
    QSet<QString> named;
    // Files come folder by folder: the answer for the folder of the file
    // before is used again.
    QStringView lastFolder;
    QString lastName;     // the top-most whole folder above lastFolder, or empty
    QString countingName; // the whole folder counted, with counted files so far
    qsizetype counted = 0;
    auto flush = [&] {
        if (filesBelow && counted > 0)
            (*filesBelow)[countingName] += counted;
        counted = 0;
    };
    bool any = false;
    for (const QString &f : planned) {
        const qsizetype slash = f.lastIndexOf(u'/');
        const QStringView folder = slash < 0 ? QStringView() : QStringView(f).first(slash);
        if (!any || folder != lastFolder) {
            any = true;
            lastFolder = folder;
            lastName.clear();
            for (qsizetype s = folder.isEmpty() ? -1 : folder.indexOf(u'/'); !folder.isEmpty();
                 s = folder.indexOf(u'/', s + 1)) {
                const QStringView candidate = s < 0 ? folder : folder.first(s);
                if (whole.folders.contains(candidate.toString())) {
                    lastName = candidate.toString();
                    break;
                }
                if (s < 0)
                    break;
            }
        }
        const QString &name = lastName.isEmpty() ? f : lastName;
        if (filesBelow && !lastName.isEmpty()) {
            // Counted up here while the files keep to one whole folder.
            if (lastName != countingName) {
                flush();
                countingName = lastName;
            }
            ++counted;
        }
        if (!named.contains(name)) {
            named.insert(name);
            names.append(name);
        }
    }
    flush();
    return names;
}

} // namespace unpack
