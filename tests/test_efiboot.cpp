/*
 * Installs the boot chain onto temporary folders that stand in for sticks, then compares the
 * resulting files, menu text and error reasons with what is expected. QtTest runs initTestCase
 * first and skips the other tests if it fails, so they can rely on readable shim and GRUB
 * binaries. Slots ending in _data feed rows to the slot of the same name. The tests share only the
 * default chain files and one sample entry, which they copy before changing, so each runs on its
 * own. The last tests read shim's certificate and judge kernels with the openssl and sbsigntool
 * programs.
 */
#include "install/efiboot.h"
#include "install/kernelsignature.h"
#include "support/installsupport.h"
#include "support/liveimages.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// Debian's signed chain put on a stick (with Debian's own files), the
// image's own loader recognised, and the kernel-signature check.
class EfiBootTest : public QObject
{
    Q_OBJECT

    efiboot::ChainFiles m_files;
    // The boot arguments hold a semicolon on purpose: GRUB would end the command there, so the
    // written configuration must carry 'a;b' in quotes while console=ttyS0 stays bare.
    grub2::Entry m_entry{QStringLiteral("1234-ABCD"), grub2::KernelKind::Linux,
                         QStringLiteral("/ozkkern"), QStringLiteral("console=ttyS0 a;b"),
                         QStringLiteral("/ozkinit")};

