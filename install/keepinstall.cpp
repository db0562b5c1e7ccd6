#include "install/keepinstall.h"

#include "install/fileops.h"
#include "install/targetchecks.h"
#include "system/locate.h"
#include "window/combotext.h"
#include "window/ostrakin.h"

#include <QElapsedTimer>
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

bool chosen(ostrakin &w)
{
    return w.ui().radioFloppy->isChecked() &&
           currentKey(w.ui().diskimagetypeselect, {"ISO", "Floppy", "Whole stick", typeKey}) ==
               QLatin1String(typeKey);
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

keptimages::Tools tools(ostrakin &w)
{
    keptimages::Tools t = keptimages::systemTools();
    if (!grubMkimageOverride.isEmpty())
        t.grubMkimage = grubMkimageOverride;
    if (!grubPcDirOverride.isEmpty())
        t.grubPcDir = grubPcDirOverride;
    t.sevenZip = w.sevenzipCommand;
    t.blkid = locate::whereisPath(QStringLiteral("blkid"));
    if (t.blkid == QLatin1String("ERROR"))
        t.blkid.clear();
    t.sbverify = w.sbverifyCommand;
    t.chain = w.chainFiles;
    return t;
}

Outcome fill(ostrakin &w)
{
    writtenFiles.clear();
    if (w.targetKind != QLatin1String("USB Drive"))
        return Outcome::failure(QObject::tr("Choosing the target"),
                                QObject::tr("An image is kept whole only on a USB drive. "
                                            "Nothing has been written."));
    if (Outcome o = targetchecks::usbStillMounted(w); !o)
        return o;
    const QString iso = w.ui().FloppyPath->text();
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

    QProgressBar *bar = w.ui().tprogress;
    bar->setRange(0, 100);
    bar->setValue(0);
    QElapsedTimer clock;
    clock.start();
    QTimer tick;
    tick.setInterval(100);
    QObject::connect(&tick, &QTimer::timeout, bar, [&] {
        if (bytes <= 0)
            return;
        bar->setValue(int(copied.load() * 100 / bytes));
        const QString speed = keptimages::speedText(copied.load(), bytes, clock.elapsed());
        bar->setFormat(speed.isEmpty() ? QStringLiteral("%p%")
                                       : QStringLiteral("%p% (") + speed + u')');
    });
    tick.start();
    loopbackmenu::KeptImage kept;
    const Outcome o = fileops::offGuiThread([&] { return keptimages::add(s, iso, probed, &kept); });
    tick.stop();
    bar->setFormat(QStringLiteral("%p%"));
    if (!o)
        return o;
    bar->setValue(100);
    notes << keptimages::secureBootNote(keptimages::readList(w.targetRoot));
    notes.removeAll(QString());
    for (const QString &n : std::as_const(notes))
        w.afterBootNote += u'\n' + n;
    return Outcome::success();
}

} // namespace keepinstall
