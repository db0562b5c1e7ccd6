// A catalogue install checks its files against the list the distribution
// publishes beside them, over the same server (loopback HTTP, HTTPS and FTP):
// a matching list, an old release's MD5 list, a file that does not match
// (failure, nothing left), no list or a list without the file (installed, and
// the finish page says so), a body cut short with no length announced, and a
// page served in place of a kernel. Also the list and content readers alone.

#include "download/checksums.h"
#include "download/content.h"
#include "download/digest.h"
#include "download/transfer.h"
#include "support/loopback_servers.h"
#include "support/testfiles.h"
#include "support/windowharness.h"
#include "engine/engine.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

const QString images = QStringLiteral("/ubuntu/dists/gutsy/main/installer-amd64/current/images/");
// Path of the boot files below the images folder. The checksum list sits in that folder itself, so
// its entries carry this path too.
const QString netboot = QStringLiteral("netboot/ubuntu-installer/amd64/");
const QString notVerified = QStringLiteral("not verified against a published checksum");

// Gives the same bytes on each call, so sums taken in different places can be compared.
QByteArray standInKernel()
{
    QByteArray k(64 * 1024, Qt::Uninitialized);
    // i * 13 alone would repeat every 256 bytes; the i / 97 term shifts the pattern, so that cut
    // or misplaced data shows up in the sum.
    for (int i = 0; i < k.size(); ++i)
        k[i] = char((i * 13 + i / 97) & 0xff);
    // The magic of the Linux boot header, at its fixed offset 0x202 (514). Four bytes replace
    // four, so the size stays at 65536.
    k.replace(0x202, 4, "HdrS");
    return k;
}

// Only the head is gzip; the rest is filler that would not unpack. That is enough here, since the
// file is identified and copied but not unpacked by the test.
QByteArray standInInitrd()
{
    // The length is given because the literal holds a zero byte, at which a plain C string would
    // end.
    QByteArray g("\x1f\x8b\x08\x00", 4);
    g += QByteArray(8 * 1024, 'i');
    return g;
}

// Lower-case hex, the form in which the download code's own sums are expected below.
QString sum(const QByteArray &data, QCryptographicHash::Algorithm a)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, a).toHex());
}

} // namespace

// QtTest pairs each slot with the _data slot of the same name and runs it once per row, so the
// column names must agree with the QFETCH names.
class ChecksumsTest : public QObject
{
    Q_OBJECT

    QTemporaryDir conf_;
    // What a correct download must yield, whatever the row makes the server or the list say.
    const QByteArray kernel_ = standInKernel();
    const QByteArray initrd_ = standInInitrd();

private slots:
    // Set once for all rows; install() resets only the certificate bundle, not this.
    void initTestCase() { download::limits().stallSeconds = 5; }