    // Creates the parent folders first, so callers can name a deep path on an empty stick. A
    // failed QVERIFY returns from this helper only: the test is marked as failed, but the caller
    // runs on.
    static void put(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // An unreadable file gives a marker text instead of an empty array, so a comparison with
    // expected content can tell a lost file from an empty one.
    static QByteArray get(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Lists files and folders relative to the root. The iterator promises no order, hence the
    // sort, which makes two lists comparable. Hidden entries are not listed, as the filter does
    // not ask for them.
    static QStringList tree(const QString &root)
    {
        QStringList out;
        QDirIterator it(root, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            out << QDir(root).relativeFilePath(it.next());
        out.sort();
        return out;
    }

    // Runs a program to its end with its output captured rather than printed. A program that
    // cannot start, crashes or takes over 60 seconds gives -1, which no caller mistakes for the
    // exit code 0 it expects.
    static int quietly(const QString &program, const QStringList &args)
    {
        QProcess p;
        p.start(program, args);
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
            return -1;
        return p.exitCode();
    }

private slots:
    void initTestCase()
    {
        // The packages are dependencies of Ostrakin: their files are where
        // the defaults say.
        for (const QString &f : {m_files.shim, m_files.grub})
            QVERIFY2(efiboot::checkEfiBinary(f).isEmpty(), qPrintable(efiboot::checkEfiBinary(f)));
    }

    // A loader counts only as the 64-bit boot file in EFI/BOOT directly under the root. Letter
    // case and a leading slash make no difference, but the same path one folder deeper does not
    // match.
    void imageLoaderIsRecognised_data()
    {
        QTest::addColumn<QStringList>("members");
        QTest::addColumn<bool>("own");
        QTest::newRow("upper case")
            << QStringList{"boot/grub/grub.cfg", "EFI/BOOT/BOOTX64.EFI"} << true;
        QTest::newRow("lower case, leading slash") << QStringList{"/efi/boot/bootx64.efi"} << true;
        QTest::newRow("only GRUB beside it") << QStringList{"EFI/BOOT/grubx64.efi"} << false;
        QTest::newRow("32-bit loader only") << QStringList{"EFI/BOOT/BOOTIA32.EFI"} << false;
        QTest::newRow("deeper folder") << QStringList{"boot/EFI/BOOT/BOOTX64.EFI"} << false;
        QTest::newRow("no members") << QStringList{} << false;
    }
    void imageLoaderIsRecognised()
    {
        QFETCH(QStringList, members);
        QFETCH(bool, own);
        QCOMPARE(efiboot::bringsOwnLoader(members), own);
    }

    void badBinariesAreRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing") << "missing";
        QTest::newRow("folder") << "folder";
        QTest::newRow("tiny") << "tiny";
        QTest::newRow("no DOS header") << "text";
        QTest::newRow("PE offset past the end") << "offset";
        QTest::newRow("32-bit machine") << "i386";
    }
    // Each row except the missing one makes a bad file, mostly by changing one thing in the real
    // GRUB binary, so that the refusal comes from that change. Only a non-empty reason is
    // required, not its wording.
    void badBinariesAreRefused()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath("loader.efi");
        QByteArray bytes = get(m_files.grub);
        // The DOS header stores the offset of the PE header at 0x3c, lowest byte first. The bytes
        // 80 00 give 0x80. The two low bytes are enough for an offset below 64 KiB.
        const quint32 pe = quint8(bytes[0x3c]) | quint8(bytes[0x3d]) << 8;
        // The missing row matches no branch, so nothing is created at the path. The offset row
        // overwrites the four bytes at 0x3c with 0x7fffffff, far past the end but still positive
        // as a signed number. The i386 row writes 4c 01, which reads as 0x014c, into the machine
        // field that follows the four-byte PE signature.
        if (kind == "folder")
            QVERIFY(QDir().mkdir(path));
        else if (kind == "tiny")
            put(path, bytes.left(2048));
        else if (kind == "text")
            put(path, QByteArray(64 * 1024, 'x'));
        else if (kind == "offset")
            put(path, bytes.left(0x3c) + QByteArray("\xff\xff\xff\x7f", 4) + bytes.mid(0x40));
        else if (kind == "i386")
            put(path, bytes.replace(pe + 4, 2, QByteArray("\x4c\x01", 2)));
        QVERIFY(!efiboot::checkEfiBinary(path).isEmpty());
    }

    void chainInstalls_data()
    {
        // An existing folder must be reused in its own spelling. A second EFI/BOOT beside efi/boot
        // would be two folders here but a clash on FAT, which ignores letter case.
        QTest::addColumn<QString>("existingDir"); // folder already on the stick, "" for none
        QTest::addColumn<QString>("bootDir");
        QTest::newRow("empty stick") << ""
                                     << "EFI/BOOT";
        QTest::newRow("folders in other letter case") << "efi/boot"
                                                      << "efi/boot";
    }
    void chainInstalls()
    {
        QFETCH(QString, existingDir);
        QFETCH(QString, bootDir);
        QTemporaryDir stick;
        const QString root = stick.path() + u'/';
        if (!existingDir.isEmpty())
            QVERIFY(QDir().mkpath(root + existingDir));
        // What an image left from an earlier install stays as it is.
        put(root + "boot/grub/grub.cfg", "menuentry old {}\n");
        const Outcome o = efiboot::installChain(root, m_files, m_entry);
        QVERIFY2(o.ok(), qPrintable(o.reason));
        // The first three characters are the top folder as spelled in this row, EFI or efi; the
        // debian folder is expected under that same spelling.
        const QString top = bootDir.left(3);
        // The whole tree is compared, so a stray extra file or a second folder in another letter
        // case fails the test as surely as a missing one.
        QStringList expected{top,
                             bootDir,
                             bootDir + "/BOOTX64.EFI",
                             bootDir + "/grub.cfg",
                             bootDir + "/grubx64.efi",
                             top + "/debian",
                             top + "/debian/grub.cfg",
                             "boot",
                             "boot/grub",
                             "boot/grub/grub.cfg"};
        // The sorted place of the boot folder depends on the row: upper-case EFI comes before
        // boot, lower-case efi after it.
        expected.sort();
        QCOMPARE(tree(root), expected);
        QCOMPARE(get(root + bootDir + "/BOOTX64.EFI"), get(m_files.shim));
        QCOMPARE(get(root + bootDir + "/grubx64.efi"), get(m_files.grub));
        const QByteArray cfg = get(root + bootDir + "/grub.cfg");
        // The configuration is written twice, beside the loader and in the debian folder, and both
        // copies must be byte for byte the same.
        QCOMPARE(get(root + top + "/debian/grub.cfg"), cfg);
        // The marker has to be the complete first line, hence the line feed in the comparison.
        QVERIFY(cfg.startsWith(QByteArray(efiboot::cfgMarker) + '\n'));
        QVERIFY(cfg.contains("\tlinux /ozkkern console=ttyS0 'a;b'\n\tinitrd /ozkinit\n"));
        QVERIFY(cfg.contains("--fs-uuid --set=root 1234-ABCD\n"));
        QCOMPARE(get(root + "boot/grub/grub.cfg"), QByteArray("menuentry old {}\n"));
    }

    // The image's own entries kept on the stick join the chain's menu after
    // ours: titles quoted so that GRUB reads no command in them, a path GRUB
    // would have to quote left out, and the whole read by GRUB's own parser.
    void imageEntriesJoinTheMenu()
    {
        // The first entry has a caret in its title, two initrds and arguments that need quoting.
        // The second tries to close the title's quotes and add commands. The third has a dollar
        // sign in its kernel path and must not appear.
        const QList<syslinuxcfg::MenuEntry> more{
            {QStringLiteral("Live (fail-^safe)"),
             QStringLiteral("/live/vmlinuz"),
             {QStringLiteral("/live/ucode.img"), QStringLiteral("/live/initrd.img")},
             QStringLiteral("boot=live $x;y")},
            {QStringLiteral("a' ; reboot ; echo '"), QStringLiteral("/k"), {}, QString()},
            {QStringLiteral("odd path"), QStringLiteral("/k$x"), {}, QString()}};
        const QByteArray cfg = efiboot::grubCfgText(m_entry, QStringLiteral("^Live"), more);
        // Carets vanish from the titles, so ^Live becomes Live. A quote inside a title closes the
        // string, adds an escaped quote and opens the string again, so a' turns into 'a'\'' and
        // the rest stays text. An entry without an initrd gets no initrd line. Our entry comes
        // first, which is what default=0 selects.
        QCOMPARE(cfg, QByteArray(efiboot::cfgMarker) +
                          "\nset default=0\nset timeout=5\nset timeout_style=menu\n"
                          "menuentry 'Live' {\n"
                          "\tsearch --no-floppy --fs-uuid --set=root 1234-ABCD\n"
                          "\tlinux /ozkkern console=ttyS0 'a;b'\n\tinitrd /ozkinit\n}\n"
                          "menuentry 'Live (fail-safe)' {\n"
                          "\tsearch --no-floppy --fs-uuid --set=root 1234-ABCD\n"
                          "\tlinux /live/vmlinuz boot=live '$x;y'\n"
                          "\tinitrd /live/ucode.img /live/initrd.img\n}\n"
                          "menuentry 'a'\\'' ; reboot ; echo '\\''' {\n"
                          "\tsearch --no-floppy --fs-uuid --set=root 1234-ABCD\n"
                          "\tlinux /k\n}\n");
        const QString check = QStandardPaths::findExecutable(QStringLiteral("grub-script-check"));
        if (check.isEmpty())
            QSKIP("grub-script-check (grub-common) is missing");
        QTemporaryDir dir;
        put(dir.filePath("grub.cfg"), cfg);
        // The checker parses the script without running it, so exit code 0 shows that the quoting
        // holds for GRUB's grammar, not just for the expected text above.
        QCOMPARE(quietly(check, {dir.filePath("grub.cfg")}), 0);
        // Without an entry that fits, the menu is ours alone, as before.
        QCOMPARE(efiboot::grubCfgText(m_entry, QStringLiteral("^Live"), {more.last()}),
                 efiboot::grubCfgText(m_entry));
    }

    void earlierInstallsAreRefreshed()
    {
        QTemporaryDir stick;
        const QString root = stick.path() + u'/';
        // An earlier Ostrakin chain: refreshed in place, nothing kept aside.
        QVERIFY(efiboot::installChain(root, m_files, m_entry).ok());
        grub2::Entry next = m_entry;
        next.bootArgs = QStringLiteral("new");
        QVERIFY(efiboot::installChain(root, m_files, next).ok());
        QVERIFY(get(root + "EFI/debian/grub.cfg").contains("/ozkkern new\n"));
        QVERIFY(get(root + "EFI/BOOT/grub.cfg").contains("/ozkkern new\n"));
        // Three files are the two loaders and grub.cfg. A fourth would mean that the chain had set
        // its own earlier files aside as if they were foreign.
        QCOMPARE(QDir(root + "EFI/BOOT").entryList(QDir::Files).size(), 3);

        // An image's loaders from an earlier install are kept aside.
        QTemporaryDir other;
        const QString r2 = other.path() + u'/';
        // The lower-case name matters too: the new shim must take over this spelling rather than
        // appear beside it as BOOTX64.EFI.
        put(r2 + "EFI/BOOT/bootx64.efi", "THEIR SHIM");
        put(r2 + "EFI/BOOT/grubx64.efi", "THEIR GRUB");
        QVERIFY(efiboot::installChain(r2, m_files, m_entry).ok());
        QCOMPARE(get(r2 + "EFI/BOOT/bootx64.efi"), get(m_files.shim));
        QCOMPARE(get(r2 + "EFI/BOOT/bootx64.efi.ozkold"), QByteArray("THEIR SHIM"));
        QCOMPARE(get(r2 + "EFI/BOOT/grubx64.efi.ozkold"), QByteArray("THEIR GRUB"));
    }

    // A stick whose EFI (or EFI/BOOT) leads elsewhere gets nothing written
    // there: the install fails and names the link.
    void linkedFolderGetsNothing_data()
    {
        QTest::addColumn<QString>("link");
        QTest::newRow("EFI") << "EFI";
        QTest::newRow("EFI/BOOT") << "EFI/BOOT";
        QTest::newRow("lower-case efi") << "efi";
    }
    void linkedFolderGetsNothing()
    {
        QFETCH(QString, link);
        QTemporaryDir stick, elsewhere;
        const QString root = stick.path() + u'/';
        put(elsewhere.filePath("keep.txt"), "the system's");
        // Only the parent of the link is made. For EFI/BOOT that is a real EFI folder, while for
        // the other rows it is the stick's root, which already exists.
        QDir().mkpath(QFileInfo(root + link).path());
        QVERIFY(QFile::link(elsewhere.path(), root + link));
        // Taken before the install, so the comparison at the end shows that neither new nor
        // changed files reached the link's target.
        const QMap<QString, QByteArray> outside = installtest::snapshotTree(elsewhere.path());
        const Outcome o = efiboot::installChain(root, m_files, m_entry);
        QVERIFY(!o.ok());
        QVERIFY2(o.reason.contains("link"), qPrintable(o.reason));
        QCOMPARE(installtest::snapshotTree(elsewhere.path()), outside);
    }

    // Over an earlier install, a journal sets the old files aside and a
    // roll-back leaves the stick as it was; on an empty stick it leaves
    // nothing.
    void rollbackRestoresEarlierChain()
    {
        QTemporaryDir stick;
        const QString root = stick.path() + u'/';
        QVERIFY(efiboot::installChain(root, m_files, m_entry).ok());
        const QMap<QString, QByteArray> before = installtest::snapshotTree(stick.path());
        grub2::Entry next = m_entry;
        next.bootArgs = QStringLiteral("new options");
        rollback::Journal journal;
        QVERIFY(efiboot::installChain(root, m_files, next, &journal).ok());
        // Without a visible change by the second install, an undo that did nothing would pass the
        // comparison below.
        QVERIFY(installtest::snapshotTree(stick.path()) != before);
        QVERIFY(journal.undo().problems.isEmpty());
        QCOMPARE(installtest::snapshotTree(stick.path()), before);

        QTemporaryDir empty;
        // The same journal serves again after its undo, so an undone journal must be ready for a
        // fresh install.
        QVERIFY(efiboot::installChain(empty.path() + u'/', m_files, m_entry, &journal).ok());
        QVERIFY(journal.undo().problems.isEmpty());
        // Hidden entries are included in the filter, and folders count as well, so the undo must
        // also remove the directories the install created.
        QVERIFY(QDir(empty.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }

    void foreignConfigStopsTheInstall_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("prefix folder") << "EFI/debian/grub.cfg";
        QTest::newRow("platform folder") << "efi/Debian/x86_64-efi/grub.cfg";
    }
    // A configuration without the chain's marker, in the folder the chain would use, belongs to
    // someone else. The install must refuse, give the full path in its reason, and leave no
    // half-written chain behind. The second row also checks that other letter case and the
    // platform subfolder are found.
    void foreignConfigStopsTheInstall()
    {
        QFETCH(QString, file);
        QTemporaryDir stick;
        const QString root = stick.path() + u'/';
        put(root + file, "menuentry theirs {}\n");
        const QStringList before = tree(root);
        const Outcome o = efiboot::installChain(root, m_files, m_entry);
        QVERIFY(!o.ok());
        QVERIFY2(o.reason.contains(root + file), qPrintable(o.reason));
        QCOMPARE(tree(root), before);
        QCOMPARE(get(root + file), QByteArray("menuentry theirs {}\n"));
    }

    // Unlike a foreign file in the debian folder, one beside the loader does not stop the install.
    // It is kept, and the chain's own configuration goes into the debian folder alone.
    void imageConfigBesideTheLoaderStays()
    {
        QTemporaryDir stick;
        const QString root = stick.path() + u'/';
        put(root + "EFI/BOOT/grub.cfg", "menuentry theirs {}\n");
        QVERIFY(efiboot::installChain(root, m_files, m_entry).ok());
        QCOMPARE(get(root + "EFI/BOOT/grub.cfg"), QByteArray("menuentry theirs {}\n"));
        QVERIFY(get(root + "EFI/debian/grub.cfg").startsWith(efiboot::cfgMarker));
    }

    void missingPackagesAreNamed()
    {
        QTemporaryDir stick;
        efiboot::ChainFiles files = m_files;
        // A path that does not exist, while shim stays valid. The stick must remain empty, so all
        // the chain's files have to be checked before the first one is written.
        files.grub = stick.filePath("nowhere/grubx64.efi.signed");
        const Outcome o = efiboot::installChain(stick.path() + u'/', files, m_entry);
        QVERIFY(!o.ok());
        QVERIFY(o.reason.contains("grub-efi-amd64-signed"));
        QVERIFY(QDir(stick.path()).isEmpty());
    }

    void earlierChainMakesWayForTheImage()
    {
        QTemporaryDir stick;
        const QString root = stick.path() + u'/';
        QVERIFY(efiboot::installChain(root, m_files, m_entry).ok());
        // The image's own loader and configuration, unpacked over it.
        put(root + "EFI/BOOT/BOOTX64.EFI", "IMAGE SHIM");
        put(root + "boot/grub/grub.cfg", "menuentry image {}\n");
        // Kept for the failing round, where the undo must bring back exactly these bytes.
        const QByteArray prefixCfg = get(root + "EFI/debian/grub.cfg");
        const QByteArray besideCfg = get(root + "EFI/BOOT/grub.cfg");
        // A failure later in the install puts them back; its end deletes them.
        for (const bool fails : {true, false}) {
            // Each round has its own journal. The failing round must come first, because its undo
            // restores the files that the second round removes for good.
            rollback::Journal journal;
            QVERIFY(efiboot::removeEarlierChainConfigs(root, journal).ok());
            QVERIFY(!QFileInfo::exists(root + "EFI/debian"));
            QVERIFY(!QFileInfo::exists(root + "EFI/BOOT/grub.cfg"));
            QCOMPARE(get(root + "EFI/BOOT/BOOTX64.EFI"), QByteArray("IMAGE SHIM"));
            if (fails) {
                const rollback::Report report = journal.undo();
                QVERIFY2(report.problems.isEmpty(), qPrintable(report.problems.join("; ")));
                QCOMPARE(get(root + "EFI/debian/grub.cfg"), prefixCfg);
                QCOMPARE(get(root + "EFI/BOOT/grub.cfg"), besideCfg);
            } else {
                QVERIFY(journal.commit().isEmpty());
            }
        }
        // After the commit the debian folder is gone, and nothing set aside under another name
        // remains next to BOOT.
        QCOMPARE(QDir(root + "EFI").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{"BOOT"});
        // The wildcard also catches a copy of grub.cfg kept under a longer name.
        QCOMPARE(QDir(root + "EFI/BOOT").entryList({"grub.cfg*"}, QDir::AllEntries), QStringList());

        // Files of the image's own are never taken.
        put(root + "EFI/debian/grub.cfg", "image's own\n");
        rollback::Journal journal;
        QVERIFY(efiboot::removeEarlierChainConfigs(root, journal).ok());
        // An empty journal shows that the file was not even moved and put back: without the marker
        // it is passed over, and that still counts as success.
        QVERIFY(journal.isEmpty());
        QCOMPARE(get(root + "EFI/debian/grub.cfg"), QByteArray("image's own\n"));
    }

    void vendorCertificateIsDebians()
    {
        // The certificate comes out of shim in binary DER form. It is turned into PEM for openssl,
        // which reads it from standard input and prints the subject checked below.
        const QByteArray der = kernelsignature::shimVendorCertificate(get(m_files.shim));
        QVERIFY(!der.isEmpty());
        QProcess openssl;
        openssl.start("openssl", {"x509", "-noout", "-subject"});
        openssl.write(kernelsignature::pemCertificate(der));
        // Tells openssl that its input is complete, so that it does not wait for more.
        openssl.closeWriteChannel();
        QVERIFY(openssl.waitForFinished(30000));
        const QByteArray subject = openssl.readAllStandardOutput();
        QVERIFY2(subject.contains("Debian Secure Boot CA"), subject.constData());
    }

    void brokenPeFilesGiveNoSection_data()
    {
        // Each cut keeps the start of a real shim. With 0x40, or 64 bytes, the DOS header is whole
        // and its offset field readable, but the PE header it points to is gone. The reader has to
        // check every offset against the length and return nothing.
        QTest::addColumn<int>("cut"); // bytes of the shim kept
        QTest::newRow("empty") << 0;
        QTest::newRow("DOS header only") << 0x40;
        QTest::newRow("section table cut") << 0x200;
    }
    void brokenPeFilesGiveNoSection()
    {
        QFETCH(int, cut);
        const QByteArray shim = get(m_files.shim).left(cut);
        QVERIFY(kernelsignature::shimVendorCertificate(shim).isEmpty());
    }

    // One kernel goes through three states: signed by Debian, stripped, and signed again with a
    // foreign key. The order matters, since each step works on the file the previous one left.
    void kernelSignatureIsChecked()
    {
        const QString sbverify = QStandardPaths::findExecutable("sbverify");
        QVERIFY2(!sbverify.isEmpty(), "sbsigntool is not installed");
        using kernelsignature::Verdict;
        QCOMPARE(kernelsignature::checkKernel(liveimages::netbootKernel(), m_files.shim, sbverify),
                 Verdict::SignedByVendor);
        QTemporaryDir dir;
        const QString stripped = dir.filePath("vmlinuz");
        // The signature is removed from a copy, so the shared netboot kernel stays signed.
        QVERIFY(QFile::copy(liveimages::netbootKernel(), stripped));
        QCOMPARE(quietly("sbattach", {"--remove", stripped}), 0);
        QCOMPARE(kernelsignature::checkKernel(stripped, m_files.shim, sbverify),
                 Verdict::NotSigned);
        // Signed, but by someone shim does not trust: the test's own key.
        const QString key = dir.filePath("k.key"), crt = dir.filePath("k.crt");
        // Makes a throwaway self-signed certificate, valid for one day, with its key left
        // unencrypted so that sbsign needs no passphrase.
        QCOMPARE(
            quietly("openssl", {"req", "-new", "-x509", "-newkey", "rsa:2048", "-nodes", "-subj",
                                "/CN=not Debian", "-days", "1", "-keyout", key, "-out", crt}),
            0);
        QCOMPARE(quietly("sbsign",
                         {"--key", key, "--cert", crt, "--output", stripped + ".signed", stripped}),
                 0);
        // A signature by an unknown key gives the same verdict as none at all, because the
        // question is whether shim's vendor signed the kernel.
        QCOMPARE(kernelsignature::checkKernel(stripped + ".signed", m_files.shim, sbverify),
                 Verdict::NotSigned);
        // Without the verifying program, or with a file in shim's place that is not shim, nothing
        // can be concluded. That must come out as Unknown, not as a claim that the kernel is
        // unsigned.
        QCOMPARE(kernelsignature::checkKernel(stripped, m_files.shim, QString()), Verdict::Unknown);
        QCOMPARE(kernelsignature::checkKernel(stripped, stripped, sbverify), Verdict::Unknown);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included after
// it.
QTEST_MAIN(EfiBootTest)
#include "test_efiboot.moc"
