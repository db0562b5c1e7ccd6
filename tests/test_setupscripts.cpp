// The set-up scripts as a user runs them: install-deps.sh with a stand-in
// apt-get that records what it would install, plainly for the program and
// with --tests for the tests; and a build configured without tests, which
// makes the program and no test or benchmark.

#include "support/standin_tools.h"
#include "system/runtimedeps.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace
{

const QString top = QStringLiteral(OSTRAKIN_TEST_SCRIPTS "/../..");

// The packages install-deps.sh asks apt-get to install, given arguments.
QStringList installed(const QStringList &arguments, int *status)
{
    systest::StandInTools tools;
    tools.addRecorder(QStringLiteral("apt-get"));
    QProcess p;
    p.start(QStringLiteral("/bin/sh"),
            QStringList{top + QStringLiteral("/scripts/install-deps.sh")} + arguments);
    if (!p.waitForFinished(120000))
        return {};
    *status = p.exitCode();
    // The recorder keeps the last call's words: the install.
    QStringList words = tools.readRecord(QStringLiteral("apt-get")).split(u'\n');
    if (!words.contains(QStringLiteral("install")))
        return {};
    return words.mid(words.indexOf(QStringLiteral("install")) + 1)
        .filter(QRegularExpression(QStringLiteral("^[a-z0-9]")));
}

} // namespace

class SetupScriptsTest : public QObject
{
    Q_OBJECT

private slots:
    void programPackagesAloneWithoutTests()
    {
        if (::geteuid() != 0)
            QSKIP("install-deps.sh runs as root");
        int status = -1;
        const QStringList plain = installed({}, &status);
        QCOMPARE(status, 0);
        QVERIFY(plain.contains(QStringLiteral("qt6-base-dev")));
        // What the program runs is there; what only the tests use is not.
        for (const runtimedeps::Tool &t : runtimedeps::tools()) {
            if (t.declared == runtimedeps::Declared::Depends)
                QVERIFY2(plain.contains(QString::fromLatin1(t.package)), t.package);
        }
        for (const char *testOnly : {"qemu-system-x86", "fusefat", "xvfb", "lintian", "ovmf"})
            QVERIFY2(!plain.contains(QString::fromLatin1(testOnly)), testOnly);

        const QStringList all = installed({QStringLiteral("--tests")}, &status);
        QCOMPARE(status, 0);
        for (const QString &p : plain)
            QVERIFY2(all.contains(p), qPrintable(p));
        for (const char *testOnly : {"qemu-system-x86", "fusefat", "xvfb", "lintian", "ovmf"})
            QVERIFY2(all.contains(QString::fromLatin1(testOnly)), testOnly);

        installed({QStringLiteral("--everything")}, &status);
        QCOMPARE(status, 2);
    }

    void buildWithoutTestsMakesOnlyTheProgram()
    {
        QTemporaryDir build;
        QProcess cmake;
        cmake.setProcessChannelMode(QProcess::MergedChannels);
        cmake.start(QStringLiteral("cmake"),
                    {QStringLiteral("-S"), top, QStringLiteral("-B"), build.path(),
                     QStringLiteral("-G"), QStringLiteral("Ninja"),
                     QStringLiteral("-DOSTRAKIN_BUILD_TESTS=OFF")});
        QVERIFY(cmake.waitForFinished(300000));
        QVERIFY2(cmake.exitCode() == 0, cmake.readAll().constData());
        QFile ninja(build.filePath(QStringLiteral("build.ninja")));
        QVERIFY(ninja.open(QIODevice::ReadOnly));
        const QByteArray rules = ninja.readAll();
        QVERIFY(rules.contains("build ostrakin:"));
        QVERIFY(!rules.contains("test_window"));
        QVERIFY(!rules.contains("bench_"));
    }
};

QTEST_MAIN(SetupScriptsTest)
#include "test_setupscripts.moc"
