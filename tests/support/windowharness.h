#pragma once

// Keeps the window's modal parts out of the way of a test: messages are
// recorded instead of shown, file dialogs answer with a prepared path, the
// "Keep changes" dialog answers No, and a passing OK records that an install
// would start instead of starting it.

#include "system/messages.h"
#include "window/filechooser.h"
#include "window/startchecks.h"

#include <QList>
#include <QString>

class ostrakin;

class WindowHarness
{
public:
    WindowHarness();
    ~WindowHarness();
    WindowHarness(const WindowHarness &) = delete;
    WindowHarness &operator=(const WindowHarness &) = delete;

    QList<messages::Message> shown; // every message, in order
    QString nextFile;               // what the next file dialog returns ("" = cancelled)
    int dialogs = 0;                // file dialogs opened
    int installsStarted = 0;        // OK presses that passed every check
    int persistAsked = 0;           // "Keep changes" dialogs, answered No

    // Titles of the shown messages, in order.
    QStringList titles() const;
};

// Runs the event loop until the window's tool look-ups and drive list have
// arrived (true), or gives up after a minute (false).
bool waitUntilReady(ostrakin &window);
