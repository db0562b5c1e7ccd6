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
    if (offer.existing)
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
    if (offer.existing) {
        size_->hide();
        form->labelForField(size_)->hide();
    }

    auto *buttons = new QDialogButtonBox(this);
    keep_ = buttons->addButton(tr("Keep changes"), QDialogButtonBox::AcceptRole);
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
    return offer.existing ? offer.existingMiB : qint64(dialog.size_->value());
}

void PersistDialog::setAnswerer(Answerer answerer)
{
    currentAnswerer() = std::move(answerer);
}

std::optional<qint64> ostrakin::askKeepChanges(const persistence::Offer &offer)
{
    // A run told elsewhere (the command line) asks its reporter, with No
    // as the default.
    if (!toldInWindow()) {
        engine::Question q;
        q.key = QStringLiteral("keep-changes");
        q.title = QObject::tr("Keep the live system's changes?");
        q.text = QObject::tr("The live system can keep its changes in a file of %1 MiB on the "
                             "stick.")
                     .arg(offer.existing ? offer.existingMiB : offer.suggestedMiB);
        if (!report.ask(q))
            return std::nullopt;
        return offer.existing ? offer.existingMiB : offer.suggestedMiB;
    }
    return PersistDialog::ask(offer, this);
}
