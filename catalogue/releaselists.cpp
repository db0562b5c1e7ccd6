// The pure parts of finding a release: folder pages, checksum lists and
// shipped keys read apart.

#include "catalogue/releaseindex.h"

#include "catalogue/servers.h"
#include "download/signedrelease.h"

#include <QRegularExpression>
#include <QUrl>

namespace releaseindex
{

QByteArray dearmor(const char *armored)
{
    return signedrelease::dearmor(QByteArray(armored));
}

QString indexUrl(const releases::Release &row, bool archive)
{
    if (archive && !row.archive)
        return {};
    const QString folder =
        QString::fromLatin1(archive && row.archiveFolder ? row.archiveFolder : row.folder);
    return servers::url(QString::fromLatin1(archive ? row.archive : row.server),
                        folder + QString::fromLatin1(row.index));
}

QStringList listedNames(const QString &page)
{
    static const QRegularExpression href(QStringLiteral("href\\s*=\\s*\"([^\"]*)\""),
                                         QRegularExpression::CaseInsensitiveOption);
    QStringList names;
    auto it = href.globalMatch(page);
    while (it.hasNext()) {
        QString n = QUrl::fromPercentEncoding(it.next().captured(1).toUtf8());
        while (n.startsWith(QLatin1String("./")))
            n.remove(0, 2);
        const QString bare = n.endsWith(QLatin1Char('/')) ? n.chopped(1) : n;
        if (bare.isEmpty() || bare.contains(QLatin1Char('/')) || bare.contains(QLatin1Char('?')) ||
            bare.contains(QLatin1Char(':')) || bare.startsWith(QLatin1Char('.')) ||
            names.contains(n))
            continue;
        names << n;
    }
    return names;
}

int compareVersions(const QString &a, const QString &b)
{
    const QStringList pa = a.split(QLatin1Char('.')), pb = b.split(QLatin1Char('.'));
    for (qsizetype i = 0; i < qMin(pa.size(), pb.size()); ++i) {
        // Compared as numbers of any length: leading zeros dropped, then by length.
        QString x = pa[i], y = pb[i];
        while (x.size() > 1 && x.startsWith(QLatin1Char('0')))
            x.remove(0, 1);
        while (y.size() > 1 && y.startsWith(QLatin1Char('0')))
            y.remove(0, 1);
        if (x.size() != y.size())
            return x.size() < y.size() ? -1 : 1;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return pa.size() == pb.size() ? 0 : pa.size() < pb.size() ? -1 : 1;
}

// Version order: a run of numbers joined by dots is a version, compared
// part by part as numbers (24.04.5.1 is newer than 24.04.5, 22.10 than
// 22.9); the text between compares as text.
int compareNames(const QString &a, const QString &b)
{
    static const QRegularExpression tokens(QStringLiteral("\\d+(?:\\.\\d+)*|[^\\d]+"));
    auto ia = tokens.globalMatch(a), ib = tokens.globalMatch(b);
    while (ia.hasNext() && ib.hasNext()) {
        const QString x = ia.next().captured(), y = ib.next().captured();
        if (x == y)
            continue;
        if (x[0].isDigit() && y[0].isDigit())
            return releaseindex::compareVersions(x, y);
        return x < y ? -1 : 1;
    }
    return ia.hasNext() ? 1 : ib.hasNext() ? -1 : 0;
}

QString newest(const QStringList &names, const QString &anchoredPattern)
{
    if (anchoredPattern.isEmpty())
        return {};
    const QRegularExpression re(anchoredPattern);
    QString best;
    for (const QString &n : names)
        if (re.match(n).hasMatch() && (best.isEmpty() || compareNames(best, n) < 0))
            best = n;
    return best;
}

QList<QPair<QString, QString>> sumsIn(const QByteArray &list, releases::Index format)
{
    QList<QPair<QString, QString>> out;
    static const QRegularExpression hex64(QStringLiteral("^[0-9A-Fa-f]{64}$"));
    static const QRegularExpression bsd(
        QStringLiteral("^SHA256\\s*\\((.+)\\)\\s*=\\s*([0-9A-Fa-f]{64})$"));
    bool inChecksums = false;
    for (const QByteArray &raw : list.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (format == releases::Index::TreeInfo) {
            if (line.startsWith(QLatin1Char('['))) {
                inChecksums = line == QLatin1String("[checksums]");
                continue;
            }
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            if (!inChecksums || eq < 0)
                continue;
            const QString value = line.mid(eq + 1).trimmed();
            if (value.startsWith(QLatin1String("sha256:")) && hex64.match(value.mid(7)).hasMatch())
                out.append({line.left(eq).trimmed(), value.mid(7).toLower()});
            continue;
        }
        const QRegularExpressionMatch m = bsd.match(line);
        if (m.hasMatch()) {
            out.append({m.captured(1).trimmed(), m.captured(2).toLower()});
            continue;
        }
        const qsizetype gap = line.indexOf(QRegularExpression(QStringLiteral("\\s")));
        if (gap < 0 || !hex64.match(line.left(gap)).hasMatch())
            continue;
        QString name = line.mid(gap).trimmed();
        if (name.startsWith(QLatin1Char('*')))
            name.remove(0, 1);
        while (name.startsWith(QLatin1String("./")))
            name.remove(0, 2);
        out.append({name, line.left(gap).toLower()});
    }
    return out;
}

} // namespace releaseindex
