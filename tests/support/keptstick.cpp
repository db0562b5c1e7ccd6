#include "support/keptstick.h"

#include "install/keepinstall.h"
#include "support/grub2tools.h"
#include "window/combotext.h"
#include "window/ostrakin.h"

#include <QFileInfo>
#include <QProcess>
#include <QTimer>

namespace keptstick
{

QString cachedImage(const QString &script, QString *error)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral(OSTRAKIN_TEST_SCRIPTS "/") + script, {});
    if (!p.waitForFinished(40 * 60 * 1000) || p.exitCode() != 0) {
        *error = script + QStringLiteral(" failed");
        return {};
    }
    const QString iso = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
    if (!QFileInfo(iso).isFile())
        *error = QStringLiteral("no image at \"%1\"").arg(iso);
    return iso;
}

void useTestGrub()
{
    const QString root = grub2tools::root();
    keepinstall::setGrubFiles(root + QStringLiteral("/usr/bin/grub-mkimage"),
                              root + QStringLiteral("/usr/lib/grub/i386-pc"));
}

keptimages::Tools tools()
{
    keptimages::Tools t = keptimages::systemTools();
    const QString root = grub2tools::root();
    t.grubMkimage = root + QStringLiteral("/usr/bin/grub-mkimage");
    t.grubPcDir = root + QStringLiteral("/usr/lib/grub/i386-pc");
    t.sevenZip = QStringLiteral("/usr/bin/7z");
    t.blkid = QStringLiteral("/usr/sbin/blkid");
    return t;
}

QString uuidOf(const QString &node)
{
    QProcess p;
    p.start(QStringLiteral("blkid"), {QStringLiteral("-o"), QStringLiteral("value"),
                                      QStringLiteral("-s"), QStringLiteral("UUID"), node});
    p.waitForFinished(30000);
    return QString::fromLatin1(p.readAllStandardOutput()).trimmed();
}

InstallRun keep(const QString &node, const QString &iso,
                const std::function<void(ostrakin &)> &during)
{
    WindowHarness h;
    ostrakin w;
    waitUntilReady(w);
    chooseStick(w, node);
    chooseIso(w, iso);
    selectText(w.ui().diskimagetypeselect, formText(keepinstall::typeKey));
    QTimer tick;
    if (during) {
        tick.setInterval(20);
        QObject::connect(&tick, &QTimer::timeout, [&] { during(w); });
        tick.start();
    }
    w.runinst();
    tick.stop();
    return installOutcome(h, w);
}

} // namespace keptstick
