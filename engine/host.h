#pragma once

// What the window lends a run it shows: its pages and its dialogs. A run
// with no host (the command line) asks its reporter instead, and a run
// that would need the window for a step leaves that step out and says so.

#include "system/outcome.h"

#include <QtGlobal>
#include <optional>

class QString;
namespace persistence
{
struct Offer;
}
namespace prepare
{
struct Facts;
}
namespace imagesource
{
struct Facts;
}

namespace engine
{

class Reporter;

class Host
{
public:
    virtual ~Host() = default;
    // The reporter is the host's own pages.
    virtual bool shows(const Reporter *reporter) const = 0;
    // The run is under way: its progress is shown from here on.
    virtual void showProgress() = 0;
    // A run that returned before it changed anything (a refusal, a no):
    // back to the choices.
    virtual void showChoices() = 0;
    // A stick install that worked can be ejected from the finish page.
    virtual void offerEject(bool offered) = 0;
    // The failure, told in a message as well as on the finish page.
    virtual void tellFailure(const Outcome &failed) = 0;
    // Whether the live system keeps its changes, and in how many MiB.
    virtual std::optional<qint64> askKeepChanges(const persistence::Offer &offer) = 0;
    // The user's word before an image goes over a whole stick.
    virtual bool askToWrite(const prepare::Facts &stick, const QString &image,
                            const imagesource::Facts &facts) = 0;
    // An install that stopped before its first write because its live
    // system keeps changes only on a partition of their own: the stick is
    // prepared with that room, and the install starts again.
    virtual void prepareWithRoomAndRestart(qint64 roomForChanges) = 0;
    // Closing was asked while an image was written; the host closes once
    // the write has ended, after closeNow().
    virtual bool closeAsked() const = 0;
    virtual void closeNow() = 0;
};

} // namespace engine
