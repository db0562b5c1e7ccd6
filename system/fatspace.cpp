#include "system/fatspace.h"

#include <QFile>

namespace fatspace
{

namespace
{

struct Geometry {
    quint32 bytesPerSector = 0;
    quint32 sectorsPerCluster = 0;
    quint32 reservedSectors = 0;
    quint32 fatSectors = 0;
    quint32 clusters = 0;
    int bits = 0; // 12, 16 or 32
};

quint32 le(const QByteArray &b, int at, int size)
{
    quint32 v = 0;
    for (int i = size - 1; i >= 0; --i)
        v = (v << 8) | quint8(b.at(at + i));
    return v;
}

bool geometry(const QByteArray &boot, Geometry *g)
{
    if (boot.size() < 512 || quint8(boot.at(510)) != 0x55 || quint8(boot.at(511)) != 0xAA)
        return false;
    g->bytesPerSector = le(boot, 11, 2);
    g->sectorsPerCluster = le(boot, 13, 1);
    g->reservedSectors = le(boot, 14, 2);
    const quint32 fats = le(boot, 16, 1);
    const quint32 rootEntries = le(boot, 17, 2);
    quint32 total = le(boot, 19, 2);
    if (total == 0)
        total = le(boot, 32, 4);
    g->fatSectors = le(boot, 22, 2);
    if (g->fatSectors == 0)
        g->fatSectors = le(boot, 36, 4);
    const quint32 bps = g->bytesPerSector;
    if (bps < 512 || (bps & (bps - 1)) != 0 || g->sectorsPerCluster == 0 || fats == 0 ||
        g->fatSectors == 0)
        return false;
    const quint32 rootSectors = (rootEntries * 32 + bps - 1) / bps;
    const quint64 meta = quint64(g->reservedSectors) + quint64(fats) * g->fatSectors + rootSectors;
    if (total <= meta)
        return false;
    g->clusters = quint32((total - meta) / g->sectorsPerCluster);
    g->bits = g->clusters < 4085 ? 12 : (g->clusters < 65525 ? 16 : 32);
    return true;
}

} // namespace

qint64 freeBytes(const QByteArray &boot, const QByteArray &fat)
{
    Geometry g;
    if (!geometry(boot, &g))
        return -1;
    const quint64 needed = g.bits == 12 ? (quint64(g.clusters + 2) * 3 + 1) / 2
                                        : quint64(g.clusters + 2) * (g.bits / 8);
    if (quint64(fat.size()) < needed)
        return -1;
    qint64 free = 0;
    const uchar *p = reinterpret_cast<const uchar *>(fat.constData());
    for (quint32 c = 2; c < g.clusters + 2; ++c) {
        quint32 entry;
        if (g.bits == 32) {
            entry =
                (p[4 * c] | p[4 * c + 1] << 8 | p[4 * c + 2] << 16 | quint32(p[4 * c + 3]) << 24) &
                0x0FFFFFFF;
        } else if (g.bits == 16) {
            entry = p[2 * c] | p[2 * c + 1] << 8;
        } else {
            const quint32 at = c + c / 2;
            const quint32 pair = p[at] | p[at + 1] << 8;
            entry = (c & 1) ? pair >> 4 : pair & 0x0FFF;
        }
        if (entry == 0)
            ++free;
    }
    return free * qint64(g.sectorsPerCluster) * qint64(g.bytesPerSector);
}

qint64 freeBytesOn(const QString &device)
{
    QFile f(device);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return -1;
    const QByteArray boot = f.read(512);
    Geometry g;
    if (!geometry(boot, &g))
        return -1;
    if (!f.seek(qint64(g.reservedSectors) * g.bytesPerSector))
        return -1;
    const QByteArray fat = f.read(qint64(g.fatSectors) * g.bytesPerSector);
    return freeBytes(boot, fat);
}

} // namespace fatspace
