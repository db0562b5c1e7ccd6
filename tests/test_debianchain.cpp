// Debian's files are checked from the archive key down: the suite's signed
// InRelease (or Release with Release.gpg) names the SHA-256 of the
// installer's SHA256SUMS, which names the kernel's and the initrd's. The key
// is the test's own; the mirror is a loopback HTTP server.

#include "support/debianmirror.h"
#include "support/loopback_servers.h"
#include "support/testfiles.h"
#include "support/windowharness.h"
#include "engine/engine.h"

#include "download/signedrelease.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace
{

const QString suiteDir = QStringLiteral("/debian/dists/stable/");
const QString sumsEntry = QStringLiteral("main/installer-amd64/current/images/SHA256SUMS");
const QString netboot = QStringLiteral("netboot/gtk/debian-installer/amd64/");
const QString unsignedNote = QStringLiteral("not verified against Debian's signing key");

} // namespace

class DebianChainTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestArchiveKey> key_;
    QTemporaryDir conf_;
    QByteArray kernel_, initrd_;

private slots:
    void initTestCase()
    {
        key_ = std::make_unique<TestArchiveKey>();
        QVERIFY2(key_->ok(), qPrintable(key_->error()));
        qputenv("OSTRAKIN_DEBIAN_KEYRING", QFile::encodeName(key_->keyring()));
        kernel_ = QByteArray(32 * 1024, 'k');
        kernel_.replace(0x202, 4, "HdrS");
        initrd_ = QByteArray("\x1f\x8b\x08\x00", 4) + QByteArray(4096, 'i');
    }
    void cleanupTestCase()
    {
        qunsetenv("OSTRAKIN_DEBIAN_KEYRING");
        key_.reset();
    }

    void chain_data()
    {
        QTest::addColumn<QString>("mirror");  // how the mirror differs from a good one
        QTest::addColumn<QString>("failure"); // start of the reason; empty: installed
        QTest::newRow("good chain, InRelease") << "InRelease" << QString();
        QTest::newRow("good chain, Release and Release.gpg") << "Release" << QString();
        QTest::newRow("SHA256SUMS changed after signing")
            << "changed SHA256SUMS"
            << "the list does not match Debian's signed Release file";
        QTest::newRow("kernel changed") << "changed kernel"
                                        << "the file from %1 does not match its published "
                                           "checksum";
        QTest::newRow("InRelease changed after signing")
            << "bad signature"
            << "the signature of the Release file could not be verified";
        QTest::newRow("Release signed by another key")
            << "unknown key"
            << "the signature of the Release file could not be verified";
        QTest::newRow("keyring another account can change") << "untrusted keyring"
                                                            << "the signature of the Release file "
                                                               "could not be verified";
        QTest::newRow("Release expired") << "expired"
                                         << "the Release file expired on";
        QTest::newRow("Release without Release.gpg") << "no Release.gpg"
                                                     << "the Release file has no signature";
        QTest::newRow("no Release at all: the list alone") << "no Release" << QString();
        QTest::newRow("another suite's Release, signed, without Valid-Until")
            << "other suite"
            << "the Release file is of another suite: stable was asked for, it says Codename "
               "bookworm, Suite oldstable";
        QTest::newRow("a Release older than one seen before") << "replayed"
                                                              << "the Release file of stable is "
                                                                 "dated 2023-06-10T08:15:00Z, "
                                                                 "older than the one of ";
    }
    void chain()
    {
        QFETCH(QString, mirror);
        QFETCH(QString, failure);

        QTemporaryDir root;
        const QString images =
            root.path() + suiteDir + QStringLiteral("main/installer-amd64/current/images/");
        QByteArray kernel = kernel_;
        testfiles::write(images + netboot + QStringLiteral("linux"), kernel);
        testfiles::write(images + netboot + QStringLiteral("initrd.gz"), initrd_);
        if (mirror == QLatin1String("changed kernel"))
            kernel[5000] = 'X'; // the lists name another kernel than is served
        QByteArray sums = imagesSums({{netboot + QStringLiteral("linux"), kernel},
                                      {netboot + QStringLiteral("initrd.gz"), initrd_},
                                      {QStringLiteral("cdrom/vmlinuz"), "other"}});
        QByteArray release = releaseText(
            QStringLiteral("stable"),
            {{sumsEntry, sums}, {QStringLiteral("main/binary-amd64/Packages"), "packages"}},
            mirror == QLatin1String("expired") ? QDateTime::currentDateTimeUtc().addDays(-2)
                                               : QDateTime::currentDateTimeUtc().addDays(7));
        if (mirror == QLatin1String("other suite") || mirror == QLatin1String("replayed")) {
            // Signed by the archive key all the same, dated 2023, and valid
            // for ever: only its fields tell it from the one asked for.
            QString text = QString::fromUtf8(release);
            text.replace(QRegularExpression(QStringLiteral("\nValid-Until: [^\n]*")), QString());
            text.replace(QRegularExpression(QStringLiteral("\nDate: [^\n]*")),
                         QStringLiteral("\nDate: Sat, 10 Jun 2023 08:15:00 UTC"));
            if (mirror == QLatin1String("other suite"))
                text.replace(QStringLiteral("Suite: stable\nCodename: test"),
                             QStringLiteral("Suite: oldstable\nCodename: bookworm"));
            release = text.toUtf8();
        }
        if (mirror == QLatin1String("changed SHA256SUMS"))
            sums.replace("  ./cdrom", "  ./cdrom2");
        testfiles::write(images + QStringLiteral("SHA256SUMS"), sums);

        const QString dists = root.path() + suiteDir;
        if (mirror == QLatin1String("Release") || mirror == QLatin1String("no Release.gpg")) {
            testfiles::write(dists + QStringLiteral("Release"), release);
            if (mirror == QLatin1String("Release"))
                testfiles::write(dists + QStringLiteral("Release.gpg"), key_->detachSign(release));
        } else if (mirror == QLatin1String("unknown key")) {
            TestArchiveKey other;
            QVERIFY2(other.ok(), qPrintable(other.error()));
            testfiles::write(dists + QStringLiteral("InRelease"), other.clearSign(release));
        } else if (mirror != QLatin1String("no Release")) {
            QByteArray signedText = key_->clearSign(release);
            QVERIFY(!signedText.isEmpty());
            if (mirror == QLatin1String("bad signature"))
                signedText.replace("Suite: stable", "Suite: stablE");
            testfiles::write(dists + QStringLiteral("InRelease"), signedText);
        }

        LoopbackServer http(LoopbackServer::Kind::Http, root.path());
        QVERIFY2(http.started(), qPrintable(http.error()));
        const QString confPath = conf_.filePath(QStringLiteral("servers.conf"));
        testfiles::write(confPath, "[servers]\ndebian=" + http.base().toUtf8() + "\n");
        qputenv("OSTRAKIN_SERVERS", QFile::encodeName(confPath));

        // The test key, in a folder another account owns: not used, so the
        // archive's own keyring finds no key for the signature.
        QTemporaryDir theirs;
        const QByteArray ownKeyring = qgetenv("OSTRAKIN_DEBIAN_KEYRING");
        auto restoreKeyring = qScopeGuard([&] { qputenv("OSTRAKIN_DEBIAN_KEYRING", ownKeyring); });
        if (mirror == QLatin1String("untrusted keyring")) {
            const QString copy = theirs.filePath(QStringLiteral("keyring.gpg"));
            QVERIFY(QFile::copy(key_->keyring(), copy));
            QVERIFY(::chown(QFile::encodeName(theirs.path()).constData(), 65534, 65534) == 0);
            qputenv("OSTRAKIN_DEBIAN_KEYRING", QFile::encodeName(copy));
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QRegularExpression::escape(copy)));
        }

        QTemporaryDir dir;
        engine::Engine w;
        useScratchTarget(w, dir.path());
        w.chosenDistro = QStringLiteral("Debian");
        w.chosenRelease = QStringLiteral("Stable_x64");
        if (mirror == QLatin1String("replayed")) {
            // This computer saw yesterday's Release of the suite before.
            QTemporaryDir seen;
            const QByteArray own = qgetenv("OSTRAKIN_SEEN_RELEASES");
            auto restoreSeen = qScopeGuard([&] { qputenv("OSTRAKIN_SEEN_RELEASES", own); });
            const QString file = seen.filePath(QStringLiteral("seen-releases"));
            testfiles::write(
                file,
                "Debian Release stable\t" +
                    QDateTime::currentDateTimeUtc().addDays(-1).toString(Qt::ISODate).toUtf8() +
                    "\n");
            qputenv("OSTRAKIN_SEEN_RELEASES", QFile::encodeName(file));
            const Outcome o = w.instCatalogue();
            QVERIFY(!o.ok());
            QVERIFY2(o.reason.startsWith(failure), qPrintable(o.reason));
            QCOMPARE(QDir(w.installDir).entryList(QDir::Files | QDir::Hidden),
                     QStringList());
            return;
        }
        const Outcome o = w.instCatalogue();

        if (!failure.isEmpty()) {
            QVERIFY(!o.ok());
            const QString kernelUrl = http.base() + suiteDir +
                                      QStringLiteral("main/installer-amd64/current/images/") +
                                      netboot + QStringLiteral("linux");
            QVERIFY2(o.reason.startsWith(failure.arg(kernelUrl)), qPrintable(o.reason));
            QCOMPARE(QDir(w.installDir).entryList(QDir::Files | QDir::Hidden),
                     QStringList());
            return;
        }
        QVERIFY2(o.ok(), qPrintable(o.step + QStringLiteral(": ") + o.reason));
        QCOMPARE(testfiles::read(w.installDir + QStringLiteral("ozkkern")), kernel_);
        QCOMPARE(testfiles::read(w.installDir + QStringLiteral("ozkinit")), initrd_);
        QVERIFY2(!w.afterBootNote.contains(QLatin1String("published checksum")),
                 qPrintable(w.afterBootNote));
        QCOMPARE(w.afterBootNote.contains(unsignedNote),
                 mirror == QLatin1String("no Release"));
    }

    // Fields of a Release file as Debian writes them.
    void releaseFields()
    {
        const signedrelease::Release r = signedrelease::parse(
            "Origin: Debian\nValid-Until: Sat, 04 Jan 2025 10:20:30 UTC\nMD5Sum:\n"
            " 0123456789abcdef0123456789abcdef 10 main/x\nSHA256:\n " +
            QByteArray(64, 'A') + "     1234 main/installer-amd64/current/images/SHA256SUMS\n " +
            QByteArray(63, 'b') + " 1 main/short\n");
        QVERIFY(r.ok);
        QCOMPARE(r.validUntil, QDateTime(QDate(2025, 1, 4), QTime(10, 20, 30), Qt::UTC));
        QCOMPARE(r.sha256.keys(), QStringList{sumsEntry});
        QCOMPARE(r.sha256.value(sumsEntry), QString(64, 'a'));
        // An unreadable Valid-Until counts as passed, not as absent.
        const signedrelease::Release odd =
            signedrelease::parse("Valid-Until: soon\nSHA256:\n " + QByteArray(64, 'a') + " 1 x\n");
        QVERIFY(!signedrelease::expiryProblem(odd, QDateTime::currentDateTimeUtc()).isEmpty());
    }
};

QTEST_MAIN(DebianChainTest)
#include "test_debianchain.moc"
