#pragma once

// The steps of a job, as the progress page and the command line list them.

#include "engine/run.h"

#include <QList>
#include <QString>

namespace engine
{

enum class Step {
    Downloading,
    CopyingFiles,
    InstallingBootLoader,
    CheckingStick,
    Writing,
    Checking,
};

// The steps the run goes through, in their order: a download only for a
// catalogue version, the stick's check only on a stick, and an image written
// whole is written and read back.
QList<Step> stepsFor(const Run &run);

// The step's name, translated.
QString stepName(Step step);

// A name that does not change with the language, for --json.
QString stepKey(Step step);

} // namespace engine
