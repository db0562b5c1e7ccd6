#pragma once

#include <QDialog>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QSpinBox;

// Asks whether the live system on the stick should keep its changes, and in
// how large a file. "No" is the default button; Escape means No.
class PersistDialog : public QDialog
{
    Q_OBJECT
public:
    struct Offer {
        qint64 leastMiB = 0;
        qint64 mostMiB = 0;
        qint64 suggestedMiB = 0;
        // The stick holds the file already: it is used as it is, no size asked.
        bool existing = false;
        qint64 existingMiB = 0;
        // The live system keeps changes only on a partition of their own:
        // the stick's own (partition, used as it is), or, when it has none,
        // one made by preparing the stick anew, which erases it (the sizes
        // are then the partition's).
        QString partition;
        bool needsPartition = false;
        // A file at the name that the live system could not use: what it
        // holds, in words. The answer is then whether to replace it.
        QString unusable;
        QString file;
    };

    explicit PersistDialog(const Offer &offer, QWidget *parent = nullptr);

    QString text() const;
    QSpinBox *sizeBox() const { return size_; } // in MiB; hidden for an existing file
    QPushButton *keepButton() const { return keep_; }
    QPushButton *noButton() const { return no_; }

    // Shows the dialog modally (or hands it to the answerer a test set):
    // the size chosen in MiB on "Keep changes", nothing on "No".
    static std::optional<qint64> ask(const Offer &offer, QWidget *parent);

    // Replaces how the dialog is answered: the answerer gets the built dialog
    // and returns its result. An empty answerer restores exec().
    using Answerer = std::function<int(PersistDialog &)>;
    static void setAnswerer(Answerer answerer);

private:
    QLabel *label_ = nullptr;
    QSpinBox *size_ = nullptr;
    QPushButton *keep_ = nullptr;
    QPushButton *no_ = nullptr;
};
