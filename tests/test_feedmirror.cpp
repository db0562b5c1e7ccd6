// The release feeds against a mirror on loopback https laid out as the
// distributions' servers are: a feed that names a release newer than the
// built-in ones makes it a version of its distribution, preselected and
// marked as found on the server, and its files are found, fetched and
// checked by the same chain as a built-in row's; a release whose key
// Ostrakin lacks rests on its list over https and says so. A feed with
// hostile names offers nothing, and nothing but the feeds is asked for.
// Within a day the cache is read instead of the servers.

#include "support/installsupport.h"
#include "support/loopback_servers.h"
#include "support/testfiles.h"
#include "support/windowharness.h"
#include "window/combotext.h"
#include "window/ostrakin.h"

#include "catalogue/feedcache.h"
#include "catalogue/feeds.h"
#include "catalogue/releaseindex.h"
#include "download/transfer.h"
#include "system/scratchdir.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

QByteArray sha(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
}

} // namespace

class FeedMirrorTest : public QObject
{
    Q_OBJECT

    installtest::SettingsSandbox store_;
    QTemporaryDir conf_, root_, cache_;

    QString at(const QString &path) const { return root_.path() + path; }
    void folder(const QString &path) { QVERIFY(QDir().mkpath(at(path))); }

    // Points every feed's server at 127.0.0.1:port.
    void pointFeedsAt(int port)
    {
        const QString confPath = conf_.filePath(QStringLiteral("servers.conf"));
        QByteArray conf = "[servers]\n";
        for (const feeds::Feed &f : feeds::table())
            conf += QByteArray(f.server) + "=https://127.0.0.1:" + QByteArray::number(port) + "\n";
        testfiles::write(confPath, conf);
        qputenv("OSTRAKIN_SERVERS", QFile::encodeName(confPath));
    }

    // The paths of every feed below its server's folder on the mirror.
    static QStringList feedPaths()
    {
        QStringList out;
        for (const feeds::Feed &f : feeds::table())
            out << QLatin1Char('/') + QLatin1String(f.server) + QLatin1String(f.path);
        return out;
    }

    // Feeds naming Fedora 46 and FreeBSD 16.0 beside the releases built in;
    // the FreeBSD release's folder with its memstick image and list.
    void publishNewer(const QByteArray &image, const QByteArray &listedSum)
    {
        testfiles::write(
            at("/fedora-feed/releases.json"),
            testfiles::read(QStringLiteral(OSTRAKIN_TEST_DATA "/feeds/fedora-releases.json"))
                .replace("\"45\",\"arch\":\"x86_64\",\"link\"",
                         "\"46\",\"arch\":\"x86_64\",\"link\""));
        testfiles::write(
            at("/ubuntu-meta/meta-release-lts"),
            testfiles::read(QStringLiteral(OSTRAKIN_TEST_DATA "/feeds/ubuntu-meta-release-lts")));
        for (const char *v : {"14.5", "15.1", "16.0"})
            folder(QStringLiteral("/freebsd-current/releases/ISO-IMAGES/%1/").arg(v));
        const QString stem = QStringLiteral("FreeBSD-16.0-RELEASE-amd64");
        const QString dir = at("/freebsd-current/releases/ISO-IMAGES/16.0/");
        testfiles::write(dir + stem + QStringLiteral("-memstick.img.xz"), image);
        testfiles::write(dir + QStringLiteral("CHECKSUM.SHA256-") + stem,
                         "SHA256 (" + stem.toUtf8() + "-bootonly.iso) = " + sha("b") + "\n" +
                             "SHA256 (" + stem.toUtf8() + "-memstick.img.xz) = " + listedSum +
                             "\n");
        // Fedora 46's Workstation folder: a list signed by a key Ostrakin
        // does not have.
        const QString fedora =
            at("/fedora-current/pub/fedora/linux/releases/46/Workstation/x86_64/iso/");
        testfiles::write(fedora + QStringLiteral("Fedora-Workstation-Live-46-1.2.x86_64.iso"),
                         "fedora image");
        testfiles::write(fedora + QStringLiteral("Fedora-Workstation-46-1.2-x86_64-CHECKSUM"),
                         "-----BEGIN PGP SIGNED MESSAGE-----\nHash: SHA256\n\n"
                         "SHA256 (Fedora-Workstation-Live-46-1.2.x86_64.iso) = " +
                             sha("fedora image") +
                             "\n-----BEGIN PGP SIGNATURE-----\n\niQ==\n"
                             "-----END PGP SIGNATURE-----\n");
    }

private slots:
    void initTestCase()
    {
        qputenv("OSTRAKIN_FEED_CACHE", QFile::encodeName(cache_.filePath(QStringLiteral("c"))));
        qunsetenv("OSTRAKIN_FEEDS");
    }
    void cleanupTestCase()
    {
        qunsetenv("OSTRAKIN_SERVERS");
        qunsetenv("OSTRAKIN_FEED_CACHE");
        download::limits().caBundle.clear();
    }
    void cleanup()
    {
        QDir(root_.path()).removeRecursively();
        QDir().mkpath(root_.path());
        QDir(cache_.filePath(QStringLiteral("c"))).removeRecursively();
    }

