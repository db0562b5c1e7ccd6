#include "window/ostrakin.h"

#include "catalogue/feeds.h"
#include "window/combotext.h"

// Shows the versions and the description of the chosen catalogue entry, and
// makes the catalogue the selected source.
void ostrakin::on_distroselect_currentIndexChanged(int distroselectIndex)
{
    dverselect->clear();
    const QStringList entry =
        distroselect->itemData(distroselectIndex, Qt::UserRole).toStringList();
    if (entry.size() > 2)
        dverselect->addItems(entry.mid(2));
    selectText(dverselect, entry.value(0));
    // A release found on the server that is newer than the built-in ones
    // is preselected in their place.
    const int found = addFoundVersions(distroselect->itemText(distroselectIndex));
    if (found >= 0)
        dverselect->setCurrentIndex(found);
    intromessage->setText(entry.value(1));
    radioDistro->setChecked(true);
}

int ostrakin::addFoundVersions(const QString &distro)
{
    int preselect = -1;
    for (const feeds::Offer &offer : feeds::offers(distro)) {
        int index = dverselect->findData(offer.version);
        if (index < 0) {
            dverselect->addItem(offer.shown, offer.version);
            index = dverselect->count() - 1;
        }
        if (offer.isDefault)
            preselect = index;
    }
    return preselect;
}
