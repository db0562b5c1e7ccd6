#pragma once

#include "install/prepare.h"

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;

// Asks before a stick is erased: it names the disk (node, model, size) and
// every partition with its file system and label, says that everything on
// it will be erased, and prepares only on "Erase and prepare". Cancel is the
// default button; Escape cancels.
class PrepareDialog : public QDialog
{
    Q_OBJECT
public:
    explicit PrepareDialog(const prepare::Facts &facts, QWidget *parent = nullptr);

    QString text() const;
    QPushButton *eraseButton() const { return erase_; }
    QPushButton *cancelButton() const { return cancel_; }

    // The dialog's text for facts.
    static QString describe(const prepare::Facts &facts);

    // The disk's model name, or a note that it has none.
    static QString modelText(const prepare::Facts &facts);

    // "It holds:" and one line per partition (node, file system, label,
    // mount point), or a note that the disk has no partitions. Every dialog
    // that asks before erasing a disk lists its partitions this way.
    static QString partitionLines(const prepare::Facts &facts);

    // Shows the dialog modally (or hands it to the answerer a test set) and
    // returns true when the user chose to erase.
    static bool ask(const prepare::Facts &facts, QWidget *parent);

    // Replaces how the dialog is answered: the answerer gets the built dialog
    // and returns its result. An empty answerer restores exec().
    using Answerer = std::function<int(PrepareDialog &)>;
    static void setAnswerer(Answerer answerer);

private:
    QLabel *label_ = nullptr;
    QPushButton *erase_ = nullptr;
    QPushButton *cancel_ = nullptr;
};