    // Five rows for each of the three servers and two for HTTP alone, 17 in all. A %1 in the
    // failure text stands for the kernel's address, which install() fills in once its server is
    // running.
    void install_data()
    {
        QTest::addColumn<QString>("server");   // http, https, ftp
        QTest::addColumn<QString>("listName"); // empty: no list
        QTest::addColumn<QString>("list");     // "match", "wrong kernel", "other files"
        QTest::addColumn<QString>("served");   // "files", "cut kernel", "page as kernel"
        QTest::addColumn<QString>("failure");  // expected start of the reason; empty: installed
        QTest::addColumn<QString>("note");     // text the finish note must hold; empty: none

        for (const char *s : {"http", "https", "ftp"}) {
            const QString k = QString::fromLatin1(s);
            // Puts the server's name before the row's, as in "ftp: no list", so that row names
            // stay distinct across the three passes.
            auto row = [&](const char *name, const char *listName, const char *list,
                           const char *served, const char *failure, const QString &note) {
                QTest::newRow(qPrintable(k + QStringLiteral(": ") + QLatin1String(name)))
                    << k << QString::fromLatin1(listName) << QString::fromLatin1(list)
                    << QString::fromLatin1(served) << QString::fromLatin1(failure) << note;
            };
            row("matching SHA256SUMS", "SHA256SUMS", "match", "files", "", {});
            row("matching MD5SUMS of an old release", "MD5SUMS", "match", "files", "", {});
            row("kernel does not match", "SHA256SUMS", "wrong kernel", "files",
                "the file from %1 does not match its published checksum: SHA-256 expected", {});
            row("no list", "", "", "files", "",
                notVerified + QStringLiteral(": linux, initrd.gz."));
            // The sums in this list are right but stand under ./cdrom/, so the install must treat
            // both files as unlisted instead of matching them by file name alone.
            row("list without the files", "SHA256SUMS", "other files", "files", "",
                notVerified + QStringLiteral(": linux, initrd.gz."));
        }
        // Only HTTP can end a body early without saying how long it is.
        QTest::newRow("http: body cut short, no length")
            << "http"
            << "SHA256SUMS"
            << "match"
            << "cut kernel"
            << "the file from %1 does not match its published checksum: SHA-256 expected"
            << QString();
        // With no list there is no sum to fail, so the refusal has to come from the look at the
        // content.
        QTest::newRow("http: a page served as the kernel, no list")
            << "http" << QString() << QString() << "page as kernel"
            << "the file from %1 is not a Linux kernel: what arrived is an HTML page of"
            << QString();
    }
    // The order matters: files and list first, then the server, then the configuration holding its
    // address, and only then the engine.
    void install()
    {
        QFETCH(QString, server);
        QFETCH(QString, listName);
        QFETCH(QString, list);
        QFETCH(QString, served);
        QFETCH(QString, failure);
        QFETCH(QString, note);

        QTemporaryDir root;
        const QString folder = root.path() + images;
        const QByteArray kernelServed =
            served == QLatin1String("page as kernel")
                ? QByteArray("<!DOCTYPE html><html><body>Welcome to our mirror</body></html>\n")
                : kernel_;
        testfiles::write(folder + netboot + QStringLiteral("linux"), kernelServed);
        testfiles::write(folder + netboot + QStringLiteral("initrd.gz"), initrd_);
        if (!listName.isEmpty()) {
            const auto algorithm = listName == QLatin1String("MD5SUMS")
                                       ? QCryptographicHash::Md5
                                       : QCryptographicHash::Sha256;
            // Only the copy used for the list is altered: byte 100 goes from 0x15 to 0x14. The
            // server still sends the intact kernel, so it is the list that disagrees.
            QByteArray kernelForList = kernel_;
            if (list == QLatin1String("wrong kernel"))
                kernelForList[100] = char(kernelForList[100] ^ 1);
            // Names in the list are relative to the list's own folder, for example
            // ./netboot/ubuntu-installer/amd64/linux.
            const QString prefix = list == QLatin1String("other files")
                                       ? QStringLiteral("./cdrom/")
                                       : QStringLiteral("./") + netboot;
            // The layout of the installer's lists: other files around ours.
            const QString text = QStringLiteral("%1  ./MANIFEST\n%2  %3linux\n%4  %3initrd.gz\n")
                                     .arg(sum("manifest", algorithm), sum(kernelForList, algorithm),
                                          prefix, sum(initrd_, algorithm));
            testfiles::write(folder + listName, text.toUtf8());
        }

        const LoopbackServer::Kind kind = server == QLatin1String("ftp") ? LoopbackServer::Kind::Ftp
                                          : server == QLatin1String("https")
                                              ? LoopbackServer::Kind::Https
                                              : LoopbackServer::Kind::Http;
        QStringList args;
        // Ends the kernel after 40000 of its 65536 bytes. The magic at 514 still arrives, so the
        // content check alone would accept it and the sum has to catch it.
        if (served == QLatin1String("cut kernel"))
            args << QStringLiteral("--cut") << QStringLiteral("/linux=40000");
        LoopbackServer srv(kind, root.path(), args);
        QVERIFY2(srv.started(), qPrintable(srv.error()));
        download::limits().caBundle = srv.certificate();
        const QString confPath = conf_.filePath(QStringLiteral("servers.conf"));
        // Rewritten for each row, because each row starts a server of its own.
        testfiles::write(confPath, "[servers]\nubuntu-archive=" + srv.base().toUtf8() + "\n");
        qputenv("OSTRAKIN_SERVERS", QFile::encodeName(confPath));

        // Declared before the engine, so the folder is removed only after the engine is gone.
        QTemporaryDir dir;
        engine::Engine w;
        useScratchTarget(w, dir.path());
        // This choice must fit the folder built above: 7.10 is gutsy, and x64 is amd64 in the
        // mirror's paths.
        w.chosenDistro = QStringLiteral("Ubuntu");
        w.chosenRelease = QStringLiteral("7.10_NetInstall_x64");
        const Outcome o = w.instCatalogue();
        // Cleared before the checks below, because a failing QVERIFY returns at once and would
        // leave this server's certificate set for later rows.
        download::limits().caBundle.clear();

        const QString kernelUrl = srv.base() + images + netboot + QStringLiteral("linux");
        if (!failure.isEmpty()) {
            QVERIFY(!o.ok());
            // For the mismatch rows the sum of kernel_ must appear in the reason: with the altered
            // list it is the sum computed, with the cut body it is the sum the list expected.
            QVERIFY2(o.reason.startsWith(failure.arg(kernelUrl)), qPrintable(o.reason));
            // A mismatch gives both sums; the served kernel's is one of them.
            if (o.reason.contains(QLatin1String("checksum")))
                QVERIFY2(o.reason.contains(sum(kernel_, QCryptographicHash::Sha256)),
                         qPrintable(o.reason));
            // Hidden files are included, so a partial download under a dotted name would also be
            // noticed.
            QCOMPARE(QDir(w.installDir).entryList(QDir::Files | QDir::Hidden),
                     QStringList());
            return;
        }
        QVERIFY2(o.ok(), qPrintable(o.step + QStringLiteral(": ") + o.reason));
        QCOMPARE(testfiles::read(w.installDir + QStringLiteral("ozkkern")), kernel_);
        QCOMPARE(testfiles::read(w.installDir + QStringLiteral("ozkinit")), initrd_);
        // A row without a note still checks something: the finish page must not claim that
        // verification was missing when the list matched.
        if (note.isEmpty())
            QVERIFY2(!w.afterBootNote.contains(notVerified, Qt::CaseInsensitive),
                     qPrintable(w.afterBootNote));
        else
            QVERIFY2(w.afterBootNote.contains(note, Qt::CaseInsensitive),
                     qPrintable(w.afterBootNote));
    }

