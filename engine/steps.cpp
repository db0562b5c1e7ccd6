#include "engine/steps.h"

#include "catalogue/recipes.h"

#include <QCoreApplication>

namespace engine
{

bool Run::writesWholeImage() const
{
    if (source.kind == Source::Kind::WholeImage)
        return true;
    if (source.kind != Source::Kind::Catalogue)
        return false;
    const recipes::Plan plan = recipes::plan(source.distro, recipes::readMarkers(source.version));
    return plan.found && plan.kind == recipes::Kind::WholeImage;
}

QList<Step> stepsFor(const Run &run)
{
    QList<Step> steps;
    if (run.source.kind == Source::Kind::Catalogue)
        steps << Step::Downloading;
    if (run.writesWholeImage())
        return steps << Step::Writing << Step::Checking;
    steps << Step::CopyingFiles << Step::InstallingBootLoader;
    if (run.toStick())
        steps << Step::CheckingStick;
    return steps;
}

QString stepName(Step step)
{
    switch (step) {
    case Step::Downloading:
        return QCoreApplication::translate("engine", "Downloading");
    case Step::CopyingFiles:
        return QCoreApplication::translate("engine", "Copying files");
    case Step::InstallingBootLoader:
        return QCoreApplication::translate("engine", "Installing the boot loader");
    case Step::CheckingStick:
        return QCoreApplication::translate("engine", "Checking the stick");
    case Step::Writing:
        return QCoreApplication::translate("engine", "Writing");
    case Step::Checking:
        return QCoreApplication::translate("engine", "Checking");
    }
    return {};
}

QString stepKey(Step step)
{
    switch (step) {
    case Step::Downloading:
        return QStringLiteral("download");
    case Step::CopyingFiles:
        return QStringLiteral("copy");
    case Step::InstallingBootLoader:
        return QStringLiteral("bootloader");
    case Step::CheckingStick:
        return QStringLiteral("stickcheck");
    case Step::Writing:
        return QStringLiteral("write");
    case Step::Checking:
        return QStringLiteral("check");
    }
    return {};
}

} // namespace engine
