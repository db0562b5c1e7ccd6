#include "window/writeimagedialog.h"

#include "system/sticks.h"
#include "window/preparedialog.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
WriteImageDialog::Answerer &currentAnswerer()
{
    static WriteImageDialog::Answerer answerer;
    return answerer;
}
} // namespace

WriteImageDialog::WriteImageDialog(const prepare::Facts &stick, const QString &image,
                                   const imagesource::Facts &facts, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Write the image over %1?").arg(stick.disk.node));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    label_ = new QLabel(describe(stick, image, facts), this);
    label_->setTextFormat(Qt::PlainText);
    label_->setWordWrap(true);
    layout->addWidget(label_);
    auto *buttons = new QDialogButtonBox(this);
    write_ = buttons->addButton(tr("Erase and write"), QDialogButtonBox::DestructiveRole);
    cancel_ = buttons->addButton(QDialogButtonBox::Cancel);
    write_->setAutoDefault(false);
    cancel_->setDefault(true);
    cancel_->setFocus();
    connect(write_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QString WriteImageDialog::text() const
{
    return label_->text();
}

QString WriteImageDialog::describe(const prepare::Facts &stick, const QString &image,
                                   const imagesource::Facts &facts)
{
    const QString model = PrepareDialog::modelText(stick);
    const QString size = facts.imageBytes >= 0 ? sticks::sizeText(facts.imageBytes)
                                               : tr("size known once decompressed");
    QString text = tr("The image %1 (%2, %3) is to be written as it is over the whole of %4 "
                      "(%5, %6).")
                       .arg(QFileInfo(image).fileName(), imagesource::formatName(facts.format),
                            size, stick.disk.node, model, sticks::sizeText(stick.disk.bytes));
    text += QLatin1String("\n\n");
    text += PrepareDialog::partitionLines(stick);
    text += QLatin1String("\n\n");
    text += tr("Everything on %1 will be erased.").arg(stick.disk.node);
    return text;
}

bool WriteImageDialog::ask(const prepare::Facts &stick, const QString &image,
                           const imagesource::Facts &facts, QWidget *parent)
{
    WriteImageDialog dialog(stick, image, facts, parent);
    const int result = currentAnswerer() ? currentAnswerer()(dialog) : dialog.exec();
    return result == QDialog::Accepted;
}

void WriteImageDialog::setAnswerer(Answerer answerer)
{
    currentAnswerer() = std::move(answerer);
}
