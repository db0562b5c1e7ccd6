/*
 * Keeps a list of changes in memory and either reverses them or settles them. The recording calls
 * append entries in the order the changes are made, and that order matters because undo() walks it
 * backwards. moveAside() is the one recording call that touches the disk itself; the others note
 * what the caller has done. Both undo() and commit() empty the list, so whichever runs first
 * decides the outcome.
 */
#include "install/rollback.h"

#include <QDir>
#include <QFile>
#include <QObject>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace rollback
{

namespace
{

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

// Both values go into one arg() call, so a "%1" or "%2" inside a path is not taken for a
// placeholder.
QString problem(const QString &path, int err)
{
    return QObject::tr("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(err)));
}

// lstat() looks at the name itself, so a symbolic link whose target is gone still counts as
// present.
bool present(const QByteArray &path)
{
    struct stat st;
    return ::lstat(path.constData(), &st) == 0;
}

} // namespace

void Journal::createdFile(const QString &path)
{
    entries_.append({Kind::File, path, {}, {}});
}

void Journal::createdFiles(const QString &prefix, const QStringList &relatives)
{
    // One entry for the lot (a list is shared, not copied): an image's tree
    // may hold tens of thousands of files.
    if (!relatives.isEmpty())
        entries_.append({Kind::Files, prefix, {}, {}, relatives});
}

void Journal::createdFolder(const QString &path)
{
    entries_.append({Kind::Folder, path, {}, {}});
}

Outcome Journal::moveAside(const QString &path, const QString &step)
{
    const QByteArray from = native(path);
    if (!present(from))
        return Outcome::success();
    // A name of our own beside the file, never one that is taken.
    QString aside;
    // The first try has no number, later ones do: for "menu.cfg" the names are "menu.cfg.ozkold",
    // then "menu.cfg.ozkold1", up to "menu.cfg.ozkold999".
    for (int n = 0; n < 1000; ++n) {
        aside = path + QStringLiteral(".ozkold") + (n ? QString::number(n) : QString());
        if (!present(native(aside)))
            break;
        // Left empty after the last try, the name tells the code below that none was free, which
        // it reports as EEXIST.
        aside.clear();
    }
    if (aside.isEmpty() || std::rename(from.constData(), native(aside).constData()) != 0)
        return Outcome::failure(step, problem(path, aside.isEmpty() ? EEXIST : errno));
    // Recorded only once the rename has worked, so undo() does not try to put back a file that
    // never moved.
    entries_.append({Kind::Aside, path, aside, {}});
    return Outcome::success();
}

// The undo step must be callable, since undo() runs it without testing it first. It runs later, so
// whatever it captures has to live until then.
void Journal::changed(const QString &what, const std::function<Outcome()> &undo)
{
    entries_.append({Kind::Change, what, {}, undo});
}

Report Journal::undo()
{
    Report report;
    int files = 0;
    int folders = 0;
    auto removeFile = [&](const QString &full) {
        if (::unlink(native(full).constData()) == 0)
            ++files;
        else if (errno != ENOENT)
            report.problems << problem(full, errno);
    };
    // Going backwards empties a folder before its own entry comes up: folder "a", then file "a/b",
    // is undone as unlink "a/b", then rmdir "a".
    for (auto it = entries_.crbegin(); it != entries_.crend(); ++it) {
        const QByteArray path = native(it->path);
        switch (it->kind) {
        case Kind::File:
            removeFile(it->path);
            break;
        case Kind::Files:
            // Prefix and relative path are joined as they are, so the prefix must bring its own
            // closing slash.
            for (auto r = it->relatives.crbegin(); r != it->relatives.crend(); ++r)
                removeFile(it->path + *r);
            break;
        case Kind::Folder:
            // rmdir() takes only an empty folder, so one that holds files from elsewhere stays and
            // is listed as a problem.
            if (::rmdir(path.constData()) == 0)
                ++folders;
            else if (errno != ENOENT)
                report.problems << problem(it->path, errno);
            break;
        case Kind::Aside:
            // Whatever the install left in the earlier file's place goes first.
            if (::unlink(path.constData()) != 0 && errno != ENOENT)
                report.problems << problem(it->path, errno);
            else if (std::rename(native(it->aside).constData(), path.constData()) != 0)
                report.problems << problem(it->aside, errno);
            else
                report.removed << QObject::tr("the earlier %1, put back").arg(it->path);
            break;
        case Kind::Change:
            if (const Outcome o = it->undo(); o)
                report.removed << it->path;
            else
                report.problems << QObject::tr("%1: %2").arg(o.step, o.reason);
            break;
        }
    }
    // Folders are prepended first and files second, so the files lead the finished list.
    if (folders > 0)
        report.removed.prepend(QObject::tr("%n folder(s) this install created", nullptr, folders));
    if (files > 0)
        report.removed.prepend(QObject::tr("%n file(s) this install created", nullptr, files));
    entries_.clear();
    return report;
}

QStringList Journal::commit()
{
    QStringList problems;
    for (const Entry &e : std::as_const(entries_)) {
        if (e.kind != Kind::Aside)
            continue;
        // A folder set aside goes with what it holds.
        struct stat st;
        const QByteArray aside = native(e.aside);
        // A link to a folder is not a folder to lstat(), so the link alone is unlinked and its
        // target is left as it is.
        if (::lstat(aside.constData(), &st) == 0 && S_ISDIR(st.st_mode)) {
            if (!QDir(e.aside).removeRecursively())
                problems << problem(e.aside, ENOTEMPTY);
        } else if (::unlink(aside.constData()) != 0 && errno != ENOENT) {
            problems << problem(e.aside, errno);
        }
    }
    entries_.clear();
    return problems;
}

QStringList Journal::asidePaths() const
{
    QStringList paths;
    for (const Entry &e : entries_)
        if (e.kind == Kind::Aside)
            paths << e.aside;
    return paths;
}

QString reportText(const Report &report)
{
    QString text;
    if (!report.removed.isEmpty())
        text += QObject::tr("Taken back: %1.").arg(report.removed.join(QStringLiteral("; ")));
    if (!report.problems.isEmpty()) {
        if (!text.isEmpty())
            text += u'\n';
        text += QObject::tr("Could not be taken back: %1")
                    .arg(report.problems.join(QStringLiteral("; ")));
    }
    return text;
}

} // namespace rollback