    // The list formats the distributions use, and names that must not match.
    void listLines_data()
    {
        // md5 is the algorithm asked for, not the one in the list; beside says the list belongs to
        // this one file. An empty expected value means that no sum may be found.
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("md5");
        QTest::addColumn<bool>("beside");
        QTest::addColumn<QString>("expected");
        // 64 hex digits make a SHA-256 sum and 32 an MD5 sum. The upper-case B checks that the
        // result comes back in lower case.
        const QByteArray a64(64, 'a'), b64(64, 'B'), c32(32, 'c');
        QTest::newRow("GNU, ./ path") << QByteArray(a64 + "  ./netboot/x/linux\n")
                                      << "netboot/x/linux" << false << false << QString(64, 'a');
        // Also covers the asterisk before the name and the CRLF line end, neither of which may
        // become part of the name.
        QTest::newRow("GNU, binary mark, upper case")
            << QByteArray(b64 + " *image.iso\r\n") << "image.iso" << false << false
            << QString(64, 'b');
        QTest::newRow("BSD style") << QByteArray("SHA256 (image.iso) = " + a64 + "\n")
                                   << "image.iso" << false << false << QString(64, 'a');
        QTest::newRow("BSD style, MD5 asked, SHA256 given")
            << QByteArray("SHA256 (image.iso) = " + a64 + "\n") << "image.iso" << true << false
            << QString();
        QTest::newRow("same name in another folder")
            << QByteArray(a64 + "  ./cdrom/linux\n") << "netboot/linux" << false << false
            << QString();
        // xlinux ends in linux, so comparing only the ends of the names would wrongly accept it.
        QTest::newRow("name only a suffix")
            << QByteArray(a64 + "  ./xlinux\n") << "linux" << false << false << QString();
        QTest::newRow("MD5 length asked, SHA-256 given")
            << QByteArray(a64 + "  image.iso\n") << "image.iso" << true << false << QString();
        QTest::newRow("MD5") << QByteArray(c32 + "  ./image.iso\n") << "image.iso" << true << false
                             << QString(32, 'c');
        // A line without a name counts only when the list is the file's own; the next row gives
        // the same line in a shared list, where it could mean any file.
        QTest::newRow("lone sum beside its file")
            << QByteArray(c32 + "\n") << "image.iso" << true << true << QString(32, 'c');
        QTest::newRow("lone sum in a shared list")
            << QByteArray(c32 + "\n") << "image.iso" << true << false << QString();
        // The length is right, but g is not a hex digit.
        QTest::newRow("not hex") << QByteArray(QByteArray(64, 'g') + "  image.iso\n") << "image.iso"
                                 << false << false << QString();
    }
    void listLines()
    {
        // QTEST compares the result with the "expected" column of the current row.
        QFETCH(QByteArray, list);
        QFETCH(QString, name);
        QFETCH(bool, md5);
        QFETCH(bool, beside);
        QTEST(download::sumFromList(
                  list, name, md5 ? download::HashAlgorithm::Md5 : download::HashAlgorithm::Sha256,
                  beside),
              "expected");
    }