    // A feed with hostile names: nothing is offered, and nothing but the
    // feeds themselves is fetched.
    void hostileFeedFetchesNothing()
    {
        const auto fedora = [](const char *v) {
            return QByteArray("{\"version\":\"") + v + "\",\"arch\":\"x86_64\"}";
        };
        testfiles::write(at("/fedora-feed/releases.json"),
                         "[" + fedora("46 init=/bin/sh") + "," + fedora("../../46") + "," +
                             fedora("4600") + "," + fedora("46\\n") + "]");
        testfiles::write(at("/ubuntu-meta/meta-release-lts"),
                         "Dist: x\nVersion: 28.04 init=/bin/sh LTS\nSupported: 1\n\n"
                         "Dist: y\nVersion: ../28.04 LTS\nSupported: 1\n\n"
                         "Dist: z\nVersion: 2800.04 LTS\nSupported: 1\n");
        const QStringList hostile = {"16.1 init=x", "16.1\n",      "99999.1", "-16.1",
                                     "16.1.2.3.4",  "16.1;reboot", "..16.1"};
        for (const char *top : {"/freebsd-current/releases/ISO-IMAGES/",
                                "/opensuse-current/distribution/leap/", "/mint-current/stable/"})
            for (const QString &name : hostile)
                folder(QLatin1String(top) + name + QLatin1Char('/'));
        for (const QString &name : {QStringLiteral("11-stream x"), QStringLiteral("1111-stream"),
                                    QStringLiteral("11-stream\n")})
            folder(QStringLiteral("/centos-stream/") + name + QLatin1Char('/'));
        for (const char *tree : {"/debian-cd/debian-cd/current/amd64/iso-cd/",
                                 "/debian-cd/debian-cd/current-live/amd64/iso-hybrid/"})
            for (const char *name :
                 {"debian-live-14.0.0-amd64-gnome.iso init=x", "debian-1400.0.0-amd64-netinst.iso",
                  "debian-14.0.0-amd64-net inst.iso"})
                testfiles::write(at(QLatin1String(tree) + QLatin1String(name)), "x");
        auto srv = serveCatalogueMirror(root_.path(), conf_.path());
        QVERIFY2(srv->started(), qPrintable(srv->error()));

        QCOMPARE(feedcache::lookUp(nullptr).size(), 0);
        QStringList asked = srv->requestedPaths();
        asked.sort();
        QStringList feedsOnly = feedPaths();
        feedsOnly.sort();
        QCOMPARE(asked, feedsOnly);
    }

    // Without a server the built-in rows stand; nothing is cached.
    void noNetwork()
    {
        pointFeedsAt(refusedPort());
        QCOMPARE(feedcache::lookUp(nullptr).size(), 0);
        for (const feeds::Feed &f : feeds::table())
            QVERIFY(!QFileInfo::exists(cache_.filePath(QStringLiteral("c/")) + f.cache));
        // The next start asks again.
        QVERIFY(!feedcache::checkedRecently(cache_.filePath(QStringLiteral("c")),
                                            QDateTime::currentDateTime()));
    }

