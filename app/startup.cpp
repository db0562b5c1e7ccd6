#include "app/startup.h"

#include "app/cli.h"
#include "app/session.h"
#include "app/uninstall.h"
#include "system/command.h"
#include "system/locate.h"
#include "system/messages.h"
#include "system/scratchdir.h"
#include "window/firstpaint.h"
#include "window/ostrakin.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <QTranslator>

#include <cstdio>
#include <fontconfig/fontconfig.h>
#include <sys/stat.h>
#include <thread>

QString checkforgraphicalsu(const QString &command)
{
    const QString path = locate::whereisPath(command);
    return path.isEmpty() ? QStringLiteral("REQCNOTFOUND") : path;
}

namespace startup
{

namespace
{
// The options QGuiApplication reads from the command line itself.
const char *const qtValueOptions[] = {
    "platform",        "platformpluginpath", "platformtheme", "plugin", "display",    "geometry",
    "qwindowgeometry", "qwindowicon",        "qwindowtitle",  "style",  "stylesheet", "session"};
const char *const qtFlagOptions[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};
} // namespace

CommandLine readCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QObject::tr("Makes a computer start a Linux or BSD distribution without a CD: from a "
                    "USB drive it prepares, or from an entry in the hard disk's boot menu."));
    // Qt's options are single-dash words; --help and --version keep working.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    // The user's Wayland socket, passed by Ostrakin's own relaunch.
    QCommandLineOption socket(QString::fromLatin1(session::socketOption), QString(),
                              QStringLiteral("path"));
    socket.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(socket);
    for (const char *name : qtValueOptions) {
        QCommandLineOption o(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        o.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(o);
    }
    for (const char *name : qtFlagOptions) {
        QCommandLineOption o(QString::fromLatin1(name));
        o.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(o);
    }

    const QString program =
        arguments.isEmpty() ? QStringLiteral("ostrakin") : QFileInfo(arguments.first()).fileName();
    CommandLine c;
    if (!parser.parse(arguments)) {
        c.openWindow = false;
        c.exitStatus = 2;
        c.err =
            QObject::tr("%1: %2 Try \"%1 --help\".").arg(program, parser.errorText().simplified());
        return c;
    }
    if (!parser.positionalArguments().isEmpty()) {
        c.openWindow = false;
        c.exitStatus = 2;
        c.err = QObject::tr("%1: unexpected argument \"%2\". Try \"%1 --help\".")
                    .arg(program, parser.positionalArguments().first().simplified());
        return c;
    }
    // Qt's --help-all lists Qt's options too; both print and end.
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        c.openWindow = false;
        c.out = parser.helpText();
        c.out += QLatin1Char('\n') +
                 QObject::tr("Ostrakin needs root; started as another user, it restarts itself "
                             "through pkexec. See ostrakin(1).") +
                 QLatin1Char('\n');
        c.out +=
            QLatin1Char('\n') +
            QObject::tr("Commands (as root, no display needed):\n"
                        "  %1 list [--json]\n"
                        "  %1 install (--distro NAME --version V | --iso FILE | --floppy FILE |\n"
                        "             --kernel FILE [--initrd FILE] [--options TEXT])\n"
                        "             (--drive NODE | --hard-disk) [--keep-changes SIZE] [--yes] "
                        "[--json]\n"
                        "  %1 install --iso FILE --keep-whole --drive NODE [--yes] [--json]\n"
                        "  %1 list --images NODE [--json]\n"
                        "  %1 remove-image NAME --drive NODE [--yes] [--json]\n"
                        "  %1 write IMAGE NODE [--yes] [--json]\n"
                        "  %1 uninstall [--yes]\n"
                        "Exit status of a command: 0 done, 1 failed, 2 wrong command line, 3 "
                        "refused by a check, 4 stopped.")
                .arg(program) +
            QLatin1Char('\n');
        return c;
    }
    if (parser.isSet(version)) {
        c.openWindow = false;
        c.out = QStringLiteral("%1 %2\n").arg(program, QStringLiteral(OSTRAKIN_VERSION));
        return c;
    }
    c.waylandSocket = parser.value(socket);
    return c;
}

QStringList frontEndNames()
{
    // gksu and kdesu first, where a system still has them; pkexec is
    // what current systems ship, and systemd's run0 where pkexec is not.
    return {QStringLiteral("gksu"), QStringLiteral("kdesu"), QStringLiteral("pkexec"),
            QStringLiteral("run0")};
}

