#pragma once

#include "system/outcome.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// What an install has changed on its target, kept as it goes, so that a
// failed or stopped install can take all of it back: the files and folders
// it created, the earlier files it set aside to replace them, and any other
// change (a boot-menu edit) with the step that undoes it.
namespace rollback
{

struct Report {
    QStringList removed;  // what was taken away or put back, in words
    QStringList problems; // what could not be, "path: reason"
};

class Journal
{
public:
    // A file or folder (full path) that this install created. Folders are
    // recorded before what they hold, as they are made.
    void createdFile(const QString &path);
    void createdFiles(const QString &prefix, const QStringList &relatives);
    void createdFolder(const QString &path);

    // Renames the file, link or folder at path to a fresh name beside it, so
    // that the install can write its own in that place; a roll-back puts it
    // back, commit() deletes it (a folder with what it holds). Nothing at
    // path is no failure.
    Outcome moveAside(const QString &path, const QString &step);

    // Any other change, with the step that undoes it (what it returns is
    // reported).
    void changed(const QString &what, const std::function<Outcome()> &undo);

    // Undoes everything recorded, the latest first, and forgets it.
    Report undo();

    // The install is complete: what was set aside is deleted, and nothing
    // is undone any more.
    QStringList commit();

    bool isEmpty() const { return entries_.isEmpty(); }

    // Where the earlier files set aside are now.
    QStringList asidePaths() const;

private:
    enum class Kind { File, Files, Folder, Aside, Change };
    struct Entry {
        Kind kind;
        QString path;  // File, Folder, Aside: the path; Files: the prefix; Change: the words
        QString aside; // Aside: where the earlier file went
        std::function<Outcome()> undo;
        QStringList relatives; // Files: below path, in the order written
    };
    QList<Entry> entries_;
};

// The text the user reads after a roll-back.
QString reportText(const Report &report);

} // namespace rollback
