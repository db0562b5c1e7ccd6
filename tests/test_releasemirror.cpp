// Today's releases against a mirror on loopback https, laid out as each
// distribution's tree is, its lists signed with the test's own key: the file
// is found by its pattern in the folder's list (a point release, the newest
// subfolder, an archived release in the archive tree), checked against that
// list, and refused with its reason when the file was changed, the
// signature is bad, the key unknown or the list does not name the file.

#include "support/debianmirror.h"
#include "support/loopback_servers.h"
#include "support/testfiles.h"
#include "support/windowharness.h"
#include "window/ostrakin.h"

#include "catalogue/releaseindex.h"
#include "catalogue/releases.h"
#include "catalogue/servers.h"
#include "download/transfer.h"
#include "system/command.h"

#include <QCryptographicHash>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

QByteArray sha(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
}

// "<sha256>  <name>" lines, as sha256sum writes them.
QByteArray sumsOf(const QList<QPair<QString, QByteArray>> &files)
{
    QByteArray out;
    for (const auto &f : files)
        out += sha(f.second) + "  " + f.first.toUtf8() + "\n";
    return out;
}

QByteArray kernelBytes()
{
    QByteArray k(32 * 1024, 'k');
    k.replace(0x202, 4, "HdrS");
    return k;
}

const QByteArray initrdBytes = QByteArray("\x1f\x8b\x08\x00", 4) + QByteArray(4096, 'i');

} // namespace

class ReleaseMirrorTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestArchiveKey> key_, other_;
    QTemporaryDir rings_, conf_, root_;
    QString fingerprint_;

    QString at(const QString &server, const QString &path) const
    {
        return root_.path() + QLatin1Char('/') + server + path;
    }
    void signDetached(const QString &path, const QString &suffix, TestArchiveKey &k)
    {
        testfiles::write(path + suffix, k.detachSign(testfiles::read(path)));
    }

    // Serves root_ on https with every server below a folder of its key's name.
    std::unique_ptr<LoopbackServer> serve()
    {
        return serveCatalogueMirror(root_.path(), conf_.path());
    }

    releaseindex::Resolved resolve(const char *distro, const char *version)
    {
        const releases::Release *r = releases::find(QLatin1String(distro), QLatin1String(version));
        return r ? releaseindex::resolve(*r, nullptr) : releaseindex::Resolved{};
    }