void installTranslator(QCoreApplication &app)
{
    auto *translator = new QTranslator(&app);
    const QString name = QStringLiteral("%1/ostrakin_%2")
                             .arg(QCoreApplication::applicationDirPath(), QLocale::system().name());
    // The default search tries the name with and without ".qm", then
    // shortened at its last "_" or ".", down to "ostrakin".
    (void)translator->load(QDir::toNativeSeparators(name));
    app.installTranslator(translator);

    // Qt's own texts (the OK and Cancel buttons, the file dialog) come from
    // the toolkit's catalogue, where the system has one.
    auto *toolkit = new QTranslator(&app);
    if (toolkit->load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(toolkit);
}

bool isRootOutput(const QByteArray &whoamiOutput)
{
    QString who = outputText(whoamiOutput);
    who.remove(QLatin1Char('\r'));
    who.remove(QLatin1Char('\n'));
    return who == QLatin1String("root");
}

bool runningAsRoot()
{
    RunOptions options;
    options.timeoutMs = 30000;
    const CommandResult r = runCommand(QStringLiteral("whoami"), {}, options);
    if (!r.started || r.timedOut)
        return false;
    return isRootOutput(r.out);
}

QString frontEndPath()
{
    const QStringList names = frontEndNames();
    for (const QString &name : names) {
        const QString path = checkforgraphicalsu(name);
        if (path != QLatin1String("REQCNOTFOUND"))
            return path;
    }
    return QStringLiteral("REQCNOTFOUND");
}

QStringList relaunchArguments(const QString &frontEnd, const QString &program,
                              const QProcessEnvironment &env)
{
    const QString name = QFileInfo(frontEnd).fileName();
    QStringList arguments;
    // run0 starts the program with a clean environment: the display is
    // handed over by name, as pkexec's polkit action keeps it.
    if (name == QLatin1String("run0")) {
        for (const char *variable : {"DISPLAY", "XAUTHORITY"}) {
            if (env.contains(QString::fromLatin1(variable)))
                arguments << QStringLiteral("--setenv=%1").arg(QLatin1String(variable));
        }
    }
    arguments << program;
    // gksu and kdesu take one command; the socket goes to the front-ends
    // that pass the program's arguments through.
    if (name == QLatin1String("pkexec") || name == QLatin1String("run0"))
        arguments << session::relaunchArguments(env);
    return arguments;
}

Relaunch relaunch(const QString &frontEnd, const QString &program)
{
    const QString name = QFileInfo(frontEnd).fileName();
    const QStringList arguments =
        relaunchArguments(frontEnd, program, QProcessEnvironment::systemEnvironment());
    if (name != QLatin1String("pkexec") && name != QLatin1String("run0"))
        return {QProcess::startDetached(frontEnd, arguments), 0};
    // pkexec wants the absolute path; the program's own file path is one.
    // The polkit action installed with Ostrakin lets it keep the display.
    // pkexec asks polkit on behalf of its parent and refuses to run once
    // the parent has gone, so this process waits (without a window) until
    // the relaunched one ends; run0 also runs the program to its end.
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.setInputChannelMode(QProcess::ForwardedInputChannel);
    p.start(frontEnd, arguments);
    if (!p.waitForStarted(-1))
        return {false, 127};
    p.waitForFinished(-1);
    if (p.exitStatus() != QProcess::NormalExit)
        return {true, 128 + 9};
    return {true, p.exitCode()};
}

QString relaunchFailure(const QString &frontEnd, const Relaunch &r)
{
    const QString name = QFileInfo(frontEnd).fileName();
    if (!r.started)
        return QObject::tr("%1 could not be started.").arg(frontEnd);
    if (name != QLatin1String("pkexec") && name != QLatin1String("run0"))
        return {};
    // pkexec's own statuses: 126 when the user dismissed or failed the
    // authentication, 127 when no authentication agent answered or the
    // program could not be run. run0 uses the same two.
    if (r.exitStatus == 126)
        return QObject::tr("%1 ended with status 126: the authentication was dismissed or "
                           "refused.")
            .arg(name);
    if (r.exitStatus == 127)
        return QObject::tr("%1 ended with status 127: no authentication agent is running, or "
                           "the authentication failed.")
            .arg(name);
    return {};
}

namespace
{
void tellStderr(const QString &line)
{
    std::fprintf(stderr, "ostrakin: %s\n", line.simplified().toLocal8Bit().constData());
}
} // namespace

void warnRelaunchFailed(const QString &frontEnd, const QString &why)
{
    tellStderr(QObject::tr("could not become root: %1").arg(why));
    messages::Message m;
    m.icon = messages::Icon::Warning;
    m.title = QObject::tr("Could not become root");
    m.text = QObject::tr("Ostrakin needs root to write boot code and disks, and asked for it "
                         "through %1.\n%2\nStart Ostrakin again and give the password of an "
                         "administrator when asked; where no authentication agent runs, start "
                         "it with sudo.")
                 .arg(QFileInfo(frontEnd).fileName(), why);
    messages::show(m);
}

void warnMustRunAsRoot(const QString &program)
{
    tellStderr(QObject::tr("must be run as root, and neither pkexec nor run0 was found; run "
                           "\"sudo %1\".")
                   .arg(program));
    const QString shown = program.toHtmlEscaped();
    messages::Message m;
    m.icon = messages::Icon::Warning;
    m.title = QObject::tr("Must run as root");
    m.richText = true;
    // The text the translations already carry.
    m.text =
        QObject::tr("Ostrakin must be run as root. Close it, and re-run using either:<br/><b>sudo "
                    "%1</b><br/>or:<br/><b>su -c '%1'</b>")
            .arg(shown);
    messages::show(m);
}

int run(QApplication &app)
{
    return run(app, std::async(std::launch::deferred, runningAsRoot));
}

int run(QApplication &app, std::future<bool> asRoot)
{
    installTranslator(app);

    if (!asRoot.get()) {
        const QString program = QCoreApplication::applicationFilePath();
        const QString frontEnd = frontEndPath();
        if (frontEnd == QLatin1String("REQCNOTFOUND")) {
            // A window that cannot write anything is not opened.
            warnMustRunAsRoot(program);
            return 1;
        }
        const Relaunch r = relaunch(frontEnd, program);
        if (const QString why = relaunchFailure(frontEnd, r); !why.isEmpty()) {
            warnRelaunchFailed(frontEnd, why);
            return r.exitStatus != 0 ? r.exitStatus : 1;
        }
        return r.exitStatus;
    }

    if (previousInstallPrompt())
        return 0;

    ostrakin window;
    window.show();
    // Once the window is painted: the feeds are read on a worker.
    firstpaint::after(&window, [&window] { window.lookUpReleaseFeeds(); });
    return app.exec();
}

} // namespace startup

