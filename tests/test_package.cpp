// The install layout, as a user gets it: the Debian package that cpack builds
// from this build folder, unpacked into a scratch root with dpkg -x, and a
// plain `cmake --install` into a DESTDIR with a prefix of its own.
#include "system/command.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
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
    const QString desktop = root + prefix + QStringLiteral("/share/applications/ostrakin.desktop");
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
            run(dpkgDeb,
                {QStringLiteral("-f"), deb, QStringLiteral("Package"), QStringLiteral("Depends")});
        QVERIFY2(fields.succeeded(), qPrintable(why(fields)));
        const QString control = QString::fromUtf8(fields.out);
        QVERIFY2(control.startsWith(QStringLiteral("Package: ostrakin\n")), qPrintable(control));
        QStringList depends;
        for (const QString &d :
             control.section(QStringLiteral("Depends:"), 1).split(QLatin1Char(',')))
            depends << d.trimmed().section(QLatin1Char(' '), 0, 0);
        for (const char *needed :
             {"p7zip-full", "syslinux", "syslinux-common", "mtools", "dosfstools", "fdisk",
              "util-linux", "mount", "pkexec", "libqt6widgets6", "qt6-qpa-plugins", "libcurl4"})
            QVERIFY2(depends.contains(QLatin1String(needed)), needed);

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
