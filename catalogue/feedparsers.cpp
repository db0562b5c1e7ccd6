#include "catalogue/feedparsers.h"

#include "catalogue/releaseindex.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace feedparsers
{

namespace
{

void addOnce(QStringList &list, const QString &number)
{
    if (isSafeNumber(number) && !list.contains(number))
        list << number;
}

} // namespace

bool isSafeNumber(const QString &number)
{
    static const QRegularExpression safe(QStringLiteral("^\\d{1,3}(\\.\\d{1,3}){0,3}\\z"));
    return safe.match(number).hasMatch();
}

int compareNumbers(const QString &a, const QString &b)
{
    const QStringList pa = a.split(QLatin1Char('.')), pb = b.split(QLatin1Char('.'));
    for (qsizetype i = 0; i < qMax(pa.size(), pb.size()); ++i) {
        const int x = pa.value(i, QStringLiteral("0")).toInt();
        const int y = pb.value(i, QStringLiteral("0")).toInt();
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

QStringList fedoraReleases(const QByteArray &json)
{
    static const QRegularExpression number(QStringLiteral("^\\d{1,3}\\z"));
    QStringList out;
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    for (const QJsonValue &v : doc.array()) {
        const QJsonObject o = v.toObject();
        const QString version = o.value(QStringLiteral("version")).toString();
        if (o.value(QStringLiteral("arch")).toString() == QLatin1String("x86_64") &&
            number.match(version).hasMatch())
            addOnce(out, version);
    }
    return out;
}

QStringList ubuntuLtsSeries(const QByteArray &metaRelease)
{
    static const QRegularExpression lts(
        QStringLiteral("^(\\d{2}\\.\\d{2})(\\.\\d{1,2}){0,2} LTS\\z"));
    QStringList out;
    // Blocks of "Field: value" lines, one release each, apart by blank lines.
    QString version;
    bool supported = false;
    const auto close = [&] {
        const QRegularExpressionMatch m = lts.match(version);
        if (supported && m.hasMatch())
            addOnce(out, m.captured(1));
        version.clear();
        supported = false;
    };
    for (const QByteArray &raw : metaRelease.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty()) {
            close();
            continue;
        }
        if (line.startsWith(QLatin1String("Dist:")))
            close(); // a block may follow without a blank line
        if (line.startsWith(QLatin1String("Version:")))
            version = line.mid(8).trimmed();
        else if (line.startsWith(QLatin1String("Supported:")))
            supported = line.mid(10).trimmed() == QLatin1String("1");
    }
    close();
    return out;
}

QStringList debianMajors(const QString &page)
{
    static const QRegularExpression image(
        QStringLiteral("^debian-(?:live-)?(\\d{1,3})\\.\\d{1,3}\\.\\d{1,3}-amd64-[a-z0-9]+(?:-[a-"
                       "z0-9]+)*\\.iso\\z"));
    QStringList out;
    for (const QString &name : releaseindex::listedNames(page)) {
        const QRegularExpressionMatch m = image.match(name);
        if (m.hasMatch())
            addOnce(out, m.captured(1));
    }
    return out;
}

QStringList folderNumbers(const QString &page, const QString &anchoredPattern)
{
    const QRegularExpression re(anchoredPattern);
    QStringList out;
    for (const QString &name : releaseindex::listedNames(page)) {
        if (!name.endsWith(QLatin1Char('/')))
            continue;
        const QRegularExpressionMatch m = re.match(name.chopped(1));
        if (m.hasMatch())
            addOnce(out, m.captured(1));
    }
    return out;
}

} // namespace feedparsers
