#include "install/keptcommands.h"

#include "system/command.h"
#include "system/mounttable.h"

#include <QCoreApplication>
#include <QLocale>

namespace keptcommands
{

namespace
{

QString tr(const char *text)
{
    return QCoreApplication::translate("keptcommands", text);
}

Outcome stickRoot(const QString &node, QString *root)
{
    const QString mounted = mounttable::mountPointOf(mounttable::read(), node);
    if (mounted.isEmpty())
        return Outcome::failure(tr("Finding where %1 is mounted").arg(node),
                                tr("%1 is not mounted.").arg(node));
    *root = mounted.endsWith(u'/') ? mounted : mounted + u'/';
    return Outcome::success();
}

} // namespace

Outcome listImages(const keptimages::Tools &, const QString &node, QString *text)
{
    QString root;
    if (Outcome o = stickRoot(node, &root); !o)
        return o;
    text->clear();
    for (const loopbackmenu::KeptImage &i : keptimages::readList(root))
        *text += QStringLiteral("%1\t%2\t%3\n")
                     .arg(i.file, QLocale::c().formattedDataSize(i.bytes), i.title);
    const qint64 free = keptimages::freeBytes(root, node);
    *text += tr("Free: %1\n").arg(free < 0 ? tr("unknown") : QLocale::c().formattedDataSize(free));
    return Outcome::success();
}

Outcome removeImage(const keptimages::Tools &tools, const QString &node, const QString &name)
{
    QString root;
    if (Outcome o = stickRoot(node, &root); !o)
        return o;
    rollback::Journal journal;
    keptimages::Setup s;
    s.tools = tools;
    s.root = root;
    const CommandResult uuid =
        runCommand(tools.blkid, {QStringLiteral("-o"), QStringLiteral("value"),
                                 QStringLiteral("-s"), QStringLiteral("UUID"), node});
    s.stickUuid = QString::fromLatin1(uuid.out).trimmed();
    s.journal = &journal;
    if (Outcome o = keptimages::remove(s, name); !o) {
        const QString report = rollback::reportText(journal.undo());
        return report.isEmpty() ? o : Outcome::failure(o.step, o.reason + u'\n' + report);
    }
    journal.commit();
    return Outcome::success();
}

} // namespace keptcommands
