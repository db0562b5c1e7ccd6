#pragma once

#include "install/persistence.h"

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
    using Offer = persistence::Offer;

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
