// The release feeds read apart: copies of what each distribution's server
// publishes (tests/data/feeds, see its README.md) give the release numbers
// they name; hostile names are passed over; a number newer than the
// built-in releases gives rows made from the newest built-in ones, with
// the new number in their paths; the cache is read again within a day.

#include "catalogue/feedcache.h"
#include "catalogue/feedparsers.h"
#include "catalogue/feeds.h"
#include "catalogue/releases.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

QByteArray fixture(const QString &name)
{
    QFile f(QStringLiteral(OSTRAKIN_TEST_DATA "/feeds/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const feeds::Feed *feedOf(const QString &distro, const QString &cache)
{
    for (const feeds::Feed &f : feeds::table())
        if (distro == QLatin1String(f.distro) &&
            (cache.isEmpty() || cache == QLatin1String(f.cache)))
            return &f;
    return nullptr;
}

} // namespace

class ReleaseFeedsTest : public QObject
{
    Q_OBJECT

private slots:
    void copiesOfTheServers_data()
    {
        QTest::addColumn<QString>("distro");
        QTest::addColumn<QString>("feed");    // the cache name of the feed, where a distro has two
        QTest::addColumn<QString>("fixture"); // tests/data/feeds
        QTest::addColumn<QStringList>("numbers");
        QTest::newRow("Fedora's releases.json: no Beta, no other architecture only")
            << "Fedora"
            << ""
            << "fedora-releases.json" << QStringList{"45", "44"};
        QTest::newRow("Ubuntu's meta-release-lts: supported LTS series")
            << "Ubuntu"
            << ""
            << "ubuntu-meta-release-lts" << QStringList{"22.04", "24.04", "26.04"};
        QTest::newRow("Debian's current tree (Apache)")
            << "Debian"
            << "debian-current.html"
            << "debian-current-iso-cd.html" << QStringList{"13"};
        QTest::newRow("Debian's current-live tree (Apache)")
            << "Debian"
            << "debian-current-live.html"
            << "debian-current-live-iso-hybrid.html" << QStringList{"13"};
        QTest::newRow("Mint's stable/ (nginx): majors of bare and dotted folders")
            << "Linux Mint"
            << ""
            << "mint-stable-nginx.html" << QStringList{"20", "21", "22", "23"};
        QTest::newRow("FreeBSD's ISO-IMAGES/ (fancy index)")
            << "FreeBSD"
            << ""
            << "freebsd-iso-images-fancyindex.html"
            << QStringList{"13.5", "14.3", "14.4", "15.0", "15.1"};
        QTest::newRow("openSUSE's distribution/leap/")
            << "openSUSE"
            << ""
            << "opensuse-leap.html" << QStringList{"15.2", "15.3", "15.4", "15.5", "15.6", "16.0"};
        QTest::newRow("CentOS Stream's top folder (Apache): only the streams")
            << "CentOS"
            << ""
            << "centos-stream-top.html" << QStringList{"10", "9"};
    }
    void copiesOfTheServers()
    {
        QFETCH(QString, distro);
        QFETCH(QString, feed);
        QFETCH(QString, fixture);
        QFETCH(QStringList, numbers);
        const feeds::Feed *f = feedOf(distro, feed);
        QVERIFY(f);
        const QByteArray body = ::fixture(fixture);
        QVERIFY2(!body.isEmpty(), qPrintable(fixture));
        QCOMPARE(feeds::numbersIn(*f, body), numbers);
    }

    // Names that would change a path or a boot option, or are out of range,
    // are passed over wherever they appear.
    void hostileNames_data()
    {
        QTest::addColumn<QString>("distro");
        QTest::addColumn<QByteArray>("body");
        const auto fedora = [](const char *version) {
            return QByteArray("[{\"version\":\"") + version +
                   "\",\"arch\":\"x86_64\",\"variant\":\"Workstation\",\"subvariant\":"
                   "\"Workstation\"}]";
        };
        QTest::newRow("Fedora: a boot option") << "Fedora" << fedora("46 init=/bin/sh");
        QTest::newRow("Fedora: a path") << "Fedora" << fedora("../../46");
        QTest::newRow("Fedora: an overlong number") << "Fedora" << fedora("4600");
        QTest::newRow("Fedora: a new line") << "Fedora" << fedora("46\\n");
        QTest::newRow("Fedora: not JSON") << "Fedora" << QByteArray("<html>46</html>");
        const auto ubuntu = [](const char *version) {
            return QByteArray("Dist: x\nVersion: ") + version + "\nSupported: 1\n";
        };
        QTest::newRow("Ubuntu: a boot option") << "Ubuntu" << ubuntu("28.04 init=/bin/sh LTS");
        QTest::newRow("Ubuntu: a path") << "Ubuntu" << ubuntu("../28.04 LTS");
        QTest::newRow("Ubuntu: an overlong number") << "Ubuntu" << ubuntu("2800.04 LTS");
        QTest::newRow("Ubuntu: not supported")
            << "Ubuntu" << QByteArray("Version: 28.04 LTS\nSupported: 0\n");
        const QByteArray folders =
            "<a href=\"../\">../</a>\n"
            "<a href=\"16.1%20init=%2Fbin%2Fsh/\">x</a> <a href=\"16.1 init=/bin/sh/\">x</a>\n"
            "<a href=\"..%2F..%2Fetc/\">x</a> <a href=\"16.1/../../etc/\">x</a> <a "
            "href=\"99999.1/\">x</a>\n"
            "<a href=\"16.1.2/\">x</a> <a href=\"-16.1/\">x</a> <a href=\"16.1%0A/\">x</a>\n"
            "<a href=\"16.1\">a file, not a folder</a>";
        QTest::newRow("FreeBSD: hostile folders") << "FreeBSD" << folders;
        QTest::newRow("openSUSE: hostile folders") << "openSUSE" << folders;
        QTest::newRow("Mint: hostile folders") << "Linux Mint" << folders;
        QTest::newRow("CentOS: hostile folders")
            << "CentOS"
            << QByteArray("<a href=\"11-stream%20x/\">x</a><a href=\"../11-stream/\">x</a>"
                          "<a href=\"1111-stream/\">x</a>");
        QTest::newRow("Debian: hostile image names")
            << "Debian"
            << QByteArray("<a href=\"debian-live-14.0.0-amd64-gnome.iso%20init=/bin/sh\">x</a>"
                          "<a href=\"../debian-14.0.0-amd64-netinst.iso\">x</a>"
                          "<a href=\"debian-1400.0.0-amd64-netinst.iso\">x</a>");
    }
    void hostileNames()
    {
        QFETCH(QString, distro);
        QFETCH(QByteArray, body);
        const feeds::Feed *f = feedOf(distro, {});
        QVERIFY(f);
        QCOMPARE(feeds::numbersIn(*f, body), QStringList());
    }

    void numbersComparedPartByPart()
    {
        QVERIFY(feedparsers::compareNumbers(QStringLiteral("22.10"), QStringLiteral("22.9")) > 0);
        QVERIFY(feedparsers::compareNumbers(QStringLiteral("16"), QStringLiteral("16.0")) == 0);
        QVERIFY(feedparsers::compareNumbers(QStringLiteral("9"), QStringLiteral("10")) < 0);
        QVERIFY(feedparsers::compareNumbers(QStringLiteral("24.04.5.1"),
                                            QStringLiteral("24.04.5")) > 0);
    }

    // A newer number gives the newest built-in rows with it in their paths;
    // one that is not newer, or not of the strict form, gives nothing.
    void rowsFromTheNewestBuiltIn_data()
    {
        QTest::addColumn<QString>("distro");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QStringList>("versions");
        QTest::addColumn<QString>("folder"); // of the first row
        QTest::addColumn<QString>("named");  // the file pattern or list of the first row holds
        QTest::addColumn<QString>("preselect");
        QTest::newRow("Fedora 46") << "Fedora"
                                   << "46" << QStringList{"46_NetInstall_x64", "46_Live_x64"}
                                   << "/pub/fedora/linux/releases/46/Everything/x86_64/os/"
                                   << ""
                                   << "46_Live_x64";
        QTest::newRow("Ubuntu 28.04")
            << "Ubuntu"
            << "28.04" << QStringList{"28.04_Live_x64", "28.04 Server_Live_x64"} << "/28.04/"
            << "ubuntu-28.04"
            << "28.04_Live_x64";
        QTest::newRow("Debian 14: the live images; the suites' rows name no number")
            << "Debian"
            << "14"
            << QStringList{"14 Standard_Live_x64", "14 GNOME_Live_x64", "14 KDE_Live_x64",
                           "14 Xfce_Live_x64"}
            << "/debian-cd/current-live/amd64/iso-hybrid/"
            << "debian-live-14\\."
            << "14 Standard_Live_x64";
        QTest::newRow("FreeBSD 16.0")
            << "FreeBSD"
            << "16.0" << QStringList{"16.0_x64"} << "/releases/ISO-IMAGES/16.0/"
            << "CHECKSUM.SHA256-FreeBSD-16.0-RELEASE-amd64"
            << "16.0_x64";
        QTest::newRow("openSUSE Leap 16.1: not Tumbleweed")
            << "openSUSE"
            << "16.1" << QStringList{"16.1_NetInstall_x64"} << "/distribution/leap/16.1/repo/oss/"
            << ""
            << "16.1_NetInstall_x64";
        QTest::newRow("CentOS Stream 11")
            << "CentOS"
            << "11" << QStringList{"Stream 11_NetInstall_x64"} << "/11-stream/BaseOS/x86_64/os/"
            << ""
            << "Stream 11_NetInstall_x64";
        QTest::newRow("not newer") << "Fedora"
                                   << "45" << QStringList() << ""
                                   << ""
                                   << "";
        QTest::newRow("older") << "FreeBSD"
                               << "13.5" << QStringList() << ""
                               << ""
                               << "";
        QTest::newRow("not of the strict form") << "FreeBSD"
                                                << "16.0/../../x" << QStringList() << ""
                                                << ""
                                                << "";
        QTest::newRow("a distribution without numbers") << "Arch Linux"
                                                        << "2027" << QStringList() << ""
                                                        << ""
                                                        << "";
    }
    void rowsFromTheNewestBuiltIn()
    {
        QFETCH(QString, distro);
        QFETCH(QString, number);
        QFETCH(QStringList, versions);
        QFETCH(QString, folder);
        QFETCH(QString, named);
        QFETCH(QString, preselect);
        const QList<feeds::Made> made = feeds::rowsFor(distro, number);
        QStringList got;
        QString preselected;
        for (const feeds::Made &m : made) {
            got << QString::fromLatin1(m.row.version);
            if (m.isDefault)
                preselected = got.last();
            QCOMPARE(QString::fromLatin1(m.row.distro), distro);
        }
        QCOMPARE(got, versions);
        if (made.isEmpty())
            return;
        QCOMPARE(preselected, preselect);
        const releases::Release &r = made.first().row;
        QCOMPARE(QString::fromLatin1(r.folder), folder);
        const QString fileAndList =
            QString::fromLatin1(r.file) + QLatin1Char(' ') + QString::fromLatin1(r.index);
        QVERIFY2(fileAndList.contains(named), qPrintable(fileAndList));
    }

    // Rows found once are offered once, the newest first and preselected,
    // and found by their version text as the recipes look them up.
    void foundRowsAreOffered()
    {
        QCOMPARE(feeds::add(feeds::rowsFor(QStringLiteral("FreeBSD"), QStringLiteral("16.0"))), 1);
        QCOMPARE(feeds::add(feeds::rowsFor(QStringLiteral("FreeBSD"), QStringLiteral("17.0"))), 1);
        QCOMPARE(feeds::add(feeds::rowsFor(QStringLiteral("FreeBSD"), QStringLiteral("16.0"))), 0);
        const QList<feeds::Offer> offers = feeds::offers(QStringLiteral("FreeBSD"));
        QCOMPARE(offers.size(), 2);
        QCOMPARE(offers[0].version, QStringLiteral("17.0_x64"));
        QVERIFY(offers[0].isDefault && !offers[1].isDefault);
        QCOMPARE(offers[0].shown, QStringLiteral("17.0_x64 (found on the server)"));
        const releases::Release *r =
            feeds::find(QStringLiteral("FreeBSD"), QStringLiteral("16.0_x64"));
        QVERIFY(r && feeds::isFound(r));
        QVERIFY(
            !feeds::isFound(releases::find(QStringLiteral("FreeBSD"), QStringLiteral("15.1_x64"))));
        QCOMPARE(QString::fromLatin1(r->folder), QStringLiteral("/releases/ISO-IMAGES/16.0/"));
    }

    // Within a day of a check the cache is read; a cache folder others can
    // write to is not used.
    void cacheFolder()
    {
        QTemporaryDir dir;
        const QString cache = dir.filePath(QStringLiteral("feeds"));
        QVERIFY(feedcache::usableFolder(cache));
        QCOMPARE(QFile::permissions(cache) & QFileDevice::WriteOther, QFileDevice::Permissions());
        const QDateTime now = QDateTime::currentDateTime();
        QVERIFY(!feedcache::checkedRecently(cache, now));
        QFile stamp(cache + QStringLiteral("/checked"));
        QVERIFY(stamp.open(QIODevice::WriteOnly));
        stamp.close();
        QVERIFY(feedcache::checkedRecently(cache, now.addSecs(60)));
        QVERIFY(!feedcache::checkedRecently(cache, now.addSecs(25 * 3600)));
        QVERIFY(!feedcache::checkedRecently(cache, now.addSecs(-3600))); // a stamp from the future
        QVERIFY(QFile::setPermissions(cache, QFile::permissions(cache) | QFileDevice::WriteOther));
        QVERIFY(!feedcache::usableFolder(cache));
    }
};

QTEST_GUILESS_MAIN(ReleaseFeedsTest)
#include "test_releasefeeds.moc"
