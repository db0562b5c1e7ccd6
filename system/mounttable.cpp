#include "system/mounttable.h"

#include <QFile>
#include <QStringList>

namespace mounttable
{

namespace
{
QString &pathSetting()
{
    static QString path = QStringLiteral("/proc/mounts");
    return path;
}

bool isOctal(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('7');
}
} // namespace

QString decodeField(const QString &field)
{
    if (!field.contains(QLatin1Char('\\')))
        return field;
    QString out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const QChar c = field.at(i);
        if (c == QLatin1Char('\\') && i + 3 < field.size() && isOctal(field.at(i + 1)) &&
            isOctal(field.at(i + 2)) && isOctal(field.at(i + 3))) {
            const int code = (field.at(i + 1).unicode() - '0') * 64 +
                             (field.at(i + 2).unicode() - '0') * 8 +
                             (field.at(i + 3).unicode() - '0');
            out += QChar(code);
            i += 3;
        } else {
            out += c;
        }
    }
    return out;
}

QList<Entry> parse(const QString &tableText)
{
    QList<Entry> entries;
    const QStringList lines = tableText.split(QLatin1Char('\n'));
    for (QString line : lines) {
        line.replace(QLatin1Char('\t'), QLatin1Char(' '));
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.isEmpty())
            continue;
        Entry e;
        e.device = decodeField(fields.at(0));
        if (fields.size() >= 2)
            e.mountPoint = decodeField(fields.at(1));
        entries << e;
    }
    return entries;
}

QString mountPointOf(const QString &tableText, const QString &node)
{
    const QList<Entry> entries = parse(tableText);
    for (const Entry &e : entries) {
        if (e.device != node)
            continue;
        // The first line for the device answers, even when it is cut short.
        return e.mountPoint;
    }
    return {};
}

QString deviceAt(const QString &tableText, const QString &mountPoint)
{
    const QList<Entry> entries = parse(tableText);
    for (const Entry &e : entries) {
        if (e.device.contains(QLatin1String("/dev/")) && e.mountPoint == mountPoint)
            return e.device;
    }
    return {};
}

QString read()
{
    QFile f(tablePath());
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    // /proc files report no size; readAll reads until the end regardless.
    return QString::fromUtf8(f.readAll());
}

QString tablePath()
{
    return pathSetting();
}

void setTablePath(const QString &path)
{
    pathSetting() = path;
}

} // namespace mounttable