    // What each role accepts: the magic at its place, and nothing else.
    void contentRoles_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<bool>("fits");
        using download::Role;
        // Just long enough to hold the magic at 0x202, with zeros elsewhere.
        QByteArray bz(0x400, '\0');
        bz.replace(0x202, 4, "HdrS");
        // An ISO 9660 image has its first volume descriptor in sector 16 (16 * 2048 = 0x8000); the
        // identifier follows a type byte, hence 0x8001.
        QByteArray iso(0x8010, '\0');
        iso.replace(0x8001, 5, "CD001");
        const QByteArray html("<html><body>not found</body></html>");
        QTest::newRow("kernel: bzImage") << int(Role::LinuxKernel) << bz << true;
        // The inserted byte moves the magic to 0x203, so a search for it anywhere in the head
        // would wrongly pass.
        QTest::newRow("kernel: HdrS one byte off")
            << int(Role::LinuxKernel) << QByteArray(bz).insert(0, 'x') << false;
        QTest::newRow("kernel: page") << int(Role::LinuxKernel) << html << false;
        QTest::newRow("kernel: empty") << int(Role::LinuxKernel) << QByteArray() << false;
        for (const auto &[name, magic] :
             {std::pair{"gzip", QByteArray("\x1f\x8b\x08", 3)},
              std::pair{"xz", QByteArray("\xfd"
                                         "7zXZ\x00",
                                         6)},
              std::pair{"zstd", QByteArray("\x28\xb5\x2f\xfd", 4)},
              std::pair{"lz4", QByteArray("\x02\x21\x4c\x18", 4)},
              std::pair{"bzip2", QByteArray("BZh9")}, std::pair{"cpio", QByteArray("070701")}})
            QTest::newRow(qPrintable(QStringLiteral("initrd: ") + QLatin1String(name)))
                << int(Role::Initrd) << QByteArray(magic + QByteArray(600, 'x')) << true;
        QTest::newRow("initrd: page") << int(Role::Initrd) << html << false;
        QTest::newRow("iso: CD001") << int(Role::Iso) << iso << true;
        // Cut at 0x8003, only "CD" of the identifier is left; the check must not read past the
        // end.
        QTest::newRow("iso: too short") << int(Role::Iso) << iso.left(0x8003) << false;
        // All zeros pass, so a disk image needs no magic, only the 512 bytes of one sector; the
        // next row is one byte short.
        QTest::newRow("image: 512 bytes") << int(Role::DiskImage) << QByteArray(512, '\0') << true;
        QTest::newRow("image: 511 bytes") << int(Role::DiskImage) << QByteArray(511, '\0') << false;
        QTest::newRow("bsd kernel: gzip")
            << int(Role::BsdKernel) << QByteArray("\x1f\x8b\x08", 3) << true;
        // The literal is split because E is a hex digit and would otherwise be read as part of the
        // \x7f escape.
        QTest::newRow("bsd kernel: ELF") << int(Role::BsdKernel)
                                         << QByteArray("\x7f"
                                                       "ELF\x02")
                                         << true;
        QTest::newRow("bsd kernel: bzImage") << int(Role::BsdKernel) << bz << false;
    }
    void contentRoles()
    {
        QFETCH(int, role);
        QFETCH(QByteArray, head);
        QFETCH(bool, fits);
        // The role is kept as an int in the table and cast back here. An empty problem text means
        // that the content fits.
        const QString problem = download::roleProblem(download::Role(role), head, head.size());
        QVERIFY2(problem.isEmpty() == fits, qPrintable(problem));
    }

    // The sum as the body streams in is the sum of the whole body.
    void streamedSum()
    {
        const QByteArray data = standInKernel();
        download::StreamHash h(download::HashAlgorithm::Sha256);
        // 65536 bytes in steps of 1000 give 65 full pieces and a last one of 536; qMin keeps that
        // one from reading past the end.
        for (qsizetype at = 0; at < data.size(); at += 1000)
            h.add(data.constData() + at, size_t(qMin<qsizetype>(1000, data.size() - at)));
        QCOMPARE(h.finish(), sum(data, QCryptographicHash::Sha256));
        // The well-known MD5 of "abc", a fixed value that does not depend on Qt's hash as sum()
        // does.
        QCOMPARE(download::hashOf(download::HashAlgorithm::Md5, "abc"),
                 QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
    }
};

QTEST_MAIN(ChecksumsTest)
#include "test_checksums.moc"
