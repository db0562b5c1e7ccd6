#include "install/partitiontable.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>

namespace partitiontable
{

Table parseSfdiskJson(const QByteArray &json)
{
    Table t;
    const QJsonObject table =
        QJsonDocument::fromJson(json).object().value(QLatin1String("partitiontable")).toObject();
    t.label = table.value(QLatin1String("label")).toString();
    static const QRegularExpression number(QStringLiteral("([0-9]+)$"));
    const QJsonArray parts = table.value(QLatin1String("partitions")).toArray();
    for (const QJsonValue &v : parts) {
        const QJsonObject p = v.toObject();
        const QRegularExpressionMatch m = number.match(p.value(QLatin1String("node")).toString());
        if (m.hasMatch())
            t.attrs.insert(m.captured(1).toInt(), p.value(QLatin1String("attrs")).toString());
    }
    return t;
}

QString withLegacyBootable(const QString &existing)
{
    static const QRegularExpression separators(QStringLiteral("[ ,]+"));
    QStringList words = existing.split(separators, Qt::SkipEmptyParts);
    if (!words.contains(QLatin1String("LegacyBIOSBootable")))
        words.append(QStringLiteral("LegacyBIOSBootable"));
    return words.join(QLatin1Char(','));
}

} // namespace partitiontable
