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

Outcome readImages(const QString &node, Listing *listing)
{
    QString root;
    if (Outcome o = stickRoot(node, &root); !o)
        return o;
    listing->images = keptimages::readList(root);
    listing->freeBytes = keptimages::freeBytes(root, node);
    return Outcome::success();
}

Outcome findImage(const QList<loopbackmenu::KeptImage> &images, const QString &name, QString *file)
{
    QStringList byTitle;
    QStringList kept;
    for (const loopbackmenu::KeptImage &i : images) {
        if (i.file.compare(name, Qt::CaseInsensitive) == 0) {
            *file = i.file;
            return Outcome::success();
        }
        if (i.title == name)
            byTitle << i.file;
        kept << QStringLiteral("%1 (\"%2\")").arg(i.file, i.title);
    }
    if (byTitle.size() == 1) {
        *file = byTitle.first();
        return Outcome::success();
    }
    const QString step = tr("Finding the kept image %1").arg(name);
    if (kept.isEmpty())
        return Outcome::failure(step, tr("The stick keeps no images."));
    if (byTitle.size() > 1)
        return Outcome::failure(step, tr("%1 images have that name; name one by its file: %2")
                                          .arg(byTitle.size())
                                          .arg(byTitle.join(QStringLiteral(", "))));
    return Outcome::failure(step, tr("The stick keeps no image named %1. Kept: %2")
                                      .arg(name, kept.join(QStringLiteral(", "))));
}

Outcome listImages(const keptimages::Tools &, const QString &node, QString *text)
{
    Listing listing;
    if (Outcome o = readImages(node, &listing); !o)
        return o;
    text->clear();
    for (const loopbackmenu::KeptImage &i : std::as_const(listing.images))
        *text += QStringLiteral("%1\t%2\t%3\n")
                     .arg(i.file, QLocale::c().formattedDataSize(i.bytes), i.title);
    const qint64 free = listing.freeBytes;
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
