#include "app/cli.h"

#include "app/clikept.h"
#include "app/clireporter.h"
#include "app/listed.h"
#include "app/notoffered.h"
#include "app/startup.h"
#include "app/uninstall.h"
#include "catalogue/catalogue.h"
#include "engine/engine.h"
#include "engine/tools.h"
#include "install/prepare.h"
#include "install/settings.h"
#include "system/devices.h"
#include "system/diskidentity.h"
#include "system/diskuse.h"
#include "system/messages.h"
#include "system/runtimedeps.h"
#include "system/sticks.h"
#include "window/drivelist.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include <csignal>
#include <cstdio>

namespace cli
{

namespace
{
const QStringList commands{QStringLiteral("list"), QStringLiteral("install"),
                           QStringLiteral("write"), QStringLiteral("uninstall"),
                           QStringLiteral("remove-image")};

std::atomic<bool> *cancelFlag = nullptr;

extern "C" void stopRun(int)
{
    // The same as closing the window: the run stops and is taken back.
    if (cancelFlag)
        cancelFlag->store(true);
}

void say(const QString &text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

int usage(const QString &why)
{
    say(QCoreApplication::translate("cli", "ostrakin: %1 Try \"ostrakin --help\".").arg(why));
    return Usage;
}

int refuse(bool json, const QString &why)
{
    if (json)
        CliReporter::emitLine({{"event", "result"}, {"ending", "refused"}, {"reason", why}});
    say(why);
    return Refused;
}

int statusOf(engine::Ending e)
{
    switch (e) {
    case engine::Ending::Done:
        return Done;
    case engine::Ending::NotReady:
    case engine::Ending::Failed:
        return Failed;
    case engine::Ending::Refused:
        return Refused;
    case engine::Ending::Stopped:
        return Stopped;
    }
    return Failed;
}

// Message boxes have no window here: each is a line on standard error, and
// one that asks goes to the reporter's question.
void presentThrough(CliReporter &reporter, bool json)
{
    messages::setPresenter([&reporter, json](const messages::Message &m) {
        if (m.buttons == messages::Buttons::OkCancel) {
            engine::Question q;
            q.key = QStringLiteral("confirm");
            q.title = m.title;
            q.text = m.text;
            return reporter.ask(q) ? messages::Reply::Ok : messages::Reply::Cancel;
        }
        if (json)
            CliReporter::emitLine({{"event", "message"}, {"title", m.title}, {"text", m.text}});
        else
            say(m.title + QStringLiteral(": ") + m.text);
        return messages::Reply::Ok;
    });
}

// Why node may not be written as a stick: not there, on a fixed internal
// disk or the running system's, or changed since "list" showed it; empty
// when it may. *seen receives its disk as it is now.
QString stickRefusal(const QString &node, diskidentity::Identity *seen)
{
    if (!QFileInfo(node).exists())
        return QCoreApplication::translate("cli", "%1 is not there.").arg(node);
    if (!sticks::isStick(node))
        return QCoreApplication::translate(
                   "cli", "%1 lies on a fixed internal disk; Ostrakin writes only to "
                          "a removable or USB drive, or to a disk image.")
            .arg(node);
    if (diskuse::onSystemDisk(node))
        return QCoreApplication::translate("cli",
                                           "%1 is on the disk that holds the running system.")
            .arg(node);
    // The disk as it is now, which must be the one listed under its node;
    // the run refuses one changed again before it writes.
    const QString disk = devices::splitDevice(node).wholeDisk;
    *seen = diskidentity::read(disk.isEmpty() ? node : disk);
    if (const QString why = listed::changedSinceListed(seen->node, *seen); !why.isEmpty())
        return QCoreApplication::translate("cli", "%1 has changed since it was listed: %2")
            .arg(node, why);
    return {};
}

int list(bool json)
{
    // The tools the drive list needs, looked up as the window does, and
    // missing ones told as it tells them; no window is needed for a list.
    CliReporter reporter(json, false);
    presentThrough(reporter, json);
    const engine::Tools tools = engine::locateTools();
    if (tools.fdisk.isEmpty())
        locate::warnMissing(QStringLiteral("fdisk"), QStringLiteral("either"),
                            runtimedeps::packageOf(QStringLiteral("fdisk")));
    if (tools.volid.isEmpty())
        locate::warnMissingVolumeTool();
    messages::setPresenter({});
    const locate::VolumeTool volumeTool = tools.volumeTool();
    const QList<drivelist::Entry> drives = drivelist::usbDrives(tools.fdisk, volumeTool);
    QVariantList driveList;
    QList<diskidentity::Identity> seen;
    QStringList offered;
    QStringList prepareReasons; // for the text, one per drive
    for (const drivelist::Entry &e : drives) {
        QVariantMap d{{"text", e.text}};
        const QString node = e.node;
        d[QStringLiteral("node")] = node;
        QString why;
        if (!e.prepareDisk.isEmpty()) {
            d[QStringLiteral("prepare")] = true;
            // What Prepare says of the disk when it cannot make FAT on it.
            prepare::Facts facts;
            facts.disk = sticks::describe(e.prepareDisk);
            why = prepare::refusal(facts);
            if (why.isEmpty())
                why = QCoreApplication::translate(
                    "cli", "no FAT file system: Prepare makes one (erasing the disk)");
            d[QStringLiteral("reason")] = why;
        }
        prepareReasons << why;
        const QString disk = devices::splitDevice(node).wholeDisk;
        offered << (disk.isEmpty() ? node : disk);
        const diskidentity::Identity id = diskidentity::read(disk.isEmpty() ? node : disk);
        if (id.known()) {
            d[QStringLiteral("disk")] = id.node;
            d[QStringLiteral("bytes")] = id.bytes;
            d[QStringLiteral("model")] = id.model;
            seen << id;
        }
        driveList << d;
    }
    // What install and write check the disk against.
    listed::save(seen);
    const QList<notoffered::Disk> others = notoffered::read(offered, volumeTool);
    QVariantList otherList;
    for (const notoffered::Disk &o : others)
        otherList << QVariantMap{
            {"node", o.node}, {"bytes", o.bytes}, {"model", o.model}, {"reason", o.reason}};
    QVariantList distros;
    for (const catalogue::Entry &c : catalogue::entries()) {
        if (c.homePage.isEmpty()) // the placeholder
            continue;
        distros << QVariantMap{
            {"name", c.name}, {"default", c.defaultVersion}, {"versions", c.versions}};
    }
    if (json) {
        CliReporter::emitLine(
            {{"event", "drives"}, {"drives", driveList}, {"notOffered", otherList}});
        CliReporter::emitLine({{"event", "catalogue"}, {"distributions", distros}});
        return Done;
    }
    const auto print = [](const QString &line) {
        std::printf("%s\n", line.toLocal8Bit().constData());
    };
    print(QCoreApplication::translate("cli", "Drives:"));
    for (qsizetype i = 0; i < drives.size(); ++i)
        print(QStringLiteral("  ") + drives.at(i).text +
              (prepareReasons.at(i).isEmpty() ? QString()
                                              : QStringLiteral(": ") + prepareReasons.at(i)));
    if (!others.isEmpty()) {
        print(QCoreApplication::translate("cli", "Not offered:"));
        for (const notoffered::Disk &o : others)
            print(QStringLiteral("  %1 (%2): %3").arg(o.node, o.model, o.reason));
    }
    print(QCoreApplication::translate("cli", "Distributions:"));
    for (const QVariant &v : distros) {
        const QVariantMap m = v.toMap();
        print(QStringLiteral("  %1 (%2)")
                  .arg(m.value("name").toString(), m.value("default").toString()));
    }
    return Done;
}

// The window's uninstall at start-up, asked on the terminal: the same
// question (Cancel by default) and the same message when it is done.
int uninstall(bool json, bool yes)
{
    CliReporter reporter(json, yes);
    if (!installrecord::isRecorded())
        return refuse(json,
                      QCoreApplication::translate("cli", "No hard-disk install is on record."));
    presentThrough(reporter, json);
    engine::Question q;
    q.key = QStringLiteral("uninstall");
    q.title = QObject::tr("Ostrakin Uninstaller");
    q.text = uninstallQuestion();
    int status = Stopped;
    engine::Ending ending = engine::Ending::Stopped;
    Outcome outcome = Outcome::success();
    if (reporter.ask(q)) {
        // Its message says what was removed, and what could not be.
        const QStringList left = ozkUninst();
        const bool done = left.isEmpty() && !installrecord::isRecorded();
        status = done ? Done : Failed;
        ending = done ? engine::Ending::Done : engine::Ending::Failed;
        if (!done)
            outcome = Outcome::failure(
                q.title, QObject::tr("These could not be removed:\n%1").arg(left.join(u'\n')));
    }
    if (json)
        reporter.finished(ending, outcome, {});
    messages::setPresenter({});
    return status;
}

// Runs r on an engine of its own; its report goes to the terminal.
int perform(engine::Run r, bool json, bool yes)
{
    CliReporter reporter(json, yes);
    presentThrough(reporter, json);
    engine::Engine w;
    w.tools = engine::locateTools();
    engine::warnMissing(w.tools);
    w.report.setReporter(&reporter);
    cancelFlag = &w.cancelRequested;
    std::signal(SIGINT, stopRun);
    std::signal(SIGTERM, stopRun);
    // --yes answers each question as it comes, so that an erase still names
    // its disk first.
    r.answers.yesToAll = yes;
    w.runinst(r);
    cancelFlag = nullptr;
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    messages::setPresenter({});
    if (reporter.stoppedAtQuestion() || w.cancelRequested)
        return Stopped;
    return statusOf(w.lastEnding);
}

} // namespace

bool isCommand(const QStringList &arguments)
{
    return arguments.size() > 1 && commands.contains(arguments.at(1));
}

int run(const QStringList &arguments)
{
    const QString command = arguments.at(1);
    QCommandLineParser p;
    const QCommandLineOption json(QStringLiteral("json"));
    const QCommandLineOption yes(QStringLiteral("yes"));
    const QCommandLineOption distro(QStringLiteral("distro"), QString(), QStringLiteral("name"));
    const QCommandLineOption version(QStringLiteral("version"), QString(), QStringLiteral("v"));
    const QCommandLineOption iso(QStringLiteral("iso"), QString(), QStringLiteral("file"));
    const QCommandLineOption floppy(QStringLiteral("floppy"), QString(), QStringLiteral("file"));
    const QCommandLineOption kernel(QStringLiteral("kernel"), QString(), QStringLiteral("file"));
    const QCommandLineOption initrd(QStringLiteral("initrd"), QString(), QStringLiteral("file"));
    const QCommandLineOption options(QStringLiteral("options"), QString(), QStringLiteral("text"));
    const QCommandLineOption drive(QStringLiteral("drive"), QString(), QStringLiteral("node"));
    const QCommandLineOption hardDisk(QStringLiteral("hard-disk"));
    const QCommandLineOption keep(QStringLiteral("keep-changes"), QString(),
                                  QStringLiteral("size"));
    const QCommandLineOption keepWhole(QStringLiteral("keep-whole"));
    const QCommandLineOption images(QStringLiteral("images"), QString(), QStringLiteral("node"));
    p.addOptions({json, yes, distro, version, iso, floppy, kernel, initrd, options, drive, hardDisk,
                  keep, keepWhole, images});
    QStringList rest = arguments;
    rest.removeAt(1);
    if (!p.parse(rest))
        return usage(p.errorText());
    const QStringList positional = p.positionalArguments();
    const bool asJson = p.isSet(json);

    if (!startup::runningAsRoot())
        return refuse(asJson,
                      QCoreApplication::translate("cli", "ostrakin: must be run as root "
                                                         "(through sudo, pkexec or run0)."));

    if (p.isSet(keepWhole) && command != QLatin1String("install"))
        return usage(QCoreApplication::translate("cli", "--keep-whole goes with install only."));
    if (p.isSet(images) && command != QLatin1String("list"))
        return usage(QCoreApplication::translate("cli", "--images goes with list only."));
    if (command == QLatin1String("list")) {
        if (!positional.isEmpty())
            return usage(QStringLiteral("list takes no file."));
        return p.isSet(images) ? clikept::list(p.value(images), asJson) : list(asJson);
    }

    if (command == QLatin1String("remove-image")) {
        if (positional.size() != 1 || !p.isSet(drive))
            return usage(QCoreApplication::translate(
                "cli", "remove-image takes a kept image's name and --drive."));
        const QString node = p.value(drive);
        diskidentity::Identity seen;
        if (const QString why = stickRefusal(node, &seen); !why.isEmpty())
            return refuse(asJson, why);
        CliReporter reporter(asJson, p.isSet(yes));
        presentThrough(reporter, asJson);
        const int status = clikept::remove(positional.first(), node, reporter);
        messages::setPresenter({});
        return status;
    }

    if (command == QLatin1String("uninstall"))
        return positional.isEmpty() ? uninstall(asJson, p.isSet(yes))
                                    : usage(QStringLiteral("uninstall takes no file."));

    engine::Run r;
    if (command == QLatin1String("write")) {
        if (positional.size() != 2)
            return usage(QStringLiteral("write takes an image and a disk."));
        r.source.kind = engine::Source::Kind::WholeImage;
        r.source.file = QFileInfo(positional.at(0)).absoluteFilePath();
        r.target.node = positional.at(1);
    } else {
        if (!positional.isEmpty())
            return usage(QStringLiteral("unexpected argument \"%1\".").arg(positional.first()));
        const int sources =
            int(p.isSet(distro)) + int(p.isSet(iso)) + int(p.isSet(floppy)) + int(p.isSet(kernel));
        if (sources != 1)
            return usage(
                QStringLiteral("install takes one of --distro, --iso, --floppy and --kernel."));
        if (p.isSet(drive) == p.isSet(hardDisk))
            return usage(QStringLiteral("install takes one of --drive and --hard-disk."));
        // An image is kept whole only as an ISO on a stick, and keeps no
        // changes of its own there.
        if (p.isSet(keepWhole) && (!p.isSet(iso) || !p.isSet(drive) || p.isSet(keep)))
            return usage(QCoreApplication::translate(
                "cli", "--keep-whole goes with --iso and --drive only."));
        if (p.isSet(distro)) {
            if (!p.isSet(version))
                return usage(QStringLiteral("--distro needs --version."));
            r.source.kind = engine::Source::Kind::Catalogue;
            r.source.distro = p.value(distro);
            r.source.version = p.value(version);
        } else if (p.isSet(iso) || p.isSet(floppy)) {
            r.source.kind = p.isSet(iso) ? engine::Source::Kind::Iso : engine::Source::Kind::Floppy;
            r.source.file = QFileInfo(p.value(p.isSet(iso) ? iso : floppy)).absoluteFilePath();
            r.source.keepWhole = p.isSet(keepWhole);
        } else {
            r.source.kind = engine::Source::Kind::Kernel;
            r.source.kernel = QFileInfo(p.value(kernel)).absoluteFilePath();
            if (p.isSet(initrd))
                r.source.initrd = QFileInfo(p.value(initrd)).absoluteFilePath();
            r.source.options = p.value(options);
        }
        if (p.isSet(keep)) {
            bool ok = false;
            QString size = p.value(keep).trimmed().toUpper();
            qint64 factor = 1;
            if (size.endsWith(u'G')) {
                factor = 1024;
                size.chop(1);
            } else if (size.endsWith(u'M')) {
                size.chop(1);
            }
            const qint64 mib = size.toLongLong(&ok) * factor;
            if (!ok || mib <= 0)
                return usage(QStringLiteral("--keep-changes takes a size in MiB (or with G)."));
            r.answers.keepChanges = true;
            r.answers.keepChangesMiB = mib;
        } else {
            r.answers.keepChanges = false;
        }
        if (p.isSet(hardDisk)) {
            r.target.kind = engine::Target::Kind::HardDisk;
            r.target.node = QStringLiteral("/");
        } else {
            r.target.node = p.value(drive);
        }
    }

    // The checks the window makes on OK: a stick, not the system's disk.
    if (r.toStick()) {
        if (const QString why = stickRefusal(r.target.node, &r.target.seen); !why.isEmpty())
            return refuse(asJson, why);
    }
    return perform(r, asJson, p.isSet(yes));
}

} // namespace cli
