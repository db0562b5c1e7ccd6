#include "app/clikept.h"

#include "app/cli.h"
#include "app/clireporter.h"
#include "engine/engine.h"
#include "install/keepinstall.h"
#include "install/keptcommands.h"

#include <QCoreApplication>
#include <QVariantList>

#include <cstdio>

namespace clikept
{

namespace
{

QString tr(const char *text)
{
    return QCoreApplication::translate("cli", text);
}

void failed(const Outcome &o)
{
    std::fprintf(stderr, "%s\n",
                 tr("Failed: %1\nReason: %2").arg(o.step, o.reason).toLocal8Bit().constData());
}

} // namespace

int list(const QString &node, bool json)
{
    keptcommands::Listing listing;
    if (const Outcome o = keptcommands::readImages(node, &listing); !o) {
        if (json)
            CliReporter::emitLine({{"event", "result"},
                                   {"ending", "failed"},
                                   {"step", o.step},
                                   {"reason", o.reason}});
        failed(o);
        return cli::Failed;
    }
    if (json) {
        QVariantList images;
        for (const loopbackmenu::KeptImage &i : std::as_const(listing.images))
            images << QVariantMap{{"name", i.title},
                                  {"file", i.file},
                                  {"bytes", i.bytes},
                                  {"family", imagefamily::familyName(i.family)}};
        QVariantMap e{{"event", "images"}, {"node", node}, {"images", images}};
        // Left out when the stick cannot tell.
        if (listing.freeBytes >= 0)
            e[QStringLiteral("freeBytes")] = listing.freeBytes;
        CliReporter::emitLine(e);
        return cli::Done;
    }
    QString text;
    (void)keptcommands::listImages({}, node, &text);
    std::fputs(text.toLocal8Bit().constData(), stdout);
    return cli::Done;
}

int remove(const QString &name, const QString &node, CliReporter &reporter)
{
    keptcommands::Listing listing;
    QString file;
    Outcome o = keptcommands::readImages(node, &listing);
    if (o)
        o = keptcommands::findImage(listing.images, name, &file);
    if (!o) {
        reporter.finished(engine::Ending::Failed, o, tr("Nothing was removed."));
        return cli::Failed;
    }
    QString title;
    for (const loopbackmenu::KeptImage &i : std::as_const(listing.images))
        if (i.file == file)
            title = i.title;
    engine::Question q;
    q.key = QStringLiteral("remove-image");
    q.title = tr("Remove the kept image %1?").arg(file);
    q.text = tr("\"%1\" (%2) and its menu entries are removed from %3; nothing else on the "
                "stick is changed.")
                 .arg(title, file, node);
    if (!reporter.ask(q)) {
        reporter.finished(engine::Ending::Stopped, Outcome::success(), tr("Nothing was removed."));
        return cli::Stopped;
    }
    // The tools as the window's Remove finds them.
    engine::Engine w;
    w.tools = engine::locateTools();
    o = keptcommands::removeImage(keepinstall::tools(w), node, file);
    if (!o) {
        reporter.finished(engine::Ending::Failed, o, tr("The kept image was not removed."));
        return cli::Failed;
    }
    reporter.finished(engine::Ending::Done, Outcome::success(),
                      tr("%1 was removed from %2.").arg(file, node));
    return cli::Done;
}

} // namespace clikept
