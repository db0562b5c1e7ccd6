// Today's releases against a mirror on loopback https, laid out as each
// distribution's tree is, its lists signed with the test's own key: the file
// is found by its pattern in the folder's list (a point release, the newest
// subfolder, an archived release in the archive tree), checked against that
// list, and refused with its reason when the file was changed, the
// signature is bad, the key unknown or the list does not name the file.

#include "support/debianmirror.h"
#include "support/loopback_servers.h"
#include "support/namespacemount.h"
#include "support/testfiles.h"
#include "support/windowharness.h"
#include "engine/engine.h"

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

// A system keyring is laid over in a mount namespace of this process's own,
// entered before any thread starts.
const QString ownNamespace = enterOwnMountNamespace();

// The public key of a binary keyring as ASCII armour, as gpg exports it.
QByteArray armoured(const QString &keyring)
{
    QTemporaryDir home;
    const QString gpg = QStringLiteral("/usr/bin/gpg");
    const QStringList base{QStringLiteral("--homedir"), home.path(), QStringLiteral("--batch")};
    runCommand(gpg, base + QStringList{QStringLiteral("--import"), keyring});
    const CommandResult r =
        runCommand(gpg, base + QStringList{QStringLiteral("--armor"), QStringLiteral("--export")});
    runCommand(QStringLiteral("/usr/bin/gpgconf"),
               {QStringLiteral("--homedir"), home.path(), QStringLiteral("--kill"),
                QStringLiteral("all")});
    return r.out;
}

