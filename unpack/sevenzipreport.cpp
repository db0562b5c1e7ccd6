#include "unpack/sevenzipreport.h"

#include <QByteArrayView>
#include <QFile>

#include <cerrno>
#include <cstring>

namespace unpack
{

namespace
{

// The errno of "… errno=28 : …"; where 7z printed only the words
// (older 7z: "Can not open output file : No space left on device : …"),
// the errno whose words they are, among those that matter here; 0 else.
int errnoOf(QByteArrayView line)
{
    const qsizetype at = line.indexOf("errno=");
    if (at >= 0) {
        int value = 0;
        bool any = false;
        for (qsizetype i = at + 6; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
            value = value * 10 + (line[i] - '0');
            any = true;
        }
        if (any)
            return value;
    }
    for (const int e : {ENOSPC, EDQUOT, EFBIG, EIO, EROFS, ENOMEM, EMFILE, ENFILE}) {
        if (line.contains(QByteArrayView(std::strerror(e))))
            return e;
    }
    return 0;
}

// Errors that say nothing about the name being created: the target or the
// machine failed, and a file of another name would fail the same way.
bool failsWhateverTheName(int e)
{
    switch (e) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
    case EIO:
    case EROFS:
    case ENOMEM:
    case EMFILE:
    case ENFILE:
        return true;
    default:
        return false;
    }
}

} // namespace

UnpackErrors readUnpackErrors(const QByteArray &out, const QByteArray &err, const QString &prefix)
{
    UnpackErrors errors;
    const QByteArray where = " : " + QFile::encodeName(prefix);
    for (const QByteArray *text : {&err, &out}) {
        for (const QByteArray &raw : text->split('\n')) {
            const QByteArrayView line = QByteArrayView(raw).trimmed();
            if (!line.startsWith("ERROR:"))
                continue;
            const int e = errnoOf(line);
            if (e == ENOSPC || e == EDQUOT)
                errors.full = true;
            else if (e == EFBIG)
                errors.tooLarge = true;
            // "ERROR: Cannot open output file : errno=22 : Invalid argument :
            // <prefix><name>"; "Can not" in older 7z, and the same for folders.
            const bool creating = line.contains("open output file") ||
                                  line.contains("create folder") ||
                                  line.contains("create directory");
            const qsizetype at = line.lastIndexOf(QByteArrayView(where));
            if (creating && at >= 0 && !failsWhateverTheName(e)) {
                errors.names.append(
                    QFile::decodeName(line.sliced(at + where.size()).toByteArray()));
                continue;
            }
            if (e != ENOSPC && e != EDQUOT && e != EFBIG)
                errors.others.append(QString::fromUtf8(line.sliced(6).trimmed()));
        }
    }
    return errors;
}

} // namespace unpack
