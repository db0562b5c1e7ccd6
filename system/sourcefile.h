#pragma once

#include <QString>

// The files a user chooses as a source (an image, a kernel, an initrd) are
// read only when they are regular files or block devices: a FIFO would
// hold the reader until some writer appears, and a socket, a character
// device or a folder is no image either.
namespace sourcefile
{

// Why path is not to be read as a source (missing, or of another kind),
// or empty. Never opens it.
QString refusal(const QString &path);

// Opens path for reading, without waiting on a FIFO: -1 with *why set when
// it cannot be opened or is not a regular file or block device.
int openForReading(const QString &path, QString *why);

} // namespace sourcefile
