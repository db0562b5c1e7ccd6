#pragma once

#include "install/imagesource.h"
#include "install/prepare.h"

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;

// Asks before an image is written over a whole stick: it names the disk
// (node, model, size), every partition with its file system and label, the
// image, and says that everything on the disk will be erased. Cancel is the
// default button; Escape cancels.
class WriteImageDialog : public QDialog
{
    Q_OBJECT
public:
    WriteImageDialog(const prepare::Facts &stick, const QString &image,
                     const imagesource::Facts &facts, QWidget *parent = nullptr);

    QString text() const;
    QPushButton *writeButton() const { return write_; }
    QPushButton *cancelButton() const { return cancel_; }

    static QString describe(const prepare::Facts &stick, const QString &image,
                            const imagesource::Facts &facts);

    // Shows the dialog modally (or hands it to the answerer a test set) and
    // returns true when the user chose to write.
    static bool ask(const prepare::Facts &stick, const QString &image,
                    const imagesource::Facts &facts, QWidget *parent);

    using Answerer = std::function<int(WriteImageDialog &)>;
    // An empty answerer restores exec().
    static void setAnswerer(Answerer answerer);

private:
    QLabel *label_ = nullptr;
    QPushButton *write_ = nullptr;
    QPushButton *cancel_ = nullptr;
};
