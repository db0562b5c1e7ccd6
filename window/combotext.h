#pragma once

#include <QComboBox>
#include <QCoreApplication>
#include <QString>

#include <initializer_list>

// Combo-box items are found by their exact text (case-sensitive), never by
// fixed positions. Returns -1 when no item has that text.
inline int indexOfText(const QComboBox *box, const QString &text)
{
    for (int i = 0; i < box->count(); ++i) {
        if (box->itemText(i) == text)
            return i;
    }
    return -1;
}

// Makes the item with exactly that text current; does nothing when there is none.
inline void selectText(QComboBox *box, const QString &text)
{
    const int index = indexOfText(box, text);
    if (index >= 0)
        box->setCurrentIndex(index);
}

// The key of the chosen version: an item found on a server carries its key
// as its data; a built-in one is its own text.
inline QString currentVersionKey(const QComboBox *box)
{
    const QString key = box->currentData().toString();
    return key.isEmpty() ? box->currentText() : key;
}

// A fixed item of the form ("USB Drive", "ISO", …) as the form shows it,
// translated or not.
inline QString formText(const char *source)
{
    return QCoreApplication::translate("ostrakinui", source);
}

// The untranslated key of the current item among the form's fixed items:
// what the program compares, whatever language the item is shown in. An
// item that is none of them gives its own text.
inline QString currentKey(const QComboBox *box, std::initializer_list<const char *> keys)
{
    const QString shown = box->currentText();
    for (const char *key : keys) {
        if (shown == formText(key))
            return QString::fromLatin1(key);
    }
    return shown;
}