    // A server that takes the connection and never answers: the window
    // opens and closes at once, and its going stops the worker.
    void closingTheWindowStopsTheFeeds()
    {
        // Listening, never accepting: the connection is made by the kernel
        // and the TLS greeting is never answered.
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        QVERIFY(::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0 &&
                ::listen(fd, 16) == 0 &&
                ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len) == 0);
        const auto closeSocket = qScopeGuard([fd] { ::close(fd); });
        const int port = ntohs(addr.sin_port);
        pointFeedsAt(port);
        QElapsedTimer t;
        t.start();
        {
            ostrakin w;
            w.lookUpReleaseFeeds();
            QVERIFY(w.feedsPending());
            QTest::qWait(300);
        }
        QVERIFY(QThreadPool::globalInstance()->waitForDone(10000));
        QVERIFY2(t.elapsed() < 10000, qPrintable(QString::number(t.elapsed())));
    }

    // A newer release: found through the window's worker, preselected and
    // marked as found; its image fetched and checked against its list; a
    // second look within the day asks no server.
    void newerReleaseInstalls_data()
    {
        QTest::addColumn<bool>("listMatches");
        QTest::newRow("image matches its list") << true;
        QTest::newRow("image does not match its list") << false;
    }
    void newerReleaseInstalls()
    {
        QFETCH(bool, listMatches);
        const QByteArray image = QByteArray("\xfd"
                                            "7zXZ",
                                            5) +
                                 QByteArray(4096, 'f');
        publishNewer(image, listMatches ? sha(image) : sha("another image"));
        auto srv = serveCatalogueMirror(root_.path(), conf_.path());
        QVERIFY2(srv->started(), qPrintable(srv->error()));

        ostrakin w;
        Ui::ostrakinui &ui = w.ui();
        QVERIFY(waitUntilReady(w));
        w.lookUpReleaseFeeds();
        QTRY_VERIFY_WITH_TIMEOUT(!w.feedsPending(), 60000);
        selectText(ui.distroselect, QStringLiteral("FreeBSD"));
        QCOMPARE(ui.dverselect->currentText(), QStringLiteral("16.0_x64 (found on the server)"));
        QCOMPARE(currentVersionKey(ui.dverselect), QStringLiteral("16.0_x64"));
        // Built-in versions keep their place and their key.
        QVERIFY(indexOfText(ui.dverselect, QStringLiteral("15.1_x64")) >= 0);
        QVERIFY(w.wholeStickChosen());
        // Fedora 46 is there too, preselected as the built-in 45 Live was.
        selectText(ui.distroselect, QStringLiteral("Fedora"));
        QCOMPARE(currentVersionKey(ui.dverselect), QStringLiteral("46_Live_x64"));
        QVERIFY(indexOfText(ui.dverselect,
                            QStringLiteral("46_NetInstall_x64 (found on the server)")) >= 0);

        srv->clearLog();
        selectText(ui.distroselect, QStringLiteral("FreeBSD"));
        w.engine().chosenDistro = ui.distroselect->currentText();
        w.engine().chosenRelease = currentVersionKey(ui.dverselect);
        QVERIFY(scratchdir::make(&w.engine().scratchDir));
        QString path, line;
        const Outcome o = w.engine().instCatalogueImage(&path, &line);
        const QString memstick = QStringLiteral(
            "/freebsd-current/releases/ISO-IMAGES/16.0/FreeBSD-16.0-RELEASE-amd64-memstick.img.xz");
        QVERIFY2(srv->requestedPaths().contains(memstick),
                 qPrintable(srv->requestedPaths().join(' ')));
        if (listMatches) {
            QVERIFY2(o, qPrintable(o.reason));
            QCOMPARE(testfiles::read(path), image);
            QCOMPARE(line, QStringLiteral("The image matches the checksum published by 127.0.0.1. "
                                          "It was not verified against a signing key."));
        } else {
            QVERIFY(!o);
            QVERIFY2(o.reason.contains(QStringLiteral("published checksum")), qPrintable(o.reason));
            QVERIFY(
                !QFileInfo::exists(w.engine().scratchDir +
                                   QStringLiteral("FreeBSD-16.0-RELEASE-amd64-memstick.img.xz")));
        }
        QDir(w.engine().scratchDir).removeRecursively();

        // Fedora 46: no key of Ostrakin's signs its list; the list came over
        // https, and the finish page says what was not checked.
        const releases::Release *fedora =
            feeds::find(QStringLiteral("Fedora"), QStringLiteral("46_Live_x64"));
        QVERIFY(fedora);
        const releaseindex::Resolved r = releaseindex::resolve(*fedora, nullptr);
        QVERIFY2(r.outcome, qPrintable(r.outcome.reason));
        QCOMPARE(r.sums, QStringList{QString::fromLatin1(sha("fedora image"))});
        QVERIFY(r.fetches.first().path.endsWith(QStringLiteral(
            "/46/Workstation/x86_64/iso/Fedora-Workstation-Live-46-1.2.x86_64.iso")));
        QVERIFY2(releaseindex::finishText(r).contains(
                     QStringLiteral("not verified against a signing key")),
                 qPrintable(releaseindex::finishText(r)));

        // Within the day: the cache, no server.
        srv->clearLog();
        const QList<feeds::Made> again = feedcache::lookUp(nullptr);
        QVERIFY(!again.isEmpty());
        QCOMPARE(srv->requestedPaths(), QStringList());
    }
};

QTEST_MAIN(FeedMirrorTest)
#include "test_feedmirror.moc"