// A file of its own for the newest releases seen, for one case.
struct FreshSeenReleases {
    QTemporaryDir dir;
    QByteArray before = qgetenv("OSTRAKIN_SEEN_RELEASES");
    FreshSeenReleases()
    {
        qputenv("OSTRAKIN_SEEN_RELEASES",
                QFile::encodeName(dir.filePath(QStringLiteral("seen-releases"))));
    }
    ~FreshSeenReleases() { qputenv("OSTRAKIN_SEEN_RELEASES", before); }
};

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
        // pinned to it), Arch's, Ubuntu's, openSUSE's and Linux Mint's.
        for (const char *k : {"debian-archive", "debian-cd", "arch", "ubuntu", "opensuse", "mint"})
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
        QTest::newRow("a re-spun point release beside the one it replaces")
            << "re-spin" << QString();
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
        FreshSeenReleases seen;
        const QString folder = at(QStringLiteral("ubuntu-current"), QStringLiteral("/24.04/"));
        const QByteArray desktop = "desktop image", server = "server image";
        const QString list = folder + QStringLiteral("SHA256SUMS");
        const bool respin = mirror == QLatin1String("re-spin");
        const QString image = respin ? QStringLiteral("ubuntu-24.04.5.1-desktop-amd64.iso")
                                     : QStringLiteral("ubuntu-24.04.3-desktop-amd64.iso");
        if (respin) // as releases/24.04/SHA256SUMS has them: the re-spin after the point release
            testfiles::write(list, sumsOf({{"*ubuntu-24.04.5-desktop-amd64.iso", "replaced"},
                                           {"*ubuntu-24.04.5-live-server-amd64.iso", server},
                                           {"*ubuntu-24.04.5.1-desktop-amd64.iso", desktop}}));
        else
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
                 srv->base() + QStringLiteral("/ubuntu-current/24.04/") + image);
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
        QTest::newRow("Debian: bookworm's InRelease in trixie's folder")
            << "Debian"
            << "13 Graphical_NetInstall_x64"
            << "other suite"
            << "the Release file is of another suite: trixie was asked for, it says Codename "
               "bookworm, Suite oldstable";
        QTest::newRow("Debian chain, its keyring named .pgp as Debian 13 ships it")
            << "Debian"
            << "13 Graphical_NetInstall_x64"
            << "pgp keyring" << QString();
        QTest::newRow("Leap 16.0: Agama's live image") << "openSUSE"
                                                       << "16.0_NetInstall_x64"
                                                       << "good" << QString();
    }
    void netboot()
    {
        QFETCH(QString, distro);
        QFETCH(QString, version);
        QFETCH(QString, mirror);
        QFETCH(QString, failure);
        const QByteArray kernel = kernelBytes();
        QString treePath;
        FreshSeenReleases seen;
        if (distro == QLatin1String("openSUSE")) {
            treePath = QStringLiteral("/opensuse-current/distribution/leap/16.0/repo/oss");
            const QString tree = root_.path() + treePath + QLatin1Char('/');
            testfiles::write(tree + QStringLiteral("boot/x86_64/loader/linux"), kernel);
            testfiles::write(tree + QStringLiteral("boot/x86_64/loader/initrd"), initrdBytes);
            testfiles::write(tree + QStringLiteral("CHECKSUMS"),
                             sumsOf({{"boot/aarch64/linux", "arm"},
                                     {"boot/x86_64/loader/linux", kernel},
                                     {"boot/x86_64/loader/initrd", initrdBytes}}));
            signDetached(tree + QStringLiteral("CHECKSUMS"), QStringLiteral(".asc"), *key_);
        } else if (distro == QLatin1String("Fedora")) {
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
            QByteArray release = releaseText(
                QStringLiteral("trixie"),
                {{QStringLiteral("main/installer-amd64/current/images/SHA256SUMS"), sums}},
                QDateTime::currentDateTimeUtc().addDays(7));
            if (mirror == QLatin1String("other suite")) {
                // bookworm's own, signed by the archive key, dated 2023, valid for ever.
                QString text = QString::fromUtf8(release);
                text.replace(QRegularExpression(QStringLiteral("\\nValid-Until: [^\\n]*")),
                             QString());
                text.replace(QRegularExpression(QStringLiteral("\\nDate: [^\\n]*")),
                             QStringLiteral("\nDate: Sat, 10 Jun 2023 08:15:00 UTC"));
                text.replace(QStringLiteral("Suite: trixie\nCodename: test"),
                             QStringLiteral("Suite: oldstable\nCodename: bookworm"));
                release = text.toUtf8();
            }
            QByteArray inRelease = key_->clearSign(release);
            if (mirror == QLatin1String("changed"))
                inRelease.replace("Suite: trixie", "Suite: trixiE");
            testfiles::write(dists + QStringLiteral("InRelease"), inRelease);
        }
        auto srv = serve();
        QVERIFY2(srv->started(), qPrintable(srv->error()));

        // A Debian 13 machine: the keyrings folder holds debian-archive-keyring.pgp
        // (here the test key), and no .gpg of that name.
        QTemporaryDir keyrings;
        std::unique_ptr<OverlaidFile> overlay;
        const QString ownRing = rings_.filePath(QStringLiteral("debian-archive.gpg"));
        auto restoreRing = qScopeGuard([&] {
            if (!QFileInfo::exists(ownRing))
                QFile::rename(ownRing + QStringLiteral(".off"), ownRing);
        });
        if (mirror == QLatin1String("pgp keyring")) {
            QVERIFY2(ownNamespace.isEmpty(), qPrintable(ownNamespace));
            QVERIFY(QFile::rename(ownRing, ownRing + QStringLiteral(".off")));
            QVERIFY(QFile::copy(key_->keyring(),
                                keyrings.filePath(QStringLiteral("debian-archive-keyring.pgp"))));
            QVERIFY(QFile::setPermissions(keyrings.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                               QFile::ExeOwner | QFile::ReadOther |
                                                               QFile::ExeOther));
            overlay = std::make_unique<OverlaidFile>(keyrings.path(),
                                                     QStringLiteral("/usr/share/keyrings"));
            QVERIFY2(overlay->ok(), qPrintable(overlay->error));
            QVERIFY(!QFileInfo::exists(
                QStringLiteral("/usr/share/keyrings/debian-archive-keyring.gpg")));
        }

        QTemporaryDir dir;
        engine::Engine w;
        useScratchTarget(w, dir.path());
        w.chosenDistro = distro;
        w.chosenRelease = version;
        const Outcome o = w.instCatalogue();
        if (!failure.isEmpty()) {
            QVERIFY(!o.ok());
            QVERIFY2(o.reason.startsWith(failure), qPrintable(o.reason));
            QCOMPARE(QDir(w.installDir).entryList(QDir::Files | QDir::Hidden),
                     QStringList());
            return;
        }
        QVERIFY2(o.ok(), qPrintable(o.step + QStringLiteral(": ") + o.reason));
        QCOMPARE(testfiles::read(w.installDir + QStringLiteral("ozkkern")), kernel);
        QCOMPARE(testfiles::read(w.installDir + QStringLiteral("ozkinit")), initrdBytes);
        if (distro == QLatin1String("openSUSE")) {
            // dracut fetches the online installer's image beside the repository;
            // linuxrc's install= would be ignored.
            QCOMPARE(w.bootArgs,
                     QStringLiteral("root=live:") + srv->base() +
                         QStringLiteral("/opensuse-current/distribution/leap/16.0/offline/"
                                        "Leap-16.0-online-installer-x86_64.install.iso ip=dhcp "
                                        "inst.install_url=") +
                         srv->base() + treePath);
            QVERIFY(!w.bootArgs.split(QLatin1Char(' '))
                         .filter(QRegularExpression("^install="))
                         .size());
            QCOMPARE(w.afterBootNote,
                     QStringLiteral("\nThe files were verified against openSUSE's signing key."));
        } else if (distro == QLatin1String("Fedora")) {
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
        QTest::newRow("armoured keyring at the keyring's own path") << "armoured" << QString();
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

        // archlinux-keyring's own file, armoured as Debian ships it, holding the test key.
        std::unique_ptr<OverlaidFile> overlay;
        const QString ownRing = rings_.filePath(QStringLiteral("arch.gpg"));
        auto restoreRing = qScopeGuard([&] {
            if (!QFileInfo::exists(ownRing))
                QFile::rename(ownRing + QStringLiteral(".off"), ownRing);
        });
        if (mirror == QLatin1String("armoured")) {
            QVERIFY2(ownNamespace.isEmpty(), qPrintable(ownNamespace));
            const QString system = QStringLiteral("/usr/share/keyrings/archlinux.gpg");
            if (!QFileInfo::exists(system))
                QSKIP("archlinux-keyring is not installed (scripts/install-deps.sh installs it)");
            QVERIFY(QFile::rename(ownRing, ownRing + QStringLiteral(".off")));
            const QString text = dir.filePath(QStringLiteral("archlinux.gpg"));
            const QByteArray armour = armoured(key_->keyring());
            QVERIFY2(armour.startsWith("-----BEGIN PGP PUBLIC KEY BLOCK-----"), armour.constData());
            testfiles::write(text, armour);
            overlay = std::make_unique<OverlaidFile>(text, system);
            QVERIFY2(overlay->ok(), qPrintable(overlay->error));
            QCOMPARE(testfiles::read(system), armour);
        }

        const releases::Release *row =
            releases::find(QStringLiteral("Arch Linux"), QStringLiteral("Latest_Live_x64"));
        releaseindex::Resolved r = releaseindex::resolve(*row, nullptr);
        QVERIFY2(r.outcome, qPrintable(r.outcome.reason));
        QCOMPARE(r.fetches.value(0).path,
                 QStringLiteral("/iso/latest/archlinux-2026.12.01-x86_64.iso"));
        const Outcome o = releaseindex::checkFileSignature(*row, r, local, nullptr);
        if (failure.isEmpty()) {
            QVERIFY2(o.ok(), qPrintable(o.reason));
            // The finish page names the key that signed the image.
            QCOMPARE(releaseindex::finishText(r),
                     QStringLiteral("The files were verified against Arch Linux's signing key, the "
                                    "key of Ostrakin Test <test@example.invalid> (%1).")
                         .arg(fingerprint_));
        } else
            QVERIFY2(!o.ok() && o.reason.startsWith(failure), qPrintable(o.reason));
    }

    // A signed list older than one seen before is refused: an older point
    // release's list served in the newer one's folder, as a mirror left
    // behind (or a replay of its files) serves it.
    void replayedList_data()
    {
        QTest::addColumn<QString>("distro");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("folder"); // below the server's folder
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("newer");
        QTest::addColumn<QString>("older");
        QTest::newRow("Ubuntu: 24.04.3 after 24.04.5.1") << "Ubuntu"
                                                         << "24.04_Live_x64"
                                                         << "ubuntu-current/24.04/"
                                                         << "SHA256SUMS"
                                                         << ".gpg"
                                                         << "ubuntu-24.04.5.1-desktop-amd64.iso"
                                                         << "ubuntu-24.04.3-desktop-amd64.iso";
        QTest::newRow("Debian live: 13.1.0 after 13.2.0")
            << "Debian"
            << "13 GNOME_Live_x64"
            << "debian-cd/debian-cd/current-live/amd64/iso-hybrid/"
            << "SHA256SUMS"
            << ".sign"
            << "debian-live-13.2.0-amd64-gnome.iso"
            << "debian-live-13.1.0-amd64-gnome.iso";
    }
    void replayedList()
    {
        QFETCH(QString, distro);
        QFETCH(QString, version);
        QFETCH(QString, folder);
        QFETCH(QString, list);
        QFETCH(QString, suffix);
        QFETCH(QString, newer);
        QFETCH(QString, older);
        FreshSeenReleases seen;
        auto srv = serve();
        QVERIFY2(srv->started(), qPrintable(srv->error()));
        const QString path = root_.filePath(folder + list);
        const releases::Release *row = releases::find(distro, version);
        QVERIFY(row);
        for (const QString &name : {newer, older, newer}) {
            testfiles::write(path, sumsOf({{name, name.toUtf8()}}));
            signDetached(path, suffix, *key_);
            const releaseindex::Resolved r = releaseindex::resolve(*row, nullptr);
            if (name == older) {
                QVERIFY(!r.outcome);
                QVERIFY2(r.outcome.reason.contains(QStringLiteral("names %1, older than %2 this "
                                                                  "computer has seen")
                                                       .arg(older, newer)),
                         qPrintable(r.outcome.reason));
            } else {
                QVERIFY2(r.outcome, qPrintable(r.outcome.reason));
                QVERIFY(r.fetches.value(0).path.endsWith(name));
            }
        }
    }
};

QTEST_MAIN(ReleaseMirrorTest)
#include "test_releasemirror.moc"
