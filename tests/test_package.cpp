// The install layout, as a user gets it: the Debian package that cpack builds
// from this build folder, unpacked into a scratch root with dpkg -x, and a
// plain `cmake --install` into a DESTDIR with a prefix of its own.
#include "system/command.h"
#include "system/runtimedeps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QtTest>

#include <unistd.h>

namespace
{

QString buildDir()
{
    return QFileInfo(QStringLiteral(OSTRAKIN_BINARY)).absolutePath();
}

QString tool(const QString &name)
{
    QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty())
        path = QStandardPaths::findExecutable(
            name, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    return path;
}

// cpack takes a few seconds; the limit stays below the test function's own.
CommandResult run(const QString &program, const QStringList &args)
{
    RunOptions o;
    o.timeoutMs = 120000;
    return runCommand(program, args, o);
}

QString why(const CommandResult &r)
{
    return r.describe() + QLatin1Char('\n') + QString::fromLocal8Bit(r.err);
}

QString readLink(const QString &path)
{
    char buf[4096];
    const ssize_t n = ::readlink(QFile::encodeName(path).constData(), buf, sizeof buf);
    return n < 0 ? QString() : QFile::decodeName(QByteArray(buf, int(n)));
}

QStringList lines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
}

// The keys of the [Desktop Entry] group.
QMap<QString, QString> desktopEntry(const QString &path)
{
    QMap<QString, QString> keys;
    bool inGroup = false;
    for (const QString &l : lines(path)) {
        if (l.startsWith(QLatin1Char('['))) {
            inGroup = l == QLatin1String("[Desktop Entry]");
            continue;
        }
        const int eq = l.indexOf(QLatin1Char('='));
        if (inGroup && eq > 0)
            keys.insert(l.left(eq).trimmed(), l.mid(eq + 1).trimmed());
    }
    return keys;
}

struct PolkitAction {
    QString id;
    QMap<QString, QString> annotations;
    QMap<QString, QString> defaults;
    QString error;
};

PolkitAction readPolicy(const QString &path)
{
    PolkitAction a;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        a.error = f.errorString();
        return a;
    }
    QXmlStreamReader xml(&f);
    bool inDefaults = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == QLatin1String("defaults"))
            inDefaults = false;
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("action")) {
            a.id = xml.attributes().value(QLatin1String("id")).toString();
        } else if (xml.name() == QLatin1String("defaults")) {
            inDefaults = true;
        } else if (xml.name() == QLatin1String("annotate")) {
            const QString key = xml.attributes().value(QLatin1String("key")).toString();
            a.annotations.insert(key, xml.readElementText().trimmed());
        } else if (inDefaults) {
            const QString name = xml.name().toString();
            a.defaults.insert(name, xml.readElementText().trimmed());
        }
    }
    if (xml.hasError())
        a.error = xml.errorString();
    return a;
}

QString rootElement(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&f);
    QString root;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && root.isEmpty())
            root = xml.namespaceUri().toString() + QLatin1Char(' ') + xml.name().toString();
    }
    return xml.hasError() ? QString() : root;
}

// The files a Debian package installs, as dpkg lists them. /bin, /sbin and
// /lib are the same folders as those below /usr, so a path is compared
// without that /usr.
QString merged(const QString &path)
{
    for (const char *dir : {"/usr/bin/", "/usr/sbin/", "/usr/lib/"}) {
        if (path.startsWith(QLatin1String(dir)))
            return path.mid(4);
    }
    return path;
}