private slots:
    void initTestCase()
    {
        key_ = std::make_unique<TestArchiveKey>();
        other_ = std::make_unique<TestArchiveKey>();
        QVERIFY2(key_->ok(), qPrintable(key_->error()));
        QVERIFY2(other_->ok(), qPrintable(other_->error()));
        const CommandResult r = runCommand(
            QStringLiteral("/usr/bin/gpg"),
            {QStringLiteral("--show-keys"), QStringLiteral("--with-colons"), key_->keyring()});
        for (const QByteArray &line : r.out.split('\n'))
            if (line.startsWith("fpr:") && fingerprint_.isEmpty())
                fingerprint_ = QString::fromLatin1(line.split(':').value(9));
        QVERIFY(!fingerprint_.isEmpty());
        // The test key stands for Debian's archive and CD keys (the CD key
        // pinned to it), Arch's, Ubuntu's and Linux Mint's.
        for (const char *k : {"debian-archive", "debian-cd", "arch", "ubuntu", "mint"})
            QVERIFY(QFile::copy(key_->keyring(),
                                rings_.filePath(QLatin1String(k) + QStringLiteral(".gpg"))));
        testfiles::write(rings_.filePath(QStringLiteral("debian-cd.fpr")), fingerprint_.toUtf8());
        qputenv("OSTRAKIN_KEYRINGS", QFile::encodeName(rings_.path()));
    }
    void cleanupTestCase()
    {
        qunsetenv("OSTRAKIN_KEYRINGS");
        qunsetenv("OSTRAKIN_SERVERS");
        download::limits().caBundle.clear();
    }
    void cleanup()
    {
        QDir(root_.path()).removeRecursively();
        QDir().mkpath(root_.path());
    }

    // Ubuntu's folder holds the newest point release; its list is signed
    // beside it. Changed after signing, or signed by another key: refused.
    void pointRelease_data()
    {
        QTest::addColumn<QString>("mirror");
        QTest::addColumn<QString>("failure");
        QTest::newRow("signed list names the point release") << "good" << QString();
        QTest::newRow("list changed after signing") << "changed"
                                                    << "bad signature: ";
        QTest::newRow("list signed by another key") << "other key"
                                                    << "unknown key: ";
        QTest::newRow("no signature beside the list") << "unsigned"
                                                      << "the signature ";
    }
    void pointRelease()
    {
        QFETCH(QString, mirror);
        QFETCH(QString, failure);
        const QString folder = at(QStringLiteral("ubuntu-current"), QStringLiteral("/24.04/"));
        const QByteArray desktop = "desktop image", server = "server image";
        const QString list = folder + QStringLiteral("SHA256SUMS");
        testfiles::write(list, sumsOf({{"*ubuntu-24.04.3-desktop-amd64.iso", desktop},
                                       {"*ubuntu-24.04.3-live-server-amd64.iso", server}}));
        if (mirror != QLatin1String("unsigned"))
            signDetached(list, QStringLiteral(".gpg"),
                         mirror == QLatin1String("other key") ? *other_ : *key_);
        if (mirror == QLatin1String("changed"))
            testfiles::write(list, testfiles::read(list).replace("desktop", "desktoq"));
        auto srv = serve();
        QVERIFY2(srv->started(), qPrintable(srv->error()));

        const releaseindex::Resolved r = resolve("Ubuntu", "24.04_Live_x64");
        if (!failure.isEmpty()) {
            QVERIFY(!r.outcome);
            QVERIFY2(r.outcome.reason.startsWith(failure), qPrintable(r.outcome.reason));
            return;
        }
        QVERIFY2(r.outcome, qPrintable(r.outcome.reason));
        QCOMPARE(r.fetches.size(), 1);
        QCOMPARE(servers::url(r.fetches[0].server, r.fetches[0].path),
                 srv->base() +
                     QStringLiteral("/ubuntu-current/24.04/ubuntu-24.04.3-desktop-amd64.iso"));
        QCOMPARE(r.sums, QStringList{QString::fromLatin1(sha(desktop))});
        QCOMPARE(releaseindex::finishText(r),
                 QStringLiteral("The files were verified against Ubuntu's signing key."));
    }

    // Debian 12's live images left current-live: found in the archive tree's
    // newest 12.x folder. The CD key is pinned: a list signed by another key
    // of the same keyring is refused.
    void archivedRelease_data()
    {
        QTest::addColumn<QString>("pin");
        QTest::addColumn<QString>("failure");
        QTest::newRow("newest archived point release") << "test key" << QString();
        QTest::newRow("signed by a key other than the pinned one")
            << "DF9B9C49EAA9298432589D76DA87E80D6294BE9B"
            << "unknown key: ";
    }
    void archivedRelease()
    {
        QFETCH(QString, pin);
        QFETCH(QString, failure);
        const QString pinFile = rings_.filePath(QStringLiteral("debian-cd.fpr"));
        testfiles::write(pinFile,
                         pin == QLatin1String("test key") ? fingerprint_.toUtf8() : pin.toUtf8());
        auto restorePin = qScopeGuard([&] { testfiles::write(pinFile, fingerprint_.toUtf8()); });

        const QString current = at(QStringLiteral("debian-cd"),
                                   QStringLiteral("/debian-cd/current-live/amd64/iso-hybrid/"));
        testfiles::write(current + QStringLiteral("SHA256SUMS"),
                         sumsOf({{"debian-live-13.2.0-amd64-gnome.iso", "13"}}));
        signDetached(current + QStringLiteral("SHA256SUMS"), QStringLiteral(".sign"), *key_);
        for (const char *point : {"12.9.0", "12.12.0", "12.11.0"}) {
            const QString folder = at(QStringLiteral("debian-cd"),
                                      QStringLiteral("/cdimage/archive/%1-live/amd64/iso-hybrid/")
                                          .arg(QLatin1String(point)));
            const QString list = folder + QStringLiteral("SHA256SUMS");
            testfiles::write(
                list,
                sumsOf({{QStringLiteral("debian-live-%1-amd64-gnome.iso").arg(QLatin1String(point)),
                         point}}));
            signDetached(list, QStringLiteral(".sign"), *key_);
        }
        QDir().mkpath(
            at(QStringLiteral("debian-cd"), QStringLiteral("/cdimage/archive/13.1.0-live")));
        auto srv = serve();
        QVERIFY2(srv->started(), qPrintable(srv->error()));

        const releaseindex::Resolved r = resolve("Debian", "12 GNOME_Live_x64");
        if (!failure.isEmpty()) {
            QVERIFY(!r.outcome);
            QVERIFY2(r.outcome.reason.startsWith(failure) && r.outcome.reason.contains(pin),
                     qPrintable(r.outcome.reason));
            return;
        }
        QVERIFY2(r.outcome, qPrintable(r.outcome.reason));
        QCOMPARE(r.fetches.value(0).path,
                 QStringLiteral("/cdimage/archive/12.12.0-live/amd64/iso-hybrid/"
                                "debian-live-12.12.0-amd64-gnome.iso"));
        QCOMPARE(r.sums, QStringList{QString::fromLatin1(sha("12.12.0"))});
        QCOMPARE(r.check, releaseindex::Check::SigningKey);
        QCOMPARE(r.keyOwner, QStringLiteral("Debian"));
    }

    // Linux Mint: the newest 22.x folder, its list signed beside it.
    void newestFolder()
    {
        for (const char *point : {"22.1", "22.2", "21.3"}) {
            const QString folder = at(QStringLiteral("mint-current"),
                                      QStringLiteral("/stable/%1/").arg(QLatin1String(point)));
            const QString iso =
                QStringLiteral("linuxmint-%1-mate-64bit.iso").arg(QLatin1String(point));
            testfiles::write(folder + QStringLiteral("sha256sum.txt"),
                             sumsOf({{QLatin1Char('*') + iso, point}}));
            signDetached(folder + QStringLiteral("sha256sum.txt"), QStringLiteral(".gpg"), *key_);
        }
        auto srv = serve();
        QVERIFY2(srv->started(), qPrintable(srv->error()));
        const releaseindex::Resolved r = resolve("Linux Mint", "22 MATE_Live_x64");
        QVERIFY2(r.outcome, qPrintable(r.outcome.reason));
        QCOMPARE(r.fetches.value(0).path,
                 QStringLiteral("/stable/22.2/linuxmint-22.2-mate-64bit.iso"));
        QCOMPARE(r.sums, QStringList{QString::fromLatin1(sha("22.2"))});
        QCOMPARE(releaseindex::finishText(r),
                 QStringLiteral("The files were verified against Linux Mint's signing key."));
    }

    // Netboot pairs installed from the mirror: Fedora's tree (.treeinfo, not
    // signed) and Debian's (InRelease down to SHA256SUMS).
    void netboot_data()
    {
        QTest::addColumn<QString>("distro");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("mirror");
        QTest::addColumn<QString>("failure");
        QTest::newRow("Fedora tree") << "Fedora"
                                     << "45_NetInstall_x64"
                                     << "good" << QString();
        QTest::newRow("Fedora kernel changed") << "Fedora"
                                               << "45_NetInstall_x64"
                                               << "changed"
                                               << "the file from ";
        QTest::newRow("Fedora retired: the archive") << "Fedora"
                                                     << "45_NetInstall_x64"
                                                     << "archived" << QString();
        QTest::newRow("Debian chain") << "Debian"
                                      << "13 Graphical_NetInstall_x64"
                                      << "good" << QString();
        QTest::newRow("Debian InRelease changed") << "Debian"
                                                  << "13 Graphical_NetInstall_x64"
                                                  << "changed"
                                                  << "bad signature: ";
        QTest::newRow("Debian kernel not in the list") << "Debian"
                                                       << "13 Graphical_NetInstall_x64"
                                                       << "unlisted"
                                                       << "not in the list: ";
    }
    void netboot()
    {
        QFETCH(QString, distro);
        QFETCH(QString, version);
        QFETCH(QString, mirror);
        QFETCH(QString, failure);
        const QByteArray kernel = kernelBytes();
        QString treePath;
        if (distro == QLatin1String("Fedora")) {
            const bool archived = mirror == QLatin1String("archived");
            treePath =
                archived ? QStringLiteral("/fedora-archive/pub/archive/fedora/linux/releases/45/"
                                          "Everything/x86_64/os")
                         : QStringLiteral(
                               "/fedora-current/pub/fedora/linux/releases/45/Everything/x86_64/os");
            const QString tree = root_.path() + treePath + QLatin1Char('/');
            QByteArray served = kernel;
            if (mirror == QLatin1String("changed"))
                served[4000] = 'X';
            testfiles::write(tree + QStringLiteral("images/pxeboot/vmlinuz"), served);
            testfiles::write(tree + QStringLiteral("images/pxeboot/initrd.img"), initrdBytes);
            testfiles::write(tree + QStringLiteral(".treeinfo"),
                             "[header]\ntype = productmd.treeinfo\n[checksums]\n"
                             "images/efiboot.img = sha256:" +
                                 sha("efi") +
                                 "\nimages/pxeboot/initrd.img = sha256:" + sha(initrdBytes) +
                                 "\nimages/pxeboot/vmlinuz = sha256:" + sha(kernel) + "\n");
        } else {
            treePath = QStringLiteral("/debian/debian/dists/trixie");
            const QString dists = root_.path() + treePath + QLatin1Char('/');
            const QString images = dists + QStringLiteral("main/installer-amd64/current/images/");
            const QString netboot = QStringLiteral("netboot/gtk/debian-installer/amd64/");
            testfiles::write(images + netboot + QStringLiteral("linux"), kernel);
            testfiles::write(images + netboot + QStringLiteral("initrd.gz"), initrdBytes);
            QMap<QString, QByteArray> listed{
                {QStringLiteral("netboot/debian-installer/amd64/linux"), "text"},
                {netboot + QStringLiteral("initrd.gz"), initrdBytes}};
            if (mirror != QLatin1String("unlisted"))
                listed.insert(netboot + QStringLiteral("linux"), kernel);
            const QByteArray sums = imagesSums(listed);
            testfiles::write(images + QStringLiteral("SHA256SUMS"), sums);
            QByteArray inRelease = key_->clearSign(releaseText(
                QStringLiteral("trixie"),
                {{QStringLiteral("main/installer-amd64/current/images/SHA256SUMS"), sums}},
                QDateTime::currentDateTimeUtc().addDays(7)));
            if (mirror == QLatin1String("changed"))
                inRelease.replace("Suite: trixie", "Suite: trixiE");
            testfiles::write(dists + QStringLiteral("InRelease"), inRelease);
        }
        auto srv = serve();
        QVERIFY2(srv->started(), qPrintable(srv->error()));

        QTemporaryDir dir;
        ostrakin w;
        useScratchTarget(w, dir.path());
        w.chosenDistro = distro;
        w.chosenRelease = version;
        const Outcome o = w.instCatalogue();
        if (!failure.isEmpty()) {
            QVERIFY(!o.ok());
            QVERIFY2(o.reason.startsWith(failure), qPrintable(o.reason));
            QCOMPARE(QDir(w.installDir).entryList(QDir::Files | QDir::Hidden), QStringList());
            return;
        }
        QVERIFY2(o.ok(), qPrintable(o.step + QStringLiteral(": ") + o.reason));
        QCOMPARE(testfiles::read(w.installDir + QStringLiteral("ozkkern")), kernel);
        QCOMPARE(testfiles::read(w.installDir + QStringLiteral("ozkinit")), initrdBytes);
        if (distro == QLatin1String("Fedora")) {
            QCOMPARE(w.bootArgs, QStringLiteral("inst.repo=") + srv->base() + treePath);
            QVERIFY2(w.afterBootNote.endsWith(
                         QStringLiteral("\nThe files match the checksum published by 127.0.0.1.")),
                     qPrintable(w.afterBootNote));
        } else {
            QCOMPARE(w.bootArgs, QStringLiteral("vga=788 --- quiet"));
            QCOMPARE(w.afterBootNote,
                     QStringLiteral("\nThe files were verified against Debian's signing key."));
        }
    }

    // Arch signs each image: the downloaded file is checked against its .sig.
    void signedImage_data()
    {
        QTest::addColumn<QString>("mirror");
        QTest::addColumn<QString>("failure");
        QTest::newRow("image signed") << "good" << QString();
        QTest::newRow("image changed after signing") << "changed"
                                                     << "bad signature: ";
        QTest::newRow("image signed by another key") << "other key"
                                                     << "unknown key: ";
    }
    void signedImage()
    {
        QFETCH(QString, mirror);
        QFETCH(QString, failure);
        const QString folder = at(QStringLiteral("arch-current"), QStringLiteral("/iso/latest/"));
        const QByteArray image(70000, 'a');
        const QString iso = folder + QStringLiteral("archlinux-2026.12.01-x86_64.iso");
        testfiles::write(iso, image);
        testfiles::write(folder + QStringLiteral("archlinux-x86_64.iso"), image);
        testfiles::write(folder + QStringLiteral("sha256sums.txt"),
                         sumsOf({{"archlinux-2026.11.01-x86_64.iso", "old"},
                                 {"archlinux-2026.12.01-x86_64.iso", image},
                                 {"archlinux-x86_64.iso", image}}));
        signDetached(iso, QStringLiteral(".sig"),
                     mirror == QLatin1String("other key") ? *other_ : *key_);
        QByteArray downloaded = image;
        if (mirror == QLatin1String("changed"))
            downloaded[100] = 'b';
        QTemporaryDir dir;
        const QString local = dir.filePath(QStringLiteral("ozkiso.iso"));
        testfiles::write(local, downloaded);
        auto srv = serve();
        QVERIFY2(srv->started(), qPrintable(srv->error()));

        const releases::Release *row =
            releases::find(QStringLiteral("Arch Linux"), QStringLiteral("Latest_Live_x64"));
        releaseindex::Resolved r = releaseindex::resolve(*row, nullptr);
        QVERIFY2(r.outcome, qPrintable(r.outcome.reason));
        QCOMPARE(r.fetches.value(0).path,
                 QStringLiteral("/iso/latest/archlinux-2026.12.01-x86_64.iso"));
        const Outcome o = releaseindex::checkFileSignature(*row, r, local, nullptr);
        if (failure.isEmpty()) {
            QVERIFY2(o.ok(), qPrintable(o.reason));
            QCOMPARE(releaseindex::finishText(r),
                     QStringLiteral("The files were verified against Arch Linux's signing key."));
        } else
            QVERIFY2(!o.ok() && o.reason.startsWith(failure), qPrintable(o.reason));
    }
};

QTEST_MAIN(ReleaseMirrorTest)
#include "test_releasemirror.moc"
