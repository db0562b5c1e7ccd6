// The command line's uninstall in the hard-disk sandbox of
// tests/scripts/hdd-sandbox.sh: a hard-disk install made with "ostrakin
// install --hard-disk", then "ostrakin uninstall" with nobody to answer
// (the question's default, Cancel: everything stays, status 4), then with
// --yes (/boot byte for byte as before, status 0); with nothing installed,
// the refusal (status 3); a file it cannot remove, a failure (status 1).
// The test runs itself again inside the sandbox ("--inside"); every write
// lands in the overlay or the image.

#include "support/clirun.h"
#include "support/installsupport.h"
#include "support/treesnapshot.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace
{

// The trailing slash lets file names be appended directly. The path is read on both sides: the
// outer test checks that "linux" is there, and the sandboxed run installs from it, so it has to be
// visible inside the sandbox too.
const QString diDir =
    QStringLiteral("/usr/lib/debian-installer/images/12/amd64/text/debian-installer/amd64/");

// ---- inside the sandbox ---------------------------------------------------

CliRun ostrakin(const QStringList &arguments)
{
    return runOstrakin(arguments);
}

// A file that cannot be opened reads as "<missing>", which keeps it apart from an empty one and
// shows up in a failure message. The kernel comparison relies on its source being present, which
// the outer test checks before it starts the sandbox.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The steps share one /boot and depend on their order: each starts from what the one before left
// there. The return value becomes the exit status of the sandboxed process through main().
int installThenUninstall()
{
    // Taken before the program first runs, because the final comparison after the uninstall is
    // against this state.
    const TreeSnapshot before = TreeSnapshot::take(QStringLiteral("/boot"));

    // With --yes no question can end the run, so status 3 has to come from the refusal and not
    // from an unanswered prompt, which would give 4.
    const CliRun none = ostrakin({QStringLiteral("uninstall"), QStringLiteral("--yes")});
    EXPECT(none.status == 3 && none.err.contains("No hard-disk install is on record."), none.all());

    // Kept in a variable because the same install is made again for the failure case at the end.
    const QStringList installArguments{QStringLiteral("install"),
                                       QStringLiteral("--kernel"),
                                       diDir + QStringLiteral("linux"),
                                       QStringLiteral("--initrd"),
                                       diDir + QStringLiteral("initrd.gz"),
                                       QStringLiteral("--options"),
                                       QStringLiteral("console=ttyS0"),
                                       QStringLiteral("--hard-disk"),
                                       QStringLiteral("--yes"),
                                       QStringLiteral("--json")};
    const CliRun install = ostrakin(installArguments);
    EXPECT(install.status == 0, install.all());
    EXPECT(install.event(QStringLiteral("result")).value("ending") == QLatin1String("done"),
           install.all());
    EXPECT(readAll(QStringLiteral("/boot/ozkkern")) == readAll(diDir + QStringLiteral("linux")),
           "kernel");
    EXPECT(readAll(QStringLiteral("/boot/grub/menu.lst")).contains("title Ostrakin"),
           QString::fromUtf8(readAll(QStringLiteral("/boot/grub/menu.lst"))));
    // A second baseline: the cancelled uninstall has to leave the installed state, while the
    // confirmed one has to bring back the state in "before".
    const TreeSnapshot installed = TreeSnapshot::take(QStringLiteral("/boot"));

    // Nobody to answer: the window's question with its default, Cancel.
    const CliRun asked = ostrakin({QStringLiteral("uninstall"), QStringLiteral("--json")});
    EXPECT(asked.status == 4, asked.all());
    const QJsonObject q = asked.event(QStringLiteral("question"));
    EXPECT(q.value("text") ==
                   QLatin1String("Ostrakin is currently installed. Remove the existing version?") &&
               q.value("default") == QLatin1String("no") &&
               q.value("answer") == QLatin1String("no"),
           asked.all());
    EXPECT(asked.event(QStringLiteral("result")).value("ending") == QLatin1String("stopped"),
           asked.all());
    EXPECT(installed.differences(TreeSnapshot::take(QStringLiteral("/boot"))).isEmpty(),
           installed.differences(TreeSnapshot::take(QStringLiteral("/boot"))));

    // Run without --json, so the outcome is looked for as plain words on standard error.
    const CliRun removed = ostrakin({QStringLiteral("uninstall"), QStringLiteral("--yes")});
    EXPECT(removed.status == 0, removed.all());
    EXPECT(removed.err.contains("Uninstallation Complete: Ostrakin has been uninstalled."),
           removed.all());
    // Compared with "before", so it is not enough that the added files are gone: the "title
    // Ostrakin" entry must have left menu.lst as well, with the rest of that file unchanged.
    const QString left = before.differences(TreeSnapshot::take(QStringLiteral("/boot")));
    EXPECT(left.isEmpty(), left);

    // There is no --yes here, yet the status is 3 and not 4: with nothing installed, the refusal
    // comes before any question.
    const CliRun again = ostrakin({QStringLiteral("uninstall"), QStringLiteral("--json")});
    EXPECT(again.status == 3 &&
               again.event(QStringLiteral("result")).value("ending") == QLatin1String("refused"),
           again.all());

    // A file the uninstall cannot remove (immutable) is a failure that names
    // it, not "done".
    EXPECT(ostrakin(installArguments).status == 0, "the second install");
    // The test runs as root, which permission bits would not stop from deleting the file; the
    // immutable attribute does.
    EXPECT(QProcess::execute(QStringLiteral("chattr"),
                             {QStringLiteral("+i"), QStringLiteral("/boot/ozkinit")}) == 0,
           "chattr +i");
    const CliRun stuck =
        ostrakin({QStringLiteral("uninstall"), QStringLiteral("--yes"), QStringLiteral("--json")});
    // Cleared before the result is checked, so the file does not stay immutable whatever the
    // checks find.
    QProcess::execute(QStringLiteral("chattr"),
                      {QStringLiteral("-i"), QStringLiteral("/boot/ozkinit")});
    const QJsonObject result = stuck.event(QStringLiteral("result"));
    EXPECT(stuck.status == 1 && result.value("ending") == QLatin1String("failed") &&
               result.value("reason").toString().contains(QStringLiteral("ozkinit")),
           stuck.all());
    return installtest::sandboxFailures == 0 ? 0 : 1;
}

} // namespace

