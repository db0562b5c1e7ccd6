#include "window/ostrakin.h"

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
    intromessage->setText(entry.value(1));
    radioDistro->setChecked(true);
}