int ostrakinMain(int argc, char *argv[])
{
    // What Ostrakin creates on a target is never writable by others, even
    // where an image's member asks for 0666.
    ::umask(022);
    scratchdir::dropUnsafeTmpdir();
    // The command line is read before anything needs a display or root;
    // without arguments there is nothing to read, and the window opens.
    QString socket;
    QStringList arguments;
    // A command ("list", "install", ...) runs on the engine alone: no
    // window and no display.
    if (argc > 1 &&
        cli::isCommand({QString::fromLocal8Bit(argv[0]), QString::fromLocal8Bit(argv[1])})) {
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationVersion(QStringLiteral(OSTRAKIN_VERSION));
        startup::installTranslator(app);
        return cli::run(QCoreApplication::arguments());
    }
    if (argc > 1) {
        QCoreApplication core(argc, argv);
        QCoreApplication::setApplicationVersion(QStringLiteral(OSTRAKIN_VERSION));
        startup::installTranslator(core);
        arguments = QCoreApplication::arguments();
        const startup::CommandLine c = startup::readCommandLine(arguments);
        if (!c.openWindow) {
            std::fputs(c.out.toLocal8Bit().constData(), stdout);
            if (!c.err.isEmpty())
                std::fprintf(stderr, "%s\n", c.err.toLocal8Bit().constData());
            return c.exitStatus;
        }
        socket = c.waylandSocket;
    }
    // The display to open: X where it answers, else the Wayland socket the
    // relaunch passed; neither is told on standard error, not left to the
    // toolkit's abort.
    const session::Choice display = session::chooseForThisProcess(arguments, socket);
    if (!display.ok) {
        // Once more with the translation loaded, for the user's language.
        QCoreApplication core(argc, argv);
        startup::installTranslator(core);
        const session::Choice told = session::chooseForThisProcess(arguments, socket);
        std::fprintf(stderr, "%s\n", told.error.toLocal8Bit().constData());
        return 1;
    }
    session::apply(display);
    // The font configuration (its XML files and caches, a few milliseconds)
    // is read beside the toolkit's own start; the window's first text then
    // finds it loaded. fontconfig sets itself up once, whichever thread
    // asks first.
    std::jthread fonts([] { FcInit(); });
    // whoami runs beside it as well. This thread is the toolkit's main
    // thread: it says so before the worker's process object is made.
    (void)QThread::currentThread();
    std::future<bool> asRoot = std::async(std::launch::async, startup::runningAsRoot);
    QApplication app(argc, argv);
    return startup::run(app, std::move(asRoot));
}