QSet<QString> packageFiles(const QString &package)
{
    const CommandResult r =
        run(tool(QStringLiteral("dpkg-query")), {QStringLiteral("-L"), package});
    QSet<QString> files;
    for (const QString &l : QString::fromUtf8(r.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        files.insert(merged(l.trimmed()));
    return files;
}

QString essentialField(const QString &package)
{
    const CommandResult r = run(tool(QStringLiteral("dpkg-query")),
                                {QStringLiteral("-W"), QStringLiteral("-f=${Essential}"), package});
    return QString::fromUtf8(r.out).trimmed();
}

// The packages that hold the paths, as dpkg -S says ("libfoo1:amd64: /path",
// several owners before the ": "), without their architecture. A path is
// looked up as it is and without /usr.
QSet<QString> ownersOf(const QStringList &paths)
{
    QStringList candidates;
    for (const QString &p : paths)
        candidates << p << merged(p);
    candidates.removeDuplicates();
    // Exits with 1 when some candidate has no owner, still listing the others.
    const CommandResult r =
        run(tool(QStringLiteral("dpkg-query")), QStringList{QStringLiteral("-S")} + candidates);
    QSet<QString> owners;
    for (const QString &l : QString::fromUtf8(r.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        for (const QString &o : l.section(QStringLiteral(": "), 0, 0).split(QLatin1Char(',')))
            owners.insert(o.trimmed().section(QLatin1Char(':'), 0, 0));
    }
    return owners;
}

// The packages that hold the shared libraries the program loads.
QSet<QString> libraryPackages(const QString &program)
{
    QStringList paths;
    const CommandResult ldd = run(tool(QStringLiteral("ldd")), {program});
    static const QRegularExpression resolved(QStringLiteral("=> (/\\S+)"));
    for (const QString &l : QString::fromUtf8(ldd.out).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = resolved.match(l);
        if (m.hasMatch())
            paths << QFileInfo(m.captured(1)).canonicalFilePath();
    }
    return ownersOf(paths);
}

QString sourceDir()
{
    return QFileInfo(QStringLiteral(OSTRAKIN_TEST_DATA "/../..")).canonicalFilePath();
}

// Checks everything a desktop user relies on, below `root` with the given
// install prefix.
void checkLayout(const QString &root, const QString &prefix)
{
    const QString program = prefix + QStringLiteral("/lib/ostrakin/ostrakin");

    // The real program, in a folder of its own.
    const QFileInfo real(root + program);
    QVERIFY2(real.isFile() && !real.isSymLink(), qPrintable(real.filePath()));
    QVERIFY(real.isExecutable());
    QFile elf(real.filePath());
    QVERIFY(elf.open(QIODevice::ReadOnly));
    QCOMPARE(elf.read(4), QByteArray("\x7f"
                                     "ELF"));

    // bin/ostrakin: a relative link that leads to it.
    const QString link = root + prefix + QStringLiteral("/bin/ostrakin");
    QVERIFY2(QFileInfo(link).isSymLink(), qPrintable(link));
    const QString target = readLink(link);
    QVERIFY2(!target.startsWith(QLatin1Char('/')), qPrintable(target));
    QCOMPARE(QFileInfo(link).canonicalFilePath(), real.canonicalFilePath());

    // The translations beside it, found by start-up's "%1/ostrakin_%2" rule
    // from the real program's folder and a locale name with a country.
    QVERIFY(QFileInfo::exists(real.absolutePath() + QStringLiteral("/ostrakin_de.qm")));
    QTranslator translator;
    QVERIFY(translator.load(
        QDir::toNativeSeparators(real.absolutePath() + QStringLiteral("/ostrakin_de_DE"))));
    QCOMPARE(translator.language(), QStringLiteral("de"));
    QVERIFY(!translator.isEmpty());

    // The desktop entry starts the real program through pkexec, by the very
    // path the polkit action names.
    const QString desktopId = QStringLiteral("org.ostrakin.Ostrakin.desktop");
    const QString desktop = root + prefix + QStringLiteral("/share/applications/") + desktopId;
    const CommandResult valid = run(tool(QStringLiteral("desktop-file-validate")), {desktop});
    QVERIFY2(valid.succeeded() && valid.out.trimmed().isEmpty(),
             qPrintable(why(valid) + QString::fromLocal8Bit(valid.out)));
    const QMap<QString, QString> entry = desktopEntry(desktop);
    QCOMPARE(entry.value(QStringLiteral("Type")), QStringLiteral("Application"));
    QCOMPARE(entry.value(QStringLiteral("Name")), QStringLiteral("Ostrakin"));
    QCOMPARE(entry.value(QStringLiteral("Exec")), QStringLiteral("pkexec ") + program);
    QCOMPARE(entry.value(QStringLiteral("Terminal")), QStringLiteral("false"));
    QCOMPARE(entry.value(QStringLiteral("Icon")), QStringLiteral("ostrakin"));
    QVERIFY(entry.value(QStringLiteral("Categories"))
                .split(QLatin1Char(';'))
                .contains(QStringLiteral("System")));

    // The icon the entry names, as an SVG image in the hicolor theme.
    const QString icon =
        root + prefix + QStringLiteral("/share/icons/hicolor/scalable/apps/ostrakin.svg");
    QCOMPARE(rootElement(icon), QStringLiteral("http://www.w3.org/2000/svg svg"));

    // The manual page, compressed as Debian wants it, and clean by groff's,
    // man's and lexgrog's checks.
    const QString manGz = root + prefix + QStringLiteral("/share/man/man1/ostrakin.1.gz");
    QVERIFY2(QFileInfo::exists(manGz), qPrintable(manGz));
    QTemporaryDir scratch;
    const QString man = scratch.filePath(QStringLiteral("ostrakin.1"));
    QVERIFY(QFile::copy(manGz, man + QStringLiteral(".gz")));
    QVERIFY(run(tool(QStringLiteral("gzip")), {QStringLiteral("-d"), man + QStringLiteral(".gz")})
                .succeeded());
    const CommandResult groff =
        run(tool(QStringLiteral("groff")),
            {QStringLiteral("-man"), QStringLiteral("-ww"), QStringLiteral("-z"), man});
    QVERIFY2(groff.succeeded() && groff.err.isEmpty(), qPrintable(why(groff)));
    const CommandResult manCheck = run(tool(QStringLiteral("env")),
                                       {QStringLiteral("MANWIDTH=80"), tool(QStringLiteral("man")),
                                        QStringLiteral("--warnings"), QStringLiteral("-l"), manGz});
    QVERIFY2(manCheck.succeeded() && manCheck.err.isEmpty(), qPrintable(why(manCheck)));
    const CommandResult whatis = run(tool(QStringLiteral("lexgrog")), {manGz});
    QVERIFY2(whatis.succeeded(), qPrintable(why(whatis)));
    QVERIFY2(QString::fromUtf8(whatis.out).contains(QStringLiteral(": \"ostrakin - ")),
             whatis.out.constData());
    QVERIFY(lines(man).first().contains(QStringLiteral("\"Ostrakin " OSTRAKIN_VERSION "\"")));

    // The AppStream metainfo: valid, and naming the desktop entry above.
    const QString metainfo =
        root + prefix + QStringLiteral("/share/metainfo/org.ostrakin.Ostrakin.metainfo.xml");
    const CommandResult validated =
        run(tool(QStringLiteral("appstreamcli")),
            {QStringLiteral("validate"), QStringLiteral("--no-net"), metainfo});
    QVERIFY2(validated.succeeded(), qPrintable(why(validated) + QString::fromUtf8(validated.out)));
    QMap<QString, QString> component;
    QFile metaFile(metainfo);
    QVERIFY(metaFile.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&metaFile);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const QString name = xml.name().toString();
        if (name == QLatin1String("content_rating") || name == QLatin1String("release"))
            component.insert(name,
                             xml.attributes()
                                 .value(name == QLatin1String("release") ? QLatin1String("version")
                                                                         : QLatin1String("type"))
                                 .toString());
        else if (name == QLatin1String("id") || name == QLatin1String("launchable") ||
                 name == QLatin1String("binary"))
            component.insert(name, xml.readElementText().trimmed());
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(component.value(QStringLiteral("launchable")), desktopId);
    QCOMPARE(component.value(QStringLiteral("id")) + QStringLiteral(".desktop"), desktopId);
    QCOMPARE(component.value(QStringLiteral("binary")), QFileInfo(link).fileName());
    QCOMPARE(component.value(QStringLiteral("release")), QStringLiteral(OSTRAKIN_VERSION));
    QVERIFY(component.value(QStringLiteral("content_rating")).startsWith(QStringLiteral("oars-")));

    // The polkit action, where polkitd reads actions whatever the prefix,
    // valid by polkit's own document type.
    const QString policy =
        root + QStringLiteral("/usr/share/polkit-1/actions/org.ostrakin.pkexec.policy");
    const CommandResult checked =
        run(tool(QStringLiteral("xmllint")),
            {QStringLiteral("--noout"), QStringLiteral("--dtdvalid"),
             QStringLiteral("/usr/share/polkit-1/policyconfig-1.dtd"), policy});
    QVERIFY2(checked.succeeded(), qPrintable(why(checked)));
    const PolkitAction action = readPolicy(policy);
    QVERIFY2(action.error.isEmpty(), qPrintable(action.error));
    QCOMPARE(action.id, QStringLiteral("org.ostrakin.pkexec.run"));
    QCOMPARE(action.annotations.value(QStringLiteral("org.freedesktop.policykit.exec.path")),
             program);
    QCOMPARE(action.annotations.value(QStringLiteral("org.freedesktop.policykit.exec.allow_gui")),
             QStringLiteral("true"));
    for (const char *d : {"allow_any", "allow_inactive", "allow_active"})
        QCOMPARE(action.defaults.value(QLatin1String(d)), QStringLiteral("auth_admin"));
}

} // namespace

class PackageTest : public QObject
{
    Q_OBJECT

    // Depends names exactly the packages of the tools and files Ostrakin
    // uses, and the packages of the libraries the program loads (Qt's
    // platform plugin among them); each table entry really comes from the package it
    // names.
    // Recommends names exactly the packages declared so (none of them in
    // Depends), so that the package installs beside GRUB legacy.
    static void checkDepends(const QStringList &depends, const QStringList &recommends)
    {
        QSet<QString> expected;
        QSet<QString> recommended;
        auto account = [&](const QString &what, const QString &package,
                           runtimedeps::Declared declared) {
            if (declared == runtimedeps::Declared::Depends) {
                expected.insert(package);
                QVERIFY2(depends.contains(package),
                         qPrintable(what + QStringLiteral(": ") + package));
            } else if (declared == runtimedeps::Declared::Recommends) {
                recommended.insert(package);
                QVERIFY2(recommends.contains(package),
                         qPrintable(what + QStringLiteral(": ") + package));
                QVERIFY2(!depends.contains(package), qPrintable(package));
            } else {
                // Debian never lists an Essential package.
                QCOMPARE(essentialField(package), QStringLiteral("yes"));
                QVERIFY2(!depends.contains(package), qPrintable(package));
            }
        };
        for (const runtimedeps::Tool &t : runtimedeps::tools()) {
            const QString package = QString::fromLatin1(t.package);
            const QString command = QString::fromLatin1(t.command);
            account(command, package, t.declared);
            bool shipped = false;
            for (const QString &f : packageFiles(package))
                shipped |= (f.startsWith(QStringLiteral("/bin/")) ||
                            f.startsWith(QStringLiteral("/sbin/"))) &&
                           QFileInfo(f).fileName() == command;
            QVERIFY2(shipped, qPrintable(command + QStringLiteral(" is not in ") + package));
        }
        for (const runtimedeps::File &f : runtimedeps::files()) {
            const QString package = QString::fromLatin1(f.package);
            const QString path = QString::fromLatin1(f.path);
            account(path, package, f.declared);
            QVERIFY2(packageFiles(package).contains(merged(path)),
                     qPrintable(path + QStringLiteral(" is not in ") + package));
        }
        // Qt loads its X11 platform plugin by name, not as a linked library:
        // the package that holds it must be listed too.
        const QString xcb =
            QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms/libqxcb.so");
        const QSet<QString> xcbPackages = ownersOf({xcb});
        QVERIFY2(xcbPackages.size() == 1, qPrintable(xcb));
        QVERIFY2(depends.contains(*xcbPackages.begin()), qPrintable(*xcbPackages.begin()));

        const QSet<QString> libraries = libraryPackages(QStringLiteral(OSTRAKIN_BINARY));
        QVERIFY(libraries.contains(QStringLiteral("libqt6widgets6")));
        for (const QString &d : depends)
            QVERIFY2(
                expected.contains(d) || libraries.contains(d),
                qPrintable(d + QStringLiteral(" is in Depends, but Ostrakin does not use it")));
        QCOMPARE(QSet<QString>(depends.begin(), depends.end()).size(), depends.size());
        QCOMPARE(QSet<QString>(recommends.begin(), recommends.end()), recommended);
        // Debian's signed UEFI loaders, and the keyrings of Debian's CD
        // images and of Arch: without them a stick starts through the BIOS
        // alone, and those downloads are checked against their published
        // sums only; GRUB's BIOS modules, without which images kept whole
        // start through UEFI alone.
        QCOMPARE(
            recommended,
            (QSet<QString>{QStringLiteral("shim-signed"), QStringLiteral("grub-efi-amd64-signed"),
                           QStringLiteral("debian-keyring"), QStringLiteral("archlinux-keyring"),
                           QStringLiteral("grub-pc-bin")}));
    }

    // No errors; every warning left is one the README explains.
    static void checkLintian(const QString &deb)
    {
        const QString lintian = tool(QStringLiteral("lintian"));
        QVERIFY2(!lintian.isEmpty(), "lintian is needed");
        const CommandResult r =
            run(lintian, {QStringLiteral("--fail-on"), QStringLiteral("error"), deb});
        const QString report = QString::fromUtf8(r.out);
        QVERIFY2(r.succeeded(), qPrintable(why(r) + report));
        QFile readme(sourceDir() + QStringLiteral("/README.md"));
        QVERIFY(readme.open(QIODevice::ReadOnly));
        const QString documented = QString::fromUtf8(readme.readAll());
        for (const QString &l : report.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            QVERIFY2(!l.startsWith(QStringLiteral("E:")), qPrintable(l));
            if (l.startsWith(QStringLiteral("W:"))) {
                const QString tag = l.section(QLatin1Char(' '), 2, 2);
                QVERIFY2(documented.contains(QLatin1Char('`') + tag + QLatin1Char('`')),
                         qPrintable(l + QStringLiteral(" is not explained in README.md")));
            }
        }
    }

private slots:
    void debianPackage()
    {
        const QString cpack = tool(QStringLiteral("cpack"));
        const QString dpkg = tool(QStringLiteral("dpkg"));
        const QString dpkgDeb = tool(QStringLiteral("dpkg-deb"));
        QVERIFY2(!cpack.isEmpty() && !dpkg.isEmpty() && !dpkgDeb.isEmpty(),
                 "cpack, dpkg and dpkg-deb are needed");
        const QString config = buildDir() + QStringLiteral("/CPackConfig.cmake");
        QVERIFY2(QFileInfo::exists(config), qPrintable(config));

        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        const QString out = scratch.filePath(QStringLiteral("out"));
        const CommandResult built =
            run(cpack, {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                        config, QStringLiteral("-B"), out});
        QVERIFY2(built.succeeded(), qPrintable(why(built)));
        const QStringList debs = QDir(out).entryList({QStringLiteral("*.deb")}, QDir::Files);
        QCOMPARE(debs.size(), 1);
        const QString deb = out + QLatin1Char('/') + debs.first();

        const CommandResult fields =
            run(dpkgDeb, {QStringLiteral("-f"), deb, QStringLiteral("Package"),
                          QStringLiteral("Depends"), QStringLiteral("Recommends")});
        QVERIFY2(fields.succeeded(), qPrintable(why(fields)));
        const QString control = QString::fromUtf8(fields.out);
        QVERIFY2(control.startsWith(QStringLiteral("Package: ostrakin\n")), qPrintable(control));
        // The package names of one field (one line each here).
        auto namesIn = [&](const QString &field) {
            QStringList names;
            for (const QString &line : control.split(QLatin1Char('\n'))) {
                if (!line.startsWith(field + QStringLiteral(": ")))
                    continue;
                for (const QString &d : line.mid(field.size() + 2).split(QLatin1Char(',')))
                    names << d.trimmed().section(QLatin1Char(' '), 0, 0);
            }
            return names;
        };
        checkDepends(namesIn(QStringLiteral("Depends")), namesIn(QStringLiteral("Recommends")));
        if (QTest::currentTestFailed())
            return;
        checkLintian(deb);
        if (QTest::currentTestFailed())
            return;

        const QString root = scratch.filePath(QStringLiteral("root"));
        const CommandResult unpacked = run(dpkg, {QStringLiteral("-x"), deb, root});
        QVERIFY2(unpacked.succeeded(), qPrintable(why(unpacked)));
        // A Debian package keeps to /usr: nothing in /usr/local, /etc or /opt.
        QCOMPARE(QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("usr")});
        QVERIFY(!QFileInfo::exists(root + QStringLiteral("/usr/local")));
        checkLayout(root, QStringLiteral("/usr"));
    }

    // The paths written into the desktop entry and the polkit action follow
    // the prefix given at install time.
    void installWithPrefix()
    {
        const QString cmake = tool(QStringLiteral("cmake"));
        QVERIFY(!cmake.isEmpty());
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString prefix = QStringLiteral("/opt/ostrakin-test");
        const CommandResult installed =
            run(tool(QStringLiteral("env")),
                {QStringLiteral("DESTDIR=") + root.path(), cmake, QStringLiteral("--install"),
                 buildDir(), QStringLiteral("--prefix"), prefix});
        QVERIFY2(installed.succeeded(), qPrintable(why(installed)));
        checkLayout(root.path(), prefix);
    }
};

QTEST_MAIN(PackageTest)
#include "test_package.moc"
