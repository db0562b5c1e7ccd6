#include "window/preparedialog.h"

#include "install/persistpartition.h"
#include "system/sticks.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace
{
PrepareDialog::Answerer &currentAnswerer()
{
    static PrepareDialog::Answerer answerer;
    return answerer;
}
} // namespace

PrepareDialog::PrepareDialog(const prepare::Facts &facts, QWidget *parent,
                             std::optional<qint64> roomMiB)
    : QDialog(parent)
{
    setWindowTitle(tr("Erase and prepare %1?").arg(facts.disk.node));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    label_ = new QLabel(describe(facts, bool(roomMiB)), this);
    label_->setTextFormat(Qt::PlainText);
    label_->setWordWrap(true);
    layout->addWidget(label_);
    if (roomMiB) {
        const auto limits = persistpartition::sizeLimits(facts.disk.bytes, 0);
        auto *note = new QLabel(
            tr("Besides the FAT32 partition for the boot files, the stick gets a partition "
               "labelled \"persistence\" that keeps the changes made in the live system, of "
               "the size chosen here, at the end of the disk."),
            this);
        note->setWordWrap(true);
        layout->addWidget(note);
        room_ = new QSpinBox(this);
        room_->setRange(int(limits ? limits->least : *roomMiB),
                        int(limits ? limits->most : *roomMiB));
        room_->setValue(int(*roomMiB));
        room_->setSingleStep(256);
        room_->setSuffix(tr(" MiB"));
        auto *form = new QFormLayout;
        form->addRow(tr("Space for changes:"), room_);
        layout->addLayout(form);
    }
    auto *buttons = new QDialogButtonBox(this);
    erase_ = buttons->addButton(tr("Erase and prepare"), QDialogButtonBox::DestructiveRole);
    cancel_ = buttons->addButton(QDialogButtonBox::Cancel);
    erase_->setAutoDefault(false);
    cancel_->setDefault(true);
    cancel_->setFocus();
    connect(erase_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QString PrepareDialog::text() const
{
    return label_->text();
}

QString PrepareDialog::modelText(const prepare::Facts &facts)
{
    return facts.disk.model.isEmpty() ? tr("no model name") : facts.disk.model;
}

QString PrepareDialog::partitionLines(const prepare::Facts &facts)
{
    if (facts.partitions.isEmpty())
        return tr("It has no partitions.");
    QString text = tr("It holds:");
    for (const prepare::Partition &p : facts.partitions) {
        const QString fs = p.fsType.isEmpty() ? tr("unknown file system") : p.fsType;
        QString line = p.label.isEmpty() ? tr("%1: %2, no label").arg(p.node, fs)
                                         : tr("%1: %2, label \"%3\"").arg(p.node, fs, p.label);
        if (!p.mountPoint.isEmpty())
            line += tr(", mounted at %1").arg(p.mountPoint);
        text += QLatin1String("\n  ") + line;
    }
    return text;
}

QString PrepareDialog::describe(const prepare::Facts &facts, bool withRoom)
{
    const QString model = modelText(facts);
    QString text = tr("%1 (%2, %3) holds no FAT file system that Ostrakin can use.")
                       .arg(facts.disk.node, model, sticks::sizeText(facts.disk.bytes));
    text += QLatin1String("\n\n");
    text += partitionLines(facts);
    text += QLatin1String("\n\n");
    if (withRoom)
        text += tr("Preparing erases everything on this disk: every partition and every file "
                   "on it will be lost. It then gets a FAT32 partition for the boot files and "
                   "a partition for the live system's changes.");
    else
        text += tr("Preparing erases everything on this disk: every partition and every file "
                   "on it will be lost. It then gets one FAT32 partition that fills the whole "
                   "disk.");
    return text;
}

bool PrepareDialog::ask(const prepare::Facts &facts, QWidget *parent, qint64 *roomBytes)
{
    PrepareDialog dialog(facts, parent,
                         roomBytes ? std::optional<qint64>(*roomBytes / persistpartition::mib)
                                   : std::nullopt);
    const int result = currentAnswerer() ? currentAnswerer()(dialog) : dialog.exec();
    if (result != QDialog::Accepted)
        return false;
    if (roomBytes && dialog.room_)
        *roomBytes = qint64(dialog.room_->value()) * persistpartition::mib;
    return true;
}

void PrepareDialog::setAnswerer(Answerer answerer)
{
    currentAnswerer() = std::move(answerer);
}
