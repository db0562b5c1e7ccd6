#pragma once

#include "system/outcome.h"

#include <QByteArray>
#include <QString>

#include <sys/stat.h>

// Replacing a file so that it is never seen empty or cut short: the new
// content goes to a temporary file in the same folder, is flushed to the
// disk, and is then renamed over the old name in one step.
namespace atomicfile
{

// Writes data to path. The new file keeps the permissions of the file it
// replaces (or of modeFrom when given, or 0644). step names the step in a
// failure.
Outcome write(const QString &path, const QByteArray &data, const QString &step,
              const QString &modeFrom = {});

// The same, but never in place of a file that is there: a path that
// exists, or appears meanwhile, fails with "File exists" and stays as it
// was. The mode is modeFrom's, or 0644.
Outcome writeNew(const QString &path, const QByteArray &data, const QString &step,
                 const QString &modeFrom = {});

// True when entryName is the name write() gives its temporary file while it
// writes fileName (a name without folder): "." fileName "." and six letters
// or digits.
bool isTemporaryOf(const QString &entryName, const QString &fileName);

// The same, but the new file takes the mode, owner and times of `like` (a
// stat of the file it stands for), or mode 0644 when like is null.
Outcome writeLike(const QString &path, const QByteArray &data, const QString &step,
                  const struct stat *like);

// Flushes a folder, so that a rename inside it survives a crash.
void syncFolder(const QString &dir);

} // namespace atomicfile
