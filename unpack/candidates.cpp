#include "unpack/candidates.h"

#include <QStringMatcher>

namespace unpack
{

const CandidateTable &kernelCandidates()
{
    static const CandidateTable table{"kernel",
                                      {"vmlinuz", "vmlinux", "bzImage", "kernel", "linux"}};
    return table;
}

const CandidateTable &initrdCandidates()
{
    static const CandidateTable table{
        "initrd", {"initrd.img.gz", "initrd.igz", "initrd.gz", "initrd.img", "initrd"}};
    return table;
}

const CandidateTable &bootConfigCandidates()
{
    static const CandidateTable table{"boot configuration", {"syslinux.cfg", "isolinux.cfg"}};
    return table;
}

QString pickCandidate(const CandidateTable &table, const QStringList &filePaths)
{
    for (const QString &name : table.names) {
        // A matcher prepares its search once for all the paths.
        const QStringMatcher matcher(name, Qt::CaseSensitive);
        for (const QString &path : filePaths) {
            if (path.size() >= name.size() && matcher.indexIn(path) >= 0)
                return path;
        }
    }
    return {};
}

} // namespace unpack
