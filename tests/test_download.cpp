// Downloads against HTTP and FTP servers on loopback: redirects followed,
// every failure told and leaving no file, anonymous FTP, the progress page.

#include "download/progress.h"
#include "download/transfer.h"
#include "support/loopback_servers.h"
#include "support/testfiles.h"
#include "support/windowharness.h"
#include "system/commandlog.h"
#include "window/ostrakin.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace
{

QByteArray pattern(int size)
{
    QByteArray b(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 7 + i / 251 + 1) & 0xff);
    return b;
}

} // namespace

class DownloadTest : public QObject
{
    Q_OBJECT

    QTemporaryDir served_;
    std::unique_ptr<LoopbackServer> http_;
    std::unique_ptr<LoopbackServer> ftp_;
    const QByteArray body_ = pattern(300 * 1024 + 17);

    struct Run {
        QTemporaryDir dir;
        QString scratch, target, destination;
        std::unique_ptr<ostrakin> w;
        explicit Run(const QString &kind)
        {
            scratch = dir.filePath(QStringLiteral("scratch")) + QLatin1Char('/');
            target = dir.filePath(QStringLiteral("target")) + QLatin1Char('/');
            QDir().mkpath(scratch);
            QDir().mkpath(target);
            destination = target + QStringLiteral("ozkkern");
            w = std::make_unique<ostrakin>();
            waitUntilReady(*w);
            w->engine().scratchDir = scratch;
            w->engine().targetKind = kind;
        }
        // What lies in the target and scratch folders besides the destination.
        QStringList leftovers() const
        {
            QStringList l;
            for (const QString &d : {target, scratch})
                for (const QString &n :
                     QDir(d).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
                    if (d + n != destination)
                        l << d + n;
            return l;
        }
    };

private slots:
    void initTestCase()
    {
        testfiles::write(served_.filePath(QStringLiteral("files/a.bin")), body_);
        testfiles::write(served_.filePath(QStringLiteral("pub/boot/file.bin")), body_);
        for (const int size : {0, 1 << 20, 3 * (1 << 20) + 17})
            testfiles::write(served_.filePath(QStringLiteral("sums/%1.bin").arg(size)),
                             pattern(size));
        http_ = std::make_unique<LoopbackServer>(LoopbackServer::Kind::Http, served_.path());
        ftp_ = std::make_unique<LoopbackServer>(LoopbackServer::Kind::Ftp, served_.path());
        QVERIFY2(http_->started(), qPrintable(http_->error()));
        QVERIFY2(ftp_->started(), qPrintable(ftp_->error()));
        download::limits().stallSeconds = 2;
        download::limits().slowSeconds = 3;
    }

