#include "window/persistdialog.h"

#include "window/ostrakin.h"
#include "window/progresspage.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace
{
PersistDialog::Answerer &currentAnswerer()
{
    static PersistDialog::Answerer answerer;
    return answerer;
}
} // namespace

PersistDialog::PersistDialog(const Offer &offer, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(tr("Keep changes"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    QString text = tr("Keep changes made in the live system on this stick?");
    text += QLatin1String("\n\n");
    if (!offer.partition.isEmpty())
        text += tr("The stick has a partition for them, %1, labelled \"persistence\" "
                   "(%2 MiB). It is used as it is; nothing on it is changed.")
                    .arg(offer.partition)
                    .arg(offer.existingMiB);
    else if (offer.needsPartition)
        text += tr("This live system keeps its changes only on a partition of their own, "
                   "which this stick does not have. Making one erases the stick: everything "
                   "on it will be lost. Ostrakin then stops this install, prepares the stick "
                   "with a FAT32 partition for the boot files and a partition of the size "
                   "chosen here for the changes, and starts the install again.");
    else if (!offer.unusable.isEmpty())
        text += tr("The stick already holds the file %1 where the live system looks for its "
                   "changes, but %2. Replace it with a new file of the size chosen here? What it "
                   "holds is lost. With No, the live system does not keep its changes.")
                    .arg(offer.file, offer.unusable);
    else if (offer.existing)
        text += tr("The stick already holds a file with the changes of an earlier live "
                   "session (%1 MiB). It is kept as it is and used again.")
                    .arg(offer.existingMiB);
    else
        text += tr("Files, settings and installed programs are then kept for the next start, "
                   "in a file on the stick of the size chosen here.");
    label_ = new QLabel(text, this);
    label_->setTextFormat(Qt::PlainText);
    label_->setWordWrap(true);
    layout->addWidget(label_);

    size_ = new QSpinBox(this);
    size_->setRange(int(offer.leastMiB), int(offer.mostMiB));
    size_->setValue(int(offer.suggestedMiB));
    size_->setSingleStep(256);
    size_->setSuffix(tr(" MiB"));
    auto *form = new QFormLayout;
    form->addRow(tr("Space for changes:"), size_);
    layout->addLayout(form);
    if (offer.existing || !offer.partition.isEmpty()) {
        size_->hide();
        form->labelForField(size_)->hide();
    }

    auto *buttons = new QDialogButtonBox(this);
    const QString keepText = offer.needsPartition ? tr("Erase and prepare with room for changes")
                             : offer.unusable.isEmpty() ? tr("Keep changes")
                                                        : tr("Replace it");
    keep_ = buttons->addButton(keepText, offer.needsPartition ? QDialogButtonBox::DestructiveRole
                                                              : QDialogButtonBox::AcceptRole);
    no_ = buttons->addButton(tr("No"), QDialogButtonBox::RejectRole);
    keep_->setAutoDefault(false);
    no_->setDefault(true);
    no_->setFocus();
    connect(keep_, &QPushButton::clicked, this, &QDialog::accept);
    connect(no_, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QString PersistDialog::text() const
{
    return label_->text();
}

std::optional<qint64> PersistDialog::ask(const Offer &offer, QWidget *parent)
{
    PersistDialog dialog(offer, parent);
    const int result = currentAnswerer() ? currentAnswerer()(dialog) : dialog.exec();
    if (result != QDialog::Accepted)
        return std::nullopt;
    return offer.existing || !offer.partition.isEmpty() ? offer.existingMiB
                                                        : qint64(dialog.size_->value());
}

void PersistDialog::setAnswerer(Answerer answerer)
{
    currentAnswerer() = std::move(answerer);
}

std::optional<qint64> ostrakin::askKeepChanges(const persistence::Offer &offer)
{
    return PersistDialog::ask(offer, this);
}
