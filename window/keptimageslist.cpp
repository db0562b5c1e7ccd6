#include "window/keptimageslist.h"

#include "install/fileops.h"
#include "install/keepinstall.h"
#include "install/keptcommands.h"
#include "install/keptimages.h"
#include "system/messages.h"
#include "window/combotext.h"
#include "window/ostrakin.h"

#include <QBoxLayout>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace keptimageslist
{

namespace
{

int (*answerer)(QDialog &) = nullptr;

// The stick's mount point with a trailing "/", or empty.
QString stickRoot(ostrakin &w, const QString &node)
{
    const QString mounted = w.locatemountpoint(node);
    if (mounted.isEmpty())
        return {};
    return mounted.endsWith(u'/') ? mounted : mounted + u'/';
}

void fill(QListWidget *list, QLabel *free, const QString &root, const QString &node)
{
    list->clear();
    for (const loopbackmenu::KeptImage &i : keptimages::readList(root)) {
        auto *item = new QListWidgetItem(
            QObject::tr("%1 (%2, %3)").arg(i.title, i.file, QLocale().formattedDataSize(i.bytes)),
            list);
        item->setData(Qt::UserRole, i.file);
    }
    const qint64 bytes = keptimages::freeBytes(root, node);
    free->setText(
        bytes < 0
            ? QObject::tr("Free space on the stick: unknown")
            : QObject::tr("Free space on the stick: %1").arg(QLocale().formattedDataSize(bytes)));
}

Outcome removeImage(ostrakin &w, const QString &node, const QString &file)
{
    const keptimages::Tools tools = keepinstall::tools(w.engine());
    return fileops::offGuiThread([&] { return keptcommands::removeImage(tools, node, file); });
}

void open(ostrakin &w)
{
    const QString node = w.ui().driveselect->currentText();
    const QString root = stickRoot(w, node);
    if (root.isEmpty()) {
        messages::warn(QObject::tr("Kept images"), QObject::tr("%1 is not mounted.").arg(node));
        return;
    }
    QDialog d(&w);
    d.setWindowTitle(QObject::tr("Images kept on %1").arg(node));
    auto *layout = new QVBoxLayout(&d);
    auto *list = new QListWidget(&d);
    list->setAccessibleName(QObject::tr("Kept images"));
    auto *free = new QLabel(&d);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, &d);
    QPushButton *remove = buttons->addButton(QObject::tr("Remove"), QDialogButtonBox::ActionRole);
    remove->setObjectName(QStringLiteral("removeKept"));
    layout->addWidget(list);
    layout->addWidget(free);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    QObject::connect(remove, &QPushButton::clicked, &d, [&] {
        const QListWidgetItem *item = list->currentItem();
        if (!item)
            return;
        if (const Outcome o = removeImage(w, node, item->data(Qt::UserRole).toString()); !o)
            messages::warn(QObject::tr("Removing a kept image"),
                           o.step + QStringLiteral("\n\n") + o.reason);
        fill(list, free, root, node);
    });
    fill(list, free, root, node);
    if (answerer)
        answerer(d);
    else
        d.exec();
}

} // namespace

namespace
{
// The box layout below layout that holds widget directly.
QBoxLayout *rowOf(QLayout *layout, QWidget *widget)
{
    if (!layout)
        return nullptr;
    auto *box = qobject_cast<QBoxLayout *>(layout);
    if (box && box->indexOf(widget) >= 0)
        return box;
    for (int i = 0; i < layout->count(); ++i) {
        if (QBoxLayout *found = rowOf(layout->itemAt(i)->layout(), widget))
            return found;
    }
    return nullptr;
}
} // namespace

void attach(ostrakin &w)
{
    Ui::ostrakinui &ui = w.ui();
    auto *button = new QPushButton(QObject::tr("Kept images…"), ui.driveselect->parentWidget());
    button->setObjectName(QStringLiteral("keptImagesButton"));
    // Beside the drive list, in the row that holds it.
    if (QBoxLayout *box = rowOf(ui.driveselect->parentWidget()->layout(), ui.driveselect))
        box->insertWidget(box->indexOf(ui.driveselect) + 1, button);
    button->hide();
    // Tab reaches it right after the drive list it belongs to.
    QWidget::setTabOrder(ui.driveselect, button);
    QWidget::setTabOrder(button, ui.okbutton);
    const auto follow = [&ui, button] {
        button->setVisible(ui.radioFloppy->isChecked() &&
                           currentKey(ui.diskimagetypeselect,
                                      {"ISO", "Floppy", "Whole stick", keepinstall::typeKey}) ==
                               QLatin1String(keepinstall::typeKey));
    };
    QObject::connect(ui.diskimagetypeselect, &QComboBox::currentIndexChanged, button, follow);
    QObject::connect(ui.radioFloppy, &QRadioButton::toggled, button, follow);
    QObject::connect(button, &QPushButton::clicked, &w, [&w] { open(w); });
}

void setAnswerer(int (*answer)(QDialog &))
{
    answerer = answer;
}

} // namespace keptimageslist