    // A file's sum is taken on a thread of its own, reading the file back
    // behind the writes: it must be the sum of every byte, whatever the
    // file's size against the hasher's chunks and however the bytes arrive.
    void sumTakenBesideTheTransfer_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("algorithm");
        for (const int size : {0, 1 << 20, 3 * (1 << 20) + 17}) {
            for (const auto algorithm :
                 {download::HashAlgorithm::Sha256, download::HashAlgorithm::Md5})
                QTest::addRow("%d bytes, %s", size, qPrintable(download::algorithmName(algorithm)))
                    << QStringLiteral("/sums/%1.bin").arg(size) << pattern(size) << int(algorithm);
        }
        QTest::newRow("slow, in 40 pieces") << QStringLiteral("/slow/40/40000/5") << QByteArray()
                                            << int(download::HashAlgorithm::Sha256);
    }
    void sumTakenBesideTheTransfer()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(int, algorithm);
        QTemporaryDir dir;
        download::Request request;
        request.url = http_->base() + path;
        request.outputPath = dir.filePath(QStringLiteral("out.bin"));
        request.hash = download::HashAlgorithm(algorithm);
        const download::Result r = download::transfer(request, {});
        QVERIFY2(r.ok(), qPrintable(download::failureReason(r)));
        const QByteArray written = testfiles::read(request.outputPath);
        if (!body.isEmpty() || path.startsWith(QLatin1String("/sums/")))
            QCOMPARE(written, body);
        QCOMPARE(r.digest, download::hashOf(request.hash, written));
    }

    void followsRedirects_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("path");
        for (const char *kind : {"Hard Disk", "USB Drive"}) {
            const QString k = QString::fromLatin1(kind);
            QTest::newRow(qPrintable(k + QStringLiteral(": 302 chain")))
                << k << QStringLiteral("/chain/302/4/files/a.bin");
            QTest::newRow(qPrintable(k + QStringLiteral(": 301 to another path")))
                << k << QStringLiteral("/chain/301/0/files/a.bin");
            QTest::newRow(qPrintable(k + QStringLiteral(": 303, 307, 308")))
                << k << QStringLiteral("/chain/303/0/chain/307/0/chain/308/0/files/a.bin");
            QTest::newRow(qPrintable(k + QStringLiteral(": no redirect")))
                << k << QStringLiteral("/files/a.bin");
        }
    }
    void followsRedirects()
    {
        QFETCH(QString, kind);
        QFETCH(QString, path);
        Run run(kind);
        testfiles::write(run.destination, "old kernel"); // replaced
        const Outcome o = run.w->downloadfile(http_->base() + path, run.destination);
        QVERIFY2(o.ok(), qPrintable(o.step + QStringLiteral(": ") + o.reason));
        QCOMPARE(testfiles::read(run.destination), body_);
        QCOMPARE(run.leftovers(), QStringList());
    }

    void failuresAreToldAndLeaveNoFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("reason");
        const QString h = http_->base(), f = ftp_->base();
        const int closedPort = refusedPort();
        const QString refused = QStringLiteral("http://127.0.0.1:%1/x").arg(closedPort);
        for (const char *kind : {"Hard Disk", "USB Drive"}) {
            const QString k = QString::fromLatin1(kind);
            auto row = [&](const char *name, const QString &url, const char *reason) {
                QTest::newRow(qPrintable(k + QStringLiteral(": ") + QLatin1String(name)))
                    << k << url << QString::fromLatin1(reason);
            };
            row("404", h + QStringLiteral("/status/404"), "the server answered with status 404");
            row("404 after a redirect", h + QStringLiteral("/chain/302/2/status/404"),
                "the server answered with status 404");
            row("500", h + QStringLiteral("/status/500"), "the server answered with status 500");
            row("stall", h + QStringLiteral("/stall/100"), "no data arrived for 2 seconds");
            // 2 bytes a second: never a stall, but far too slow.
            row("trickle", h + QStringLiteral("/trickle/40"),
                "the transfer ran slower than 1024 bytes a second for 3 seconds");
            row("short body", h + QStringLiteral("/short/100/1000"),
                "the transfer ended after 100 of 1000 bytes");
            row("refused", refused,
                qPrintable(
                    QStringLiteral("the host 127.0.0.1:%1 could not be reached").arg(closedPort)));
            row("endless redirects", h + QStringLiteral("/loop"),
                "the server redirected more than 10 times");
            row("redirect to file:", h + QStringLiteral("/to-file"),
                "the address is not an http, https or ftp address");
            row("ftp: no such file", f + QStringLiteral("/pub/boot/missing.bin"),
                "the FTP server has no such file");
        }
    }
    void failuresAreToldAndLeaveNoFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, url);
        QFETCH(QString, reason);
        Run run(kind);
        testfiles::write(run.destination, "old kernel"); // goes, also when the download fails
        const Outcome o = run.w->downloadfile(url, run.destination);
        QVERIFY(!o.ok());
        QCOMPARE(o.step, QStringLiteral("Downloading %1").arg(url));
        QVERIFY2(o.reason.startsWith(reason), qPrintable(o.reason));
        QVERIFY(!QFileInfo::exists(run.destination));
        QCOMPARE(run.leftovers(), QStringList());
        QCOMPARE(run.w->ui().pdesc1->text(), QString());
        QCOMPARE(run.w->ui().pdesc4->text(), QString());
    }

    void ftpAnonymousLogIn()
    {
        Run run(QStringLiteral("USB Drive"));
        ftp_->clearLog();
        const Outcome o = run.w->downloadfile(ftp_->base() + QStringLiteral("/pub/boot/file.bin"),
                                              run.destination);
        QVERIFY2(o.ok(), qPrintable(o.reason));
        QCOMPARE(testfiles::read(run.destination), body_);
        QCOMPARE(ftp_->requestedPaths(), QStringList{QStringLiteral("/pub/boot/file.bin")});
        QCOMPARE(run.leftovers(), QStringList());
    }

    void ftpRefusedLogInIsTold()
    {
        LoopbackServer closed(LoopbackServer::Kind::Ftp, served_.path(),
                              {QStringLiteral("--no-anonymous")});
        QVERIFY2(closed.started(), qPrintable(closed.error()));
        Run run(QStringLiteral("Hard Disk"));
        const Outcome o = run.w->downloadfile(closed.base() + QStringLiteral("/pub/boot/file.bin"),
                                              run.destination);
        QVERIFY(!o.ok());
        QVERIFY2(o.reason.startsWith(QStringLiteral("the FTP server refused the anonymous log-in")),
                 qPrintable(o.reason));
        QVERIFY(!QFileInfo::exists(run.destination));
        QCOMPARE(run.leftovers(), QStringList());
    }

    // https: the certificate is checked; a server the store does not vouch
    // for is refused, one it does is fetched from.
    void httpsChecksTheCertificate()
    {
        LoopbackServer https(LoopbackServer::Kind::Https, served_.path());
        QVERIFY2(https.started(), qPrintable(https.error()));
        const QString url = https.base() + QStringLiteral("/files/a.bin");

        Run run(QStringLiteral("Hard Disk"));
        Outcome o = run.w->downloadfile(url, run.destination);
        QVERIFY(!o.ok());
        QVERIFY2(
            o.reason.startsWith(
                QStringLiteral("the certificate of the host 127.0.0.1:%1 could not be verified")
                    .arg(https.port())),
            qPrintable(o.reason));
        QVERIFY(!QFileInfo::exists(run.destination));

        download::limits().caBundle = https.certificate();
        o = run.w->downloadfile(url, run.destination);
        download::limits().caBundle.clear();
        QVERIFY2(o.ok(), qPrintable(o.reason));
        QCOMPARE(testfiles::read(run.destination), body_);
    }

    // A redirect may raise the protection, never lower it.
    void redirectsKeepTheProtection()
    {
        LoopbackServer https(LoopbackServer::Kind::Https, served_.path());
        QVERIFY2(https.started(), qPrintable(https.error()));
        download::limits().caBundle = https.certificate();
        Run run(QStringLiteral("Hard Disk"));

        // https -> http: refused, even to a server that has the file.
        const QString down =
            https.base() + QStringLiteral("/to/http/%1/files/a.bin").arg(http_->port());
        http_->clearLog();
        Outcome o = run.w->downloadfile(down, run.destination);
        QVERIFY(!o.ok());
        QVERIFY2(o.reason.startsWith(QStringLiteral(
                     "the https address redirected to an address that is not https")),
                 qPrintable(o.reason));
        QVERIFY(!QFileInfo::exists(run.destination));
        QCOMPARE(run.leftovers(), QStringList());
        QCOMPARE(http_->requestedPaths(), QStringList());

        // http -> https: followed.
        o = run.w->downloadfile(http_->base() +
                                    QStringLiteral("/to/https/%1/files/a.bin").arg(https.port()),
                                run.destination);
        download::limits().caBundle.clear();
        QVERIFY2(o.ok(), qPrintable(o.reason));
        QCOMPARE(testfiles::read(run.destination), body_);
    }

    // The detail lines and the bar during a transfer of 16 chunks of 64 KiB
    // sent 60 ms apart, read each time the bar moves.
    void progressFollowsTheTransfer()
    {
        Run run(QStringLiteral("Hard Disk"));
        auto &ui = run.w->ui();
        const QString url = http_->base() + QStringLiteral("/slow/16/65536/60");
        const qint64 total = 16 * 65536;
        struct Seen {
            int value, maximum;
            QString line1, line2, line3, line4;
        };
        QList<Seen> seen;
        connect(ui.tprogress, &QProgressBar::valueChanged, this, [&](int v) {
            seen.append({v, ui.tprogress->maximum(), ui.pdesc1->text(), ui.pdesc2->text(),
                         ui.pdesc3->text(), ui.pdesc4->text()});
        });
        ui.pdesc5->setText(QStringLiteral("from before"));
        const Outcome o = run.w->downloadfile(url, run.destination);
        QVERIFY2(o.ok(), qPrintable(o.reason));

        // Moving up while data arrives, several times but not for every chunk
        // of libcurl, and full at the end; then back to 0 when the call returns.
        QVERIFY2(seen.size() >= 4, qPrintable(QString::number(seen.size())));
        QCOMPARE(seen.last().value, 0);
        seen.removeLast();
        QCOMPARE(seen.last().value, int(total));
        QCOMPARE(seen.last().maximum, int(total));
        qint64 before = -1;
        for (const Seen &s : seen) {
            QVERIFY(s.value > before);
            before = s.value;
            QCOMPARE(s.maximum, int(total));
            QCOMPARE(s.line1,
                     QStringLiteral("<b>Downloaded:</b> %1 of %2 bytes").arg(s.value).arg(total));
            QCOMPARE(s.line2, QStringLiteral("<b>Destination:</b> %1").arg(run.destination));
            QCOMPARE(s.line3, QStringLiteral("<b>Source:</b> <a href=\"%1\">%1</a>").arg(url));
            QCOMPARE(s.line4, QStringLiteral("Downloading files, plese wait..."));
        }
        // Each line cleared on return, the fifth emptied at the start.
        for (QLabel *l : {ui.pdesc1, ui.pdesc2, ui.pdesc3, ui.pdesc4, ui.pdesc5})
            QCOMPARE(l->text(), QString());
    }

    // No length announced: the body up to the closed connection is the file,
    // and the last line reads "<n> of 0 bytes".
    void noLengthAnnounced()
    {
        Run run(QStringLiteral("Hard Disk"));
        QString lastLine;
        connect(run.w->ui().tprogress, &QProgressBar::valueChanged, this,
                [&] { lastLine = run.w->ui().pdesc1->text(); });
        const Outcome o =
            run.w->downloadfile(http_->base() + QStringLiteral("/nolength/5000"), run.destination);
        QVERIFY2(o.ok(), qPrintable(o.reason));
        QCOMPARE(testfiles::read(run.destination), QByteArray(5000, 'n'));
        QCOMPARE(lastLine, QStringLiteral("<b>Downloaded:</b> 5000 of 0 bytes"));
    }

    void barScalesPastTwoGiB_data()
    {
        QTest::addColumn<qint64>("done");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("maximum");
        QTest::newRow("small") << qint64(5) << qint64(10) << 5 << 10;
        QTest::newRow("unknown total") << qint64(1234) << qint64(0) << 0 << 0;
        QTest::newRow("int max") << qint64(INT_MAX) << qint64(INT_MAX) << INT_MAX << INT_MAX;
        QTest::newRow("3 GiB of 6 GiB")
            << (qint64(3) << 30) << (qint64(6) << 30) << (3 << 28) << (6 << 28);
        QTest::newRow("6 GiB done")
            << (qint64(6) << 30) << (qint64(6) << 30) << (6 << 28) << (6 << 28);
        QTest::newRow("odd size, done") << qint64(5000000001) << qint64(5000000001)
                                        << int(5000000001 >> 2) << int(5000000001 >> 2);
    }
    void barScalesPastTwoGiB()
    {
        QFETCH(qint64, done);
        QFETCH(qint64, total);
        QFETCH(int, value);
        QFETCH(int, maximum);
        const download::BarRange r = download::barRange(done, total);
        QCOMPARE(r.value, value);
        QCOMPARE(r.maximum, maximum);

        ostrakin w;
        waitUntilReady(w);
        w.dlprogressupdate64(done, total);
        QCOMPARE(w.ui().tprogress->value(), value);
        QCOMPARE(w.ui().tprogress->maximum(), maximum);
        QCOMPARE(w.ui().pdesc1->text(),
                 QStringLiteral("<b>Downloaded:</b> %1 of %2 bytes").arg(done).arg(total));
    }

    void closingTheWindowStopsTheTransfer()
    {
        Run run(QStringLiteral("USB Drive"));
        QTimer::singleShot(400, run.w.get(), [&] { run.w->close(); });
        QElapsedTimer t;
        t.start();
        const Outcome o = run.w->downloadfile(http_->base() + QStringLiteral("/slow/200/65536/50"),
                                              run.destination);
        QVERIFY(t.elapsed() < 5000);
        QVERIFY(!o.ok());
        QCOMPARE(o.reason, QStringLiteral("the download was cancelled"));
        QVERIFY(!QFileInfo::exists(run.destination));
        QCOMPARE(run.leftovers(), QStringList());
    }

    void userInformationIsNeverShown()
    {
        Run run(QStringLiteral("Hard Disk"));
        CommandLog::instance().clear();
        QString shown;
        QTimer::singleShot(300, run.w.get(), [&] { shown = run.w->ui().pdesc3->text(); });
        QUrl url(http_->base() + QStringLiteral("/stall/10"));
        url.setUserInfo(QStringLiteral("fred:s3cret"));
        const Outcome o = run.w->downloadfile(url.toString(), run.destination);
        QVERIFY(!o.ok());
        QVERIFY(!shown.isEmpty());
        for (const QString &text : {shown, o.step, o.reason, CommandLog::instance().text()}) {
            QVERIFY2(!text.contains(QStringLiteral("s3cret")), qPrintable(text));
            QVERIFY2(!text.contains(QStringLiteral("fred")), qPrintable(text));
        }
    }

    void pageContents()
    {
        ostrakin w;
        waitUntilReady(w);
        Outcome o;
        QCOMPARE(w.downloadpagecontents(http_->base() + QStringLiteral("/page-with-nul"), &o),
                 QStringLiteral("before"));
        QVERIFY(o.ok());
        QCOMPARE(
            w.downloadpagecontents(http_->base() + QStringLiteral("/chain/307/1/files/a.bin"), &o),
            QString::fromLatin1(body_.left(body_.indexOf('\0'))));
        QVERIFY(o.ok());
        QCOMPARE(w.downloadpagecontents(http_->base() + QStringLiteral("/status/404"), &o),
                 QString());
        QVERIFY(!o.ok());
        QVERIFY(o.reason.contains(QStringLiteral("404")));
    }
};

QTEST_MAIN(DownloadTest)
#include "test_download.moc"
