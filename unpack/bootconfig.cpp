#include "unpack/bootconfig.h"

#include "unpack/syslinuxconf.h"

#include <QFile>
#include <QRegularExpression>

namespace unpack
{

namespace
{

// Replaces every match by the fixed text; unlike QString::replace it reads
// no back references in the replacement, which holds a volume's label.
QString replaceLiterally(const QString &text, const QRegularExpression &pattern,
                         const QString &replacement)
{
    QString out;
    qsizetype from = 0;
    QRegularExpressionMatchIterator it = pattern.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(from, m.capturedStart() - from);
        out += replacement;
        from = m.capturedEnd();
    }
    out += QStringView(text).mid(from);
    return out;
}

// The text after the first APPEND keyword that starts a line.
QString firstAppend(const QString &text)
{
    static const QRegularExpression append(QStringLiteral("^[ \\t]*append(?:[ \\t]+(.*))?$"),
                                           QRegularExpression::CaseInsensitiveOption |
                                               QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = append.match(text);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

} // namespace

QString fitToTarget(const QString &options, const QString &volumeId)
{
    static const QRegularExpression cdLabel(QStringLiteral("root=CDLABEL=\\S*"));
    QString line = options;
    line.replace(QLatin1String("rootfstype=iso9660"), QLatin1String("rootfstype=auto"));
    return replaceLiterally(line, cdLabel, QStringLiteral("root=") + volumeId);
}

QString kernelArgsFromConfig(const QString &configText, const QString &volumeId)
{
    const QString self = QStringLiteral("syslinux.cfg");
    const syslinuxconf::Entry entry =
        syslinuxconf::bootEntry(self, [&](const QString &member) -> std::optional<QString> {
            return member == self ? std::optional<QString>(configText) : std::nullopt;
        });
    const QString options =
        entry.found
            ? entry.options
            : syslinuxconf::optionsWithoutInitrd(firstAppend(QString(configText).remove(u'\r')));
    return fitToTarget(options, volumeId);
}

QString kernelArgsFromConfigFile(const QString &path, const QString &volumeId)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    // Configuration files are small; 1 MiB is far more than any real one.
    return kernelArgsFromConfig(QString::fromUtf8(file.read(1 << 20)), volumeId);
}

} // namespace unpack
