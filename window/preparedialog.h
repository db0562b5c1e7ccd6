#pragma once

#include "install/prepare.h"

#include <QDialog>
#include <functional>
#include <optional>

class QLabel;
class QSpinBox;
class QPushButton;

// Asks before a stick is erased: it names the disk (node, model, size) and
// every partition with its file system and label, says that everything on
// it will be erased, and prepares only on "Erase and prepare". Cancel is the
// default button; Escape cancels.
class PrepareDialog : public QDialog
{
    Q_OBJECT
public:
    // roomMiB, when given: the size offered for a partition that keeps a
    // live system's changes, which the user can change.
    explicit PrepareDialog(const prepare::Facts &facts, QWidget *parent = nullptr,
                           std::optional<qint64> roomMiB = std::nullopt);

    QString text() const;
    QPushButton *eraseButton() const { return erase_; }
    QPushButton *cancelButton() const { return cancel_; }

    // The dialog's text for facts.
    static QString describe(const prepare::Facts &facts, bool withRoom = false);

    // The disk's model name, or a note that it has none.
    static QString modelText(const prepare::Facts &facts);

    // "It holds:" and one line per partition (node, file system, label,
    // mount point), or a note that the disk has no partitions. Every dialog
    // that asks before erasing a disk lists its partitions this way.
    static QString partitionLines(const prepare::Facts &facts);

    // Shows the dialog modally (or hands it to the answerer a test set) and
    // returns true when the user chose to erase.
    // roomBytes, when given, holds the size of a partition for a live
    // system's changes to make beside the FAT partition; the dialog shows
    // it, and the size the user chose is put back.
    static bool ask(const prepare::Facts &facts, QWidget *parent, qint64 *roomBytes = nullptr);
    QSpinBox *roomBox() const { return room_; } // in MiB; null without room

    // Replaces how the dialog is answered: the answerer gets the built dialog
    // and returns its result. An empty answerer restores exec().
    using Answerer = std::function<int(PrepareDialog &)>;
    static void setAnswerer(Answerer answerer);

private:
    QLabel *label_ = nullptr;
    QPushButton *erase_ = nullptr;
    QPushButton *cancel_ = nullptr;
    QSpinBox *room_ = nullptr;
};
