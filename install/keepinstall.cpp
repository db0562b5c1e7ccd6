#include "install/keepinstall.h"

#include "engine/engine.h"
#include "install/fileops.h"
#include "install/targetchecks.h"
#include "system/locate.h"

#include <QFileInfo>
#include <QTimer>

namespace keepinstall
{

namespace
{

QStringList writtenFiles;
QString grubMkimageOverride;
QString grubPcDirOverride;

} // namespace

bool chosen(engine::Engine &w)
{
    return w.run.source.kind == engine::Source::Kind::Iso && w.run.source.keepWhole;
}

QStringList written()
{
    return writtenFiles;
}

void setGrubFiles(const QString &grubMkimage, const QString &grubPcDir)
{
    grubMkimageOverride = grubMkimage;
    grubPcDirOverride = grubPcDir;
}

keptimages::Tools tools(engine::Engine &w)
{
    keptimages::Tools t = keptimages::systemTools();
    if (!grubMkimageOverride.isEmpty())
        t.grubMkimage = grubMkimageOverride;
    if (!grubPcDirOverride.isEmpty())
        t.grubPcDir = grubPcDirOverride;
    t.sevenZip = w.sevenzipCommand;
    t.blkid = locate::whereisPath(QStringLiteral("blkid"));
    t.sbverify = w.sbverifyCommand;
    t.chain = w.chainFiles;
    return t;
}

namespace
{

Outcome checkThenKeep(engine::Engine &w, bool *refused)
{
    *refused = true;
    if (w.targetKind != QLatin1String("USB Drive"))
        return Outcome::failure(QObject::tr("Choosing the target"),
                                QObject::tr("An image is kept whole only on a USB drive. "
                                            "Nothing has been written."));
    if (Outcome o = targetchecks::usbStillMounted(w); !o)
        return o;
    const QString iso = w.run.source.file;
    const keptimages::Tools t = tools(w);

    // What cannot fit is refused before the image is even read.
    const qint64 bytes = QFileInfo(iso).size();
    if (Outcome o =
            keptimages::checkFits(bytes, keptimages::freeBytes(w.targetRoot, w.targetNode), true);
        !o)
        return o;
    keptimages::Probe probed;
    if (Outcome o = fileops::offGuiThread([&] {
            probed = keptimages::probe(t, iso, w.scratchDir, &w.cancelRequested);
            return probed.outcome;
        });
        !o)
        return o;

    // What follows writes to the stick: a failure from here on is not a check's.
    *refused = false;
    std::atomic<qint64> copied{0};
    keptimages::Setup s;
    s.tools = t;
    s.root = w.targetRoot;
    s.stickUuid = w.getuuid(w.targetNode);
    s.journal = &w.journal;
    s.copied = &copied;
    s.cancel = &w.cancelRequested;
    s.written = &writtenFiles;
    QStringList notes;
    s.notes = &notes;

    // The copy's bytes, speed and time left, as every long step tells them.
    w.report.begin(engine::Step::CopyingFiles);
    engine::Progress shown;
    shown.step = engine::Step::CopyingFiles;
    shown.detail = QObject::tr("Copying the image onto the stick, please wait...");
    shown.file = QFileInfo(iso).fileName();
    shown.bytes = 0;
    shown.total = bytes;
    w.report.progress(shown);
    QTimer tick;
    tick.setInterval(100);
    QObject::connect(&tick, &QTimer::timeout, &tick, [&] {
        shown.bytes = copied.load();
        w.report.progress(shown);
    });
    tick.start();
    loopbackmenu::KeptImage kept;
    const Outcome o = fileops::offGuiThread([&] { return keptimages::add(s, iso, probed, &kept); });
    tick.stop();
    w.report.progress({});
    if (!o)
        return o;
    notes << keptimages::secureBootNote(keptimages::readList(w.targetRoot));
    notes.removeAll(QString());
    for (const QString &n : std::as_const(notes))
        w.afterBootNote += u'\n' + n;
    return Outcome::success();
}

} // namespace

Outcome fill(engine::Engine &w, bool *refused)
{
    writtenFiles.clear();
    bool checkRefused = false;
    const Outcome o = checkThenKeep(w, &checkRefused);
    if (refused)
        *refused = !o && checkRefused && !w.cancelRequested;
    return o;
}

} // namespace keepinstall
