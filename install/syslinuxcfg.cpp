#include "install/syslinuxcfg.h"

#include "install/bootoptions.h"

#include <QRegularExpression>

namespace syslinuxcfg
{

namespace
{

QString entryLines(const QString &keyword, const QString &kernelPath, const QString &initrds,
                   const QString &bootArgs)
{
    return initrds.isEmpty()
               ? QStringLiteral("\t%1 %2\n\tappend %3\n").arg(keyword, kernelPath, bootArgs)
               : QStringLiteral("\t%1 %2\n\tappend initrd=%3 %4\n")
                     .arg(keyword, kernelPath, initrds, bootArgs);
}

bool fitsAsPath(const QString &path)
{
    static const QRegularExpression safe(QStringLiteral("^/[^\\s,\\x00-\\x1f\\x7f]+$"));
    return safe.match(path).hasMatch();
}

} // namespace

QByteArray text(const QString &kernelPath, const QString &initrdPath, const QString &bootArgs)
{
    return (QStringLiteral("default ostrakin\nlabel ostrakin\n") +
            entryLines(QStringLiteral("kernel"), kernelPath, initrdPath, bootArgs))
        .toUtf8();
}

bool fits(const MenuEntry &entry)
{
    if (!fitsAsPath(entry.kernel) || !bootoptions::firstBadOption(entry.options).isEmpty())
        return false;
    for (const QString &i : entry.initrds) {
        if (!fitsAsPath(i))
            return false;
    }
    return true;
}

QString menuTitle(const QString &title, const QString &fallback)
{
    QString line;
    for (const QChar c : title)
        line += c.category() == QChar::Other_Control || c.category() == QChar::Other_Format ||
                        c.isSpace()
                    ? u' '
                    : c;
    line = line.simplified().left(70).trimmed();
    return line.isEmpty() ? fallback : line;
}

QByteArray menuText(const QString &kernelPath, const QString &initrdPath, const QString &bootArgs,
                    const QString &ownTitle, const QList<MenuEntry> &more)
{
    QList<MenuEntry> kept;
    for (const MenuEntry &e : more) {
        if (fits(e))
            kept << e;
    }
    if (kept.isEmpty())
        return text(kernelPath, initrdPath, bootArgs);

    const QString folder = QLatin1String(installFolder);
    QString cfg = QStringLiteral("path /%1/\nui /%1/menu.c32\nmenu title Ostrakin\ntimeout 50\n"
                                 "default ostrakin\nlabel ostrakin\n\tmenu label %2\n")
                      .arg(folder, menuTitle(ownTitle, QStringLiteral("Ostrakin")));
    cfg += entryLines(QStringLiteral("kernel"), kernelPath, initrdPath, bootArgs);
    for (qsizetype i = 0; i < kept.size(); ++i) {
        const MenuEntry &e = kept.at(i);
        const QString number = QString::number(i + 1);
        cfg += QStringLiteral("label image%1\n\tmenu label %2\n")
                   .arg(number, menuTitle(e.title, QStringLiteral("Entry %1").arg(number)));
        cfg += entryLines(QStringLiteral("linux"), e.kernel, e.initrds.join(u','), e.options);
    }
    return cfg.toUtf8();
}

QString moduleSource(const char *module)
{
    return QStringLiteral("%1/%2").arg(QLatin1String(moduleFolder), QLatin1String(module));
}

QByteArray folderCfgText()
{
    return QByteArrayLiteral("include /syslinux.cfg\n");
}

} // namespace syslinuxcfg
