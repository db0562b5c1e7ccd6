#include "install/filejoin.h"

#include "install/fileops.h"

#include "download/digest.h"

#include <QFile>
#include <QObject>

#include <cerrno>
#include <optional>
#include <unistd.h>

namespace fileops
{

Outcome joinFiles(const QStringList &parts, const QString &to, const QString &step)
{
    if (parts.isEmpty())
        return Outcome::failure(step, QObject::tr("No file was given."));
    QFile out(to);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return Outcome::failure(step, QObject::tr("%1: %2").arg(to, out.errorString()));
    auto drop = [&](const Outcome &o) {
        out.close();
        QFile::remove(to);
        return o;
    };
    QByteArray buf(1 << 20, Qt::Uninitialized);
    std::optional<download::StreamHash> hash;
    if (watchingWrites())
        hash.emplace(download::HashAlgorithm::Sha256);
    for (const QString &part : parts) {
        QFile in(part);
        if (!in.open(QIODevice::ReadOnly))
            return drop(Outcome::failure(step, QObject::tr("%1: %2").arg(part, in.errorString())));
        const qint64 pad = (4 - out.pos() % 4) % 4;
        const QByteArray zeros(int(pad), '\0');
        if (pad && out.write(zeros) != pad)
            return drop(Outcome::failure(step, QObject::tr("%1: %2").arg(to, out.errorString())));
        if (hash)
            hash->add(zeros.constData(), size_t(pad));
        for (;;) {
            const qint64 n = in.read(buf.data(), buf.size());
            if (n < 0)
                return drop(
                    Outcome::failure(step, QObject::tr("%1: %2").arg(part, in.errorString())));
            if (n == 0)
                break;
            if (out.write(buf.constData(), n) != n)
                return drop(Outcome::failure(
                    step, QObject::tr("%1: %2 (is the target full?)").arg(to, out.errorString())));
            if (hash)
                hash->add(buf.constData(), size_t(n));
        }
    }
    if (!out.flush())
        return drop(Outcome::failure(step, QObject::tr("%1: %2").arg(to, out.errorString())));
    if (::fsync(out.handle()) != 0 && errno != EINVAL && errno != ENOSYS)
        return drop(systemFailure(step, errno));
    out.close();
    if (hash)
        noteWritten(to, {}, hash->finish());
    return Outcome::success();
}

} // namespace fileops
