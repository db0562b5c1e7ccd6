#include "window/keptimageslist.h"

#include "install/fileops.h"
#include "install/keepinstall.h"
#include "install/keptcommands.h"
#include "install/keptimages.h"
#include "system/messages.h"
#include "window/combotext.h"
#include "window/ostrakin.h"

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
    if (mounted.isEmpty() || mounted == QLatin1String("NOT MOUNTED"))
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
    const keptimages::Tools tools = keepinstall::tools(w);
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

void attach(ostrakin &w)
{
    Ui::ostrakinui &ui = w.ui();
    auto *button = new QPushButton(QObject::tr("Kept images…"), ui.driveselect->parentWidget());
    button->setObjectName(QStringLiteral("keptImagesButton"));
    const QRect drive = ui.driveselect->geometry();
    button->setGeometry(drive.right() + 6, drive.top(), 110, drive.height());
    button->hide();
    const auto follow = [&w, button] { button->setVisible(keepinstall::chosen(w)); };
    QObject::connect(ui.diskimagetypeselect, &QComboBox::currentIndexChanged, button, follow);
    QObject::connect(ui.radioFloppy, &QRadioButton::toggled, button, follow);
    QObject::connect(button, &QPushButton::clicked, &w, [&w] { open(w); });
}

void setAnswerer(int (*answer)(QDialog &))
{
    answerer = answer;
}

} // namespace keptimageslist
