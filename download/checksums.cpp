#include "download/checksums.h"

#include <QRegularExpression>

namespace download
{

namespace
{

QString plainName(QString name)
{
    name = name.trimmed();
    while (name.startsWith(QLatin1String("./")))
        name.remove(0, 2);
    return name;
}

bool isHex(const QString &text, int length)
{
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]+$"));
    return text.size() == length && hex.match(text).hasMatch();
}

} // namespace

QString sumFromList(const QByteArray &list, const QString &name, HashAlgorithm algorithm,
                    bool besideFile)
{
    const int length = hexLength(algorithm);
    if (length == 0)
        return {};
    const QString wanted = plainName(name);
    static const QRegularExpression bsd(
        QStringLiteral("^(SHA256|MD5)\\s*\\((.+)\\)\\s*=\\s*([0-9A-Fa-f]+)$"));
    const QString bsdTag =
        algorithm == HashAlgorithm::Sha256 ? QStringLiteral("SHA256") : QStringLiteral("MD5");

    const QList<QByteArray> lines = list.split('\n');
    for (const QByteArray &raw : lines) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QRegularExpressionMatch m = bsd.match(line);
        if (m.hasMatch()) {
            if (m.captured(1) == bsdTag && plainName(m.captured(2)) == wanted &&
                isHex(m.captured(3), length))
                return m.captured(3).toLower();
            continue;
        }
        const qsizetype gap = line.indexOf(QRegularExpression(QStringLiteral("\\s")));
        const QString sum = gap < 0 ? line : line.left(gap);
        if (!isHex(sum, length))
            continue;
        if (gap < 0) {
            if (besideFile)
                return sum.toLower();
            continue;
        }
        QString file = line.mid(gap).trimmed();
        if (file.startsWith(QLatin1Char('*')))
            file.remove(0, 1);
        if (plainName(file) == wanted)
            return sum.toLower();
    }
    return {};
}

} // namespace download
