#pragma once

// The kept images of a stick named by its node, for callers without the
// window (the command line): listing them and removing one.

#include "install/keptimages.h"

#include <QString>

namespace keptcommands
{

// The kept images of the stick mounted from node, and its free bytes (-1:
// unknown); a failure when node is not mounted.
struct Listing {
    QList<loopbackmenu::KeptImage> images;
    qint64 freeBytes = -1;
};
Outcome readImages(const QString &node, Listing *listing);

// The file of the image a user names: its file name (in any letter case),
// else the menu's name of exactly one image. A failure names those kept.
Outcome findImage(const QList<loopbackmenu::KeptImage> &images, const QString &name, QString *file);

// One line per kept image ("NAME<tab>SIZE<tab>TITLE"), then the stick's free
// space; a failure when node is not mounted.
Outcome listImages(const keptimages::Tools &tools, const QString &node, QString *text);

// Removes the kept image NAME (as listed) from the stick at node; a failure
// puts back all that was changed.
Outcome removeImage(const keptimages::Tools &tools, const QString &node, const QString &name);

} // namespace keptcommands
