#include "app/startup.h"

#include "app/uninstall.h"
#include "system/command.h"
#include "system/locate.h"
#include "system/messages.h"
#include "system/scratchdir.h"
#include "window/ostrakin.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QProcess>
#include <QTranslator>

#include <sys/stat.h>

QString checkforgraphicalsu(const QString &command)
{
    const QString path = locate::whereisPath(command);
    return path.isEmpty() ? QStringLiteral("REQCNOTFOUND") : path;
}

namespace startup
{

QStringList frontEndNames()
{
    // gksu and kdesu first, where a system still has them; pkexec is
    // what current systems ship.
    return {QStringLiteral("gksu"), QStringLiteral("kdesu"), QStringLiteral("pkexec")};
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

void relaunch(const QString &frontEnd, const QString &program)
{
    if (QFileInfo(frontEnd).fileName() != QLatin1String("pkexec")) {
        QProcess::startDetached(frontEnd, {program});
        return;
    }
    // pkexec wants the absolute path; the program's own file path is one.
    // The polkit action installed with Ostrakin lets it keep the display.
    // pkexec asks polkit on behalf of its parent and refuses to run once
    // the parent has gone, so this process waits (without a window) until
    // the relaunched one ends.
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.setInputChannelMode(QProcess::ForwardedInputChannel);
    p.start(frontEnd, {program});
    p.waitForFinished(-1);
}

void warnMustRunAsRoot(const QString &program)
{
    const QString shown = program.toHtmlEscaped();
    messages::Message m;
    m.icon = messages::Icon::Warning;
    m.title = QObject::tr("Must run as root");
    m.richText = true;
    m.text =
        QObject::tr("Ostrakin must be run as root. Close it, and re-run using either:<br/><b>sudo "
                    "%1</b><br/>or:<br/><b>su -c '%1'</b>")
            .arg(shown);
    messages::show(m);
}

int run(QApplication &app)
{
    installTranslator(app);

    if (!runningAsRoot()) {
        const QString program = QCoreApplication::applicationFilePath();
        const QString frontEnd = frontEndPath();
        if (frontEnd != QLatin1String("REQCNOTFOUND")) {
            relaunch(frontEnd, program);
            return 0;
        }
        warnMustRunAsRoot(program);
    }

    if (previousInstallPrompt())
        return 0;

    ostrakin window;
    window.show();
    return app.exec();
}

} // namespace startup

int ostrakinMain(int argc, char *argv[])
{
    // What Ostrakin creates on a target is never writable by others, even
    // where an image's member asks for 0666.
    ::umask(022);
    scratchdir::dropUnsafeTmpdir();
    QApplication app(argc, argv);
    return startup::run(app);
}