// ---- outside: build the image, run the case in the sandbox -----------------

class CliUninstallTest : public QObject
{
    Q_OBJECT
private slots:
    void installThenUninstallInSandbox()
    {
        if (::geteuid() != 0 || !QFileInfo::exists(QStringLiteral("/dev/loop-control")) ||
            !QFileInfo::exists(QStringLiteral("/usr/bin/unshare")))
            QSKIP("needs root, loop devices and unshare");
        // Missing privileges or tools skip the test, but a missing installer kernel fails it.
        QVERIFY2(QFileInfo::exists(diDir + QStringLiteral("linux")),
                 "debian-installer-12-netboot-amd64 is not installed");
        // Holds both the /boot tree and the disk image, and is deleted with its contents at the
        // end of the test, so it must outlive the sandbox run.
        QTemporaryDir dir;
        const QString content = dir.filePath(QStringLiteral("boot"));
        QVERIFY(QDir().mkpath(content + QStringLiteral("/grub")));
        {
            // The inner block destroys the QFile, which flushes and closes it, before the image is
            // built from this folder; otherwise the menu could still be sitting in a buffer.
            QFile menu(content + QStringLiteral("/grub/menu.lst"));
            QVERIFY(menu.open(QIODevice::WriteOnly));
            // An existing menu with its own entry makes the uninstall undo an edit to a file, not
            // merely delete files it had added.
            menu.write("# menu.lst of the test system\ndefault\t\t0\ntimeout\t\t5\nhiddenmenu\n\n"
                       "title\t\tDebian GNU/Linux\nroot\t\t(hd0,0)\n"
                       "kernel\t\t/vmlinuz root=/dev/sda2 ro\ninitrd\t\t/initrd.img\n");
        }
        const QString image = dir.filePath(QStringLiteral("disk.img"));
        QString error;
        QVERIFY2(installtest::makeExt2DiskImage(image, 96, content, &error), qPrintable(error));
        QString output;
        // Starts this same executable with --inside, which main() sends to installThenUninstall();
        // its output is kept for the failure message.
        const int status = installtest::runInHddSandbox(
            image, {QCoreApplication::applicationFilePath(), QStringLiteral("--inside")}, {}, false,
            &output);
        QVERIFY2(status == 0, qPrintable(QStringLiteral("status %1:\n%2").arg(status).arg(output)));
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Checked before QTest::qExec, which would take --inside for an option of its own. The
    // application object already exists by then, as the outer run needs it for
    // applicationFilePath().
    if (argc >= 2 && QByteArray(argv[1]) == "--inside")
        return installThenUninstall();
    CliUninstallTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_cliuninstall.moc"
