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
namespace engine
{
class Engine;
}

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

// Chooses node as the USB drive to install onto. Loop devices are not USB
// drives, so the drive list is set by hand.
void chooseStick(ostrakin &window, const QString &node);

// Chooses node in the USB drive list as the window builds it: the type is
// switched away and back, so the list is read anew. False when node is not
// listed.
bool chooseListedStick(ostrakin &window, const QString &node);

// Waits until the drive list offers the whole disk (as it does when an image
// is written whole) and chooses it; false when it is not listed in a minute.
bool chooseWholeStickEntry(ostrakin &window, const QString &disk);

// Chooses the ISO image iso as what is installed.
void chooseIso(ostrakin &window, const QString &iso);

// Chooses a kernel and initrd, with console=ttyS0 as the options, or (kernel
// empty) the ISO image given as initrd.
void chooseBootFiles(ostrakin &window, const QString &kernel, const QString &initrd);

// Makes the engine's (or the window's) run a hard-disk install whose
// download folder ("scratch") and target ("target") are made below dir.
void useScratchTarget(engine::Engine &engine, const QString &dir);
void useScratchTarget(ostrakin &window, const QString &dir);

// How an install from the window ended.
struct InstallRun {
    QString failure; // the first message shown, empty after a good install
    QString page;    // the finish page's text
};

// Reads how the install just run in window ended: the first message shown,
// else a failure when no reboot is offered.
InstallRun installOutcome(const WindowHarness &harness, ostrakin &window);
