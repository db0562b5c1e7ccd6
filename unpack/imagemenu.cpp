#include "unpack/imagemenu.h"

#include <QFileInfo>

namespace unpack
{

ImageMenu imageMenu(const QList<syslinuxconf::Entry> &entries, const syslinuxconf::Entry &ours,
                    const QSet<QString> &onStick,
                    const std::function<QString(const QString &)> &fitOptions)
{
    ImageMenu menu;
    menu.ownTitle = ours.title;
    auto present = [&](const QString &member) {
        return !member.isEmpty() && onStick.contains(member);
    };
    bool sawOurs = !ours.found;
    for (const syslinuxconf::Entry &e : entries) {
        // Listed once, as ours.
        if (!sawOurs && e.kernel == ours.kernel && e.initrds == ours.initrds &&
            e.options == ours.options) {
            sawOurs = true;
            continue;
        }
        if (!present(e.kernel) ||
            QFileInfo(e.kernel).fileName().contains(QLatin1String("memtest"), Qt::CaseInsensitive))
            continue;
        syslinuxcfg::MenuEntry m;
        m.title = e.title.isEmpty() ? e.label : e.title;
        m.kernel = u'/' + e.kernel;
        bool allThere = true;
        for (const QString &i : e.initrds) {
            allThere = allThere && present(i);
            m.initrds << u'/' + i;
        }
        if (!allThere)
            continue;
        m.options = fitOptions(e.options);
        if (syslinuxcfg::fits(m))
            menu.entries << m;
        else
            menu.leftOut << e.label;
    }
    return menu;
}

} // namespace unpack
