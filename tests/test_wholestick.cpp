// ctest: RESOURCE_GROUPS boots:1
// A disk image written whole over a stick (a loop device here): each
// compressed form comes out byte for byte, bad images are refused before
// the dialog, a corrupt one fails in the decoder's words, Cancel and Escape
// write nothing, a disk swapped after the dialog is refused, the read-back
// catches a change made behind the write, and a hybrid ISO written this way
// starts in QEMU under BIOS and UEFI.

#include "install/imagesource.h"
#include "install/imagewrite.h"
#include "support/fatloopdisk.h"
#include "support/installsupport.h"
#include "support/liveimages.h"
#include "support/qemuboot.h"
#include "support/runtool.h"
#include "support/standin_tools.h"
#include "support/windowharness.h"
#include "system/mounttable.h"
#include "system/sourcefile.h"
#include "window/combotext.h"
#include "window/ostrakin.h"
#include "window/writeimagedialog.h"

#include <QCryptographicHash>
#include <QPushButton>
#include <QRandomGenerator>
#include <QtTest>
#include <memory>
#include <sys/stat.h>
#include <thread>

namespace
{

// Gives lowercase hex text, 64 characters, the form that the sums in a write's result and in a
// .sha256 file are compared in.
QByteArray sha256Of(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
}

// A negative count reads to the end of the file, otherwise at most that many bytes come back. A
// file that cannot be opened reads as an empty one, so a caller cannot tell the two apart.
QByteArray readFile(const QString &path, qint64 bytes = -1)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return bytes < 0 ? f.readAll() : f.read(bytes);
}

// Replaces a file already there. It is closed on return, when f goes out of scope, so a tool
// started next finds all the data in it.
bool writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// A disk image of bytes: an MBR table with one partition, then blocks of
// random data between runs of zeros (so the compressors have work both ways).
QByteArray diskImage(qint64 bytes)
{
    QByteArray image(bytes, '\0');
    // The fixed seed gives the same image on every run, so an offset named in a failure can be
    // found again.
    QRandomGenerator gen(21);
    // 256 KiB of random data start at each full MiB from the first on, and only where the whole
    // run fits. With 9 MiB + 1000 bytes the last run starts at 8 MiB, and the odd end of the image
    // stays zero.
    for (qint64 at = 1 << 20; at + (256 << 10) <= bytes; at += 1 << 20)
        gen.fillRange(reinterpret_cast<quint32 *>(image.data() + at), (256 << 10) / 4);
    // One partition from 1 MiB, type 83, and the boot signature.
    unsigned char *e = reinterpret_cast<unsigned char *>(image.data()) + 446;
    e[4] = 0x83;
    // Both are in sectors of 512 bytes, and a part sector at the end is not counted: 9 MiB + 1000
    // bytes hold 18433 full sectors, so count is 16385. The image must be larger than 1 MiB, or
    // the subtraction would wrap to a huge count.
    const quint32 start = 2048, count = quint32(bytes / 512 - 2048);
    // Copied bytewise because the field lies at offset 454 of the image, which is not a multiple
    // of four. The bytes go in as the host orders them, which is what the table wants on a
    // little-endian machine.
    memcpy(e + 8, &start, 4);
    memcpy(e + 12, &count, 4);
    image[510] = char(0x55);
    image[511] = char(0xaa);
    return image;
}

// The image at raw packed with tool (xz -T0, gzip, zstd, bzip2); the path of
// the packed file.
QString packed(const QString &raw, const QString &format)
{
    // From the format's name in the test rows to the program and the suffix it adds. The path
    // returned is built from that suffix, so it has to be the one the program really uses.
    const QMap<QString, QPair<QString, QString>> tools = {{"xz", {"xz", ".xz"}},
                                                          {"gzip", {"gzip", ".gz"}},
                                                          {"zstd", {"zstd", ".zst"}},
                                                          {"bzip2", {"bzip2", ".bz2"}}};
    if (format == QLatin1String("raw"))
        return raw;
    const auto [tool, suffix] = tools.value(format);
    // With -k the raw file stays beside the packed one, and -f lets a packed file of the same name
    // be replaced instead of stopping the tool.
    QStringList args{QStringLiteral("-k"), QStringLiteral("-f"), QStringLiteral("-q")};
    if (tool == QLatin1String("xz") || tool == QLatin1String("zstd"))
        args << QStringLiteral("-T0");
    args << raw;
    QString out;
    // An empty path stands for a tool that failed or is not there; the callers check for it before
    // they go on.
    if (!runTool(tool, args, &out))
        return {};
    return raw + suffix;
}

// raw run through a shell pipeline (cmd reads IN and writes OUT); its output.
QByteArray shellPacked(const QString &raw, const QString &cmd)
{
    const QString out = raw + QStringLiteral(".out");
    QString said;
    if (!runTool(QStringLiteral("sh"), {QStringLiteral("-c"), cmd, QStringLiteral("sh"), raw, out},
                 &said))
        return {};
    return readFile(out);
}

// The size is that of the file behind the loop device, so the writer is told the disk's end
// without asking the device.
imagewrite::Target targetOf(const FatLoopDisk &disk)
{
    imagewrite::Target t;
    t.disk = disk.device;
    t.bytes = QFileInfo(disk.imagePath()).size();
    return t;
}

// The braces fill the members by position, umount before partx. Both are paths, so swapping them
// would still compile.
imagewrite::Tools tools()
{
    return {systest::realTool(QStringLiteral("umount")),
            systest::realTool(QStringLiteral("partx"))};
}

// The window with "Whole stick" chosen for image, and disk chosen in the list.
bool chooseWholeStick(ostrakin &w, const QString &image, const QString &disk)
{
    // The kind of source, the image type and the path are set before the disk is chosen. Only that
    // last step reports back: false means the disk could not be chosen in the list.
    Ui::ostrakinui &ui = w.ui();
    ui.radioFloppy->setChecked(true);
    selectText(ui.diskimagetypeselect, formText("Whole stick"));
    ui.FloppyPath->setText(image);
    return chooseWholeStickEntry(w, disk);
}

} // namespace

class WholeStickTest : public QObject
{
    Q_OBJECT
    installtest::SettingsSandbox store_;
    // Shared by all tests and removed with the test object. Images are told apart by file name
    // only, so a new test needs names of its own unless it means to replace a file.
    QTemporaryDir work_;

private slots:
    // Points libblkid's cache file at nothing, so a label or type remembered for a loop device of
    // an earlier disk cannot turn up for a new one. Set before the first test, and passed on to
    // the programs started later.
    void initTestCase() { qputenv("BLKID_FILE", "/dev/null"); }
    // Runs after every test row, failed ones too. Answerers hold references to locals of the test
    // that set them, so one left in place would reach into a finished function.
    void cleanup() { WriteImageDialog::setAnswerer({}); }

    void everyFormWrittenExactly_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<qint64>("bytes");
        QTest::newRow("raw .img") << "raw" << qint64(24) * 1024 * 1024;
        // 9438184 bytes are 18433 sectors and 488 bytes, so the last write is not a whole sector.
        // In blocks of 4 MiB this is two full ones and a third of 1 MiB + 1000 bytes.
        QTest::newRow("raw, a length off the sector size")
            << "raw" << qint64(9) * 1024 * 1024 + 1000;
        QTest::newRow("xz") << "xz" << qint64(24) * 1024 * 1024;
        QTest::newRow("gzip") << "gzip" << qint64(24) * 1024 * 1024;
        QTest::newRow("zstd") << "zstd" << qint64(24) * 1024 * 1024;
        // The odd length again, this time coming out of a decoder whose format does not tell the
        // size ahead.
        QTest::newRow("bzip2") << "bzip2" << qint64(9) * 1024 * 1024 + 1000;
    }
    void everyFormWrittenExactly()
    {
        if (!canUseLoopDevices())
            QSKIP("needs root and loop devices");
        QFETCH(QString, format);
        QFETCH(qint64, bytes);
        const QByteArray image = diskImage(bytes);
        // Rows of one length share this name, and each writes the file anew before packing it.
        const QString raw = work_.filePath(QStringLiteral("stick-%1.img").arg(bytes));
        QVERIFY(writeFile(raw, image));
        const QString file = packed(raw, format);
        QVERIFY(!file.isEmpty());

        const imagesource::Facts facts = imagesource::probe(file);
        QVERIFY2(facts.refusal.isEmpty(), qPrintable(facts.refusal));
        // The name shown for a raw image need not be the word used in the rows, so it is asked
        // from formatName itself.
        QCOMPARE(imagesource::formatName(facts.format),
                 format == QLatin1String("raw") ? imagesource::formatName(imagesource::Format::Raw)
                                                : format);
        // The size is known ahead from the raw file, xz's index and zstd's header.
        if (format == QLatin1String("raw") || format == QLatin1String("xz") ||
            format == QLatin1String("zstd"))
            QCOMPARE(facts.imageBytes, bytes);

        FatLoopDisk disk(32);
        QVERIFY2(disk.ok(), qPrintable(disk.error));
        // Taken before the write: the part of the 32 MiB disk that the image does not reach, 8 MiB
        // of it for an image of 24 MiB.
        const QByteArray after = readFile(disk.imagePath()).mid(int(bytes));
        imagewrite::Progress progress;
        imagewrite::Options options;
        options.hashFile = true;
        const imagewrite::Result r =
            imagewrite::write(file, targetOf(disk), tools(), options, &progress);
        QVERIFY2(r.outcome, qPrintable(r.outcome.step + ": " + r.outcome.reason));
        QVERIFY(r.checked);
        QCOMPARE(r.written, bytes);
        // The file's own sum, for a published one; the image's is taken over
        // the sums of its 4 MiB blocks.
        QCOMPARE(r.fileSha256, sha256Of(readFile(file)));
        QByteArray sums;
        // Each block adds its raw digest of 32 bytes, not hex, in the order of the image. 24 MiB
        // give six digests, 192 bytes to hash again; 9 MiB + 1000 bytes give three, the last over
        // the short block that mid() cuts at the end.
        for (qint64 at = 0; at < bytes; at += 4 << 20)
            sums += QCryptographicHash::hash(image.mid(at, 4 << 20), QCryptographicHash::Sha256);
        QCOMPARE(r.sha256, sha256Of(sums));
        // The device is let go before its backing file is read, so the comparison is with what has
        // reached the file.
        disk.detach();
        const QByteArray now = readFile(disk.imagePath());
        QVERIFY(now.left(int(bytes)) == image);
        // Beyond the image the disk is as it was.
        QVERIFY(now.mid(int(bytes)) == after);
    }

    // Compressed forms at the edges of their formats: what the file says of
    // its size is never wrong, and what decodes whole is written whole.
    void decoderEdges_data()
    {
        QTest::addColumn<QString>("pipeline"); // IN: the raw image, OUT: the file
        QTest::addColumn<QByteArray>("tail");  // appended to the file
        QTest::addColumn<bool>("sized");       // the size is known ahead
        QTest::addColumn<QString>("failure");  // empty when the write succeeds
        const QString twoGzip = QStringLiteral(
            "head -c 1048576 \"$1\" | gzip -c > \"$2\"; tail -c +1048577 \"$1\" | gzip -c >> "
            "\"$2\"");
        QTest::newRow("gzip followed by zero padding")
            << "gzip -c \"$1\" > \"$2\"" << QByteArray(4096, '\0') << false << "";
        QTest::newRow("gzip of two members") << twoGzip << QByteArray() << false << "";
        QTest::newRow("gzip of two members, then zero padding")
            << twoGzip << QByteArray(100, '\0') << false << "";
        QTest::newRow("gzip, zero padding, then other bytes")
            << "gzip -c \"$1\" > \"$2\"" << QByteArray(512, '\0').append("junk") << false
            << "after the zero padding";
        QTest::newRow("zstd of two frames, each with its size")
            << "head -c 1048576 \"$1\" | zstd -q -c --stream-size=1048576 > \"$2\"; "
               "tail -c +1048577 \"$1\" > \"$1.rest\"; zstd -q -c \"$1.rest\" >> \"$2\""
            << QByteArray() << true << "";
        QTest::newRow("zstd streamed, without sizes")
            << "zstd -q -c < \"$1\" > \"$2\"" << QByteArray() << false << "";
        QTest::newRow("zstd with a sized frame, then other bytes")
            << "zstd -q -c \"$1\" > \"$2\"" << QByteArray("not a frame") << false
            << "Unknown frame descriptor";
    }
    void decoderEdges()
    {
        if (!canUseLoopDevices())
            QSKIP("needs root and loop devices");
        QFETCH(QString, pipeline);
        QFETCH(QByteArray, tail);
        QFETCH(bool, sized);
        QFETCH(QString, failure);
        const qint64 bytes = qint64(12) << 20;
        const QByteArray image = diskImage(bytes);
        const QString raw = work_.filePath(QStringLiteral("edge.img"));
        QVERIFY(writeFile(raw, image));
        const QByteArray packedBytes = shellPacked(raw, pipeline);
        QVERIFY(!packedBytes.isEmpty());
        const QString file = work_.filePath(QStringLiteral("edge.packed"));
        QVERIFY(writeFile(file, packedBytes + tail));

        const imagesource::Facts facts = imagesource::probe(file);
        QVERIFY2(facts.refusal.isEmpty(), qPrintable(facts.refusal));
        QCOMPARE(facts.imageBytes, sized ? bytes : qint64(-1));

        FatLoopDisk disk(32);
        QVERIFY2(disk.ok(), qPrintable(disk.error));
        imagewrite::Progress progress;
        const imagewrite::Result r =
            imagewrite::write(file, targetOf(disk), tools(), {}, &progress);
        if (!failure.isEmpty()) {
            QVERIFY(!r.outcome);
            QVERIFY2(r.outcome.reason.contains(failure), qPrintable(r.outcome.reason));
            return;
        }
        QVERIFY2(r.outcome, qPrintable(r.outcome.step + ": " + r.outcome.reason));
        QVERIFY(r.checked);
        QCOMPARE(r.written, bytes);
        disk.detach();
        QVERIFY(readFile(disk.imagePath(), bytes) == image);
    }

    // Only a regular file or a block device is read as a source; anything
    // else is refused at once, without waiting on it.
    void otherKindsRefusedAtOnce_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("told");
        QTest::newRow("a FIFO without a writer") << "fifo"
                                                 << "named pipe";
        QTest::newRow("a character device") << "chardev"
                                            << "not a regular file";
        QTest::newRow("a folder") << "folder"
                                  << "is a folder";
        QTest::newRow("a regular file") << "file"
                                        << "";
    }
    void otherKindsRefusedAtOnce()
    {
        QFETCH(QString, kind);
        QFETCH(QString, told);
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("source"));
        if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == QLatin1String("chardev"))
            path = QStringLiteral("/dev/zero");
        else if (kind == QLatin1String("folder"))
            path = dir.path();
        else
            QVERIFY(writeFile(path, diskImage(qint64(2) << 20)));
        QElapsedTimer clock;
        clock.start();
        const QString why = sourcefile::refusal(path);
        const imagesource::Facts facts = imagesource::probe(path);
        QString openWhy;
        const bool opened = imagesource::open(path, &openWhy) != nullptr;
        QVERIFY(clock.elapsed() < 5000);
        if (told.isEmpty()) {
            QVERIFY2(why.isEmpty() && facts.refusal.isEmpty() && opened, qPrintable(why));
            return;
        }
        for (const QString &said : {why, facts.refusal, openWhy})
            QVERIFY2(said.contains(told), qPrintable(said));
        QVERIFY(!opened);
    }

    void notDiskImagesRefused_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("told");
        QTest::newRow("empty") << QByteArray() << "is empty";
        QTest::newRow("a web page")
            << QByteArray("<!DOCTYPE html>\n<html><head><title>Download</title></head><body>")
                   .append(QByteArray(4000, 'x'))
                   .append("</body></html>\n")
            << "web page";
        // Twenty lines of 77 characters, 1540 bytes: longer than a sector, so it is the text that
        // gives it away and not the length.
        QTest::newRow("a checksum list")
            << QByteArray(64, 'a').append("  debian.iso\n").repeated(20) << "text file";
        // The length is given because the data starts with a zero byte; without it the array would
        // be empty and repeat the first row.
        QTest::newRow("a few bytes") << QByteArray("\0\1\2", 3) << "too few";
        // The literal is split because "7" would otherwise be read as one more hex digit of \xfd.
        // The first six bytes are the xz signature; with the zeros the file has 612 bytes, so it
        // is refused for its content and not for being short.
        QTest::newRow("xz that is not") << QByteArray("\xfd"
                                                      "7zXZ\0garbage",
                                                      12)
                                               .append(QByteArray(600, '\0'))
                                        << "does not decompress";
    }
    void notDiskImagesRefused()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, told);
        const QString path = work_.filePath(QStringLiteral("not-an-image.img"));
        QVERIFY(writeFile(path, content));
        const imagesource::Facts facts = imagesource::probe(path);
        // Only a fragment of the message is compared. An image that was accepted has an empty
        // refusal and fails here too.
        QVERIFY2(facts.refusal.contains(told), qPrintable(facts.refusal));
    }

    void largerImageRefusedWithBothSizes()
    {
        imagesource::Facts facts;
        // The cast comes first so that the product is worked out in 64 bits; in int it would
        // overflow. Sizes are told in decimal units, so this is 8.0 GB and not 7.5.
        facts.imageBytes = qint64(8) * 1000 * 1000 * 1000;
        const QString why = imagesource::tooLarge(facts, qint64(4) * 1000 * 1000 * 1000,
                                                  QStringLiteral("/dev/sdz"));
        QVERIFY2(why.contains("8.0 GB") && why.contains("4.0 GB") && why.contains("/dev/sdz"),
                 qPrintable(why));
        facts.imageBytes = -1; // told only by the write itself
        // An unknown size is never called too large here, not even for a disk of one byte. The
        // write then has to stop by itself at the end of the disk.
        QVERIFY(imagesource::tooLarge(facts, 1, QStringLiteral("/dev/sdz")).isEmpty());
    }

    void imageOfUnknownSizeStopsAtTheDisksEnd()
    {
        if (!canUseLoopDevices())
            QSKIP("needs root and loop devices");
        // bzip2 keeps no size: only the write finds out.
        const QString raw = work_.filePath(QStringLiteral("big.img"));
        // 40 MiB against a disk of 32 MiB.
        QVERIFY(writeFile(raw, diskImage(qint64(40) << 20)));
        const QString bz = packed(raw, QStringLiteral("bzip2"));
        QVERIFY(!bz.isEmpty());
        QCOMPARE(imagesource::probe(bz).imageBytes, qint64(-1));
        FatLoopDisk disk(32);
        QVERIFY2(disk.ok(), qPrintable(disk.error));
        imagewrite::Progress progress;
        const imagewrite::Result r = imagewrite::write(bz, targetOf(disk), tools(), {}, &progress);
        QVERIFY(!r.outcome);
        QVERIFY2(r.outcome.reason.contains("larger than " + disk.device),
                 qPrintable(r.outcome.reason));
        // Unlike a refusal ahead of the write, this failure comes after data has gone to the disk,
        // and the result has to say so.
        QVERIFY(r.touched);
        QVERIFY(r.written <= qint64(32) << 20);
    }

    void writeErrorNamesOffsetAndWords()
    {
        if (!canUseLoopDevices())
            QSKIP("needs root and loop devices");
        // A 32 MiB disk whose backing file lies on an 8 MiB tmpfs: the
        // device fails once that is full.
        QTemporaryDir small;
        QString out;
        QVERIFY(runTool(QStringLiteral("mount"),
                        {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                         QStringLiteral("size=8M"), QStringLiteral("tmpfs"), small.path()},
                        &out));
        // Declared before the guard, which reads it on the way out: still empty if the test ends
        // before a device was attached, and then there is nothing to detach.
        QString loop;
        // Made after the temporary directory, so it runs before that is removed: the device is
        // detached first, then the tmpfs is unmounted, and only then does the directory go.
        const auto cleanup = qScopeGuard([&] {
            QString ignored;
            if (!loop.isEmpty())
                runTool(QStringLiteral("losetup"), {QStringLiteral("-d"), loop}, &ignored);
            // The loop device lets go of its file once nobody holds it open.
            QTest::qWaitFor(
                [&] { return runTool(QStringLiteral("umount"), {small.path()}, &ignored); }, 10000);
        });
        const QString backing = small.filePath(QStringLiteral("disk.img"));
        // The file is sparse: it is 32 MiB long but takes up almost nothing, so it fits on the
        // tmpfs until the write fills it.
        QVERIFY(runTool(QStringLiteral("truncate"),
                        {QStringLiteral("-s"), QStringLiteral("32M"), backing}, &out));
        QProcess losetup;
        losetup.start(QStringLiteral("losetup"),
                      {QStringLiteral("-f"), QStringLiteral("--show"), backing});
        QVERIFY(losetup.waitForFinished(30000));
        loop = QString::fromLocal8Bit(losetup.readAllStandardOutput()).trimmed();
        QVERIFY2(loop.startsWith("/dev/loop"), losetup.readAllStandardError().constData());
        const QString raw = work_.filePath(QStringLiteral("toomuch.img"));
        QByteArray image = diskImage(qint64(24) << 20);
        // Random data over the whole image, zeros and partition table included, so that all 24 MiB
        // ask for room where only 8 MiB are to be had.
        QRandomGenerator(5).fillRange(reinterpret_cast<quint32 *>(image.data()), image.size() / 4);
        QVERIFY(writeFile(raw, image));
        imagewrite::Target t;
        t.disk = loop;
        t.bytes = qint64(32) << 20;
        imagewrite::Progress progress;
        const imagewrite::Result r = imagewrite::write(raw, t, tools(), {}, &progress);
        QVERIFY(!r.outcome);
        // The kernel may hand on the full tmpfs as such or as a plain I/O error, so either text
        // will do, but the offset and the device must be named.
        QVERIFY2(r.outcome.reason.contains(QStringLiteral("Writing at byte ")) &&
                     r.outcome.reason.contains(QStringLiteral("of %1 failed: ").arg(loop)) &&
                     (r.outcome.reason.contains("No space left on device") ||
                      r.outcome.reason.contains("Input/output error")),
                 qPrintable(r.outcome.step + ": " + r.outcome.reason));
        QVERIFY(r.touched);
    }

    void corruptXzFailsInTheDecodersWords_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("words");
        QTest::newRow("cut short") << "truncate"
                                   << "Unexpected end of input";
        QTest::newRow("a byte changed") << "flip"
                                        << "Compressed data is corrupt";
    }
    void corruptXzFailsInTheDecodersWords()
    {
        if (!canUseLoopDevices())
            QSKIP("needs root and loop devices");
        QFETCH(QString, damage);
        QFETCH(QString, words);
        const QString raw = work_.filePath(QStringLiteral("bad-%1.img").arg(damage));
        QVERIFY(writeFile(raw, diskImage(qint64(16) << 20)));
        QString out;
        // Without -k, xz removes the raw file and leaves only the packed one, which is then
        // damaged.
        QVERIFY(
            runTool(QStringLiteral("xz"), {QStringLiteral("-f"), QStringLiteral("-0"), raw}, &out));
        QByteArray xz = readFile(raw + QStringLiteral(".xz"));
        // The cut takes away the end of the stream with its index. The other damage hits the
        // middle, among the compressed data; XOR with a value other than zero is sure to change
        // the byte.
        if (damage == QLatin1String("truncate"))
            xz.truncate(xz.size() * 2 / 3);
        else
            xz[xz.size() / 2] = char(xz.at(xz.size() / 2) ^ 0x55);
        QVERIFY(writeFile(raw + QStringLiteral(".xz"), xz));

        FatLoopDisk disk(32);
        QVERIFY2(disk.ok(), qPrintable(disk.error));
        imagewrite::Progress progress;
        const imagewrite::Result r =
            imagewrite::write(raw + QStringLiteral(".xz"), targetOf(disk), tools(), {}, &progress);
        QVERIFY(!r.outcome);
        QVERIFY2(r.outcome.reason.contains(words) && r.outcome.reason.contains("at byte"),
                 qPrintable(r.outcome.reason));
        QVERIFY(!r.checked);
    }

    void checkCatchesAChangeBehindTheWrite()
    {
        if (!canUseLoopDevices())
            QSKIP("needs root and loop devices");
        const QString raw = work_.filePath(QStringLiteral("changed.img"));
        const QByteArray image = diskImage(qint64(12) << 20);
        QVERIFY(writeFile(raw, image));
        FatLoopDisk disk(32);
        QVERIFY2(disk.ok(), qPrintable(disk.error));
        // Byte 5247201: inside the second block of 4 MiB and not at its start, so a check that
        // only knew which block differs would not give this number.
        const qint64 changedAt = (qint64(5) << 20) + 4321;
        imagewrite::Options options;
        // Called between the write and the read-back. The byte is changed in the backing file and
        // not through the device, so a read-back served from pages still cached for the device
        // would miss it.
        options.beforeCheck = [&] {
            QFile backing(disk.imagePath());
            if (backing.open(QIODevice::ReadWrite) && backing.seek(changedAt))
                backing.write(QByteArray(1, char(image.at(changedAt) ^ 0xff)));
        };
        imagewrite::Progress progress;
        const imagewrite::Result r =
            imagewrite::write(raw, targetOf(disk), tools(), options, &progress);
        // Two separate answers: the write itself succeeded, and what is on the disk is still not
        // the image.
        QVERIFY2(r.outcome, qPrintable(r.outcome.reason));
        QVERIFY(!r.checked);
        QCOMPARE(r.firstDifference, changedAt);
    }

    void cancelAndEscapeWriteNothing_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Cancel") << false;
        QTest::newRow("Escape") << true;
    }
    void cancelAndEscapeWriteNothing()
    {
        if (!canUseLoopDevices())
            QSKIP("needs root and loop devices");
        QFETCH(bool, escape);
        const QString raw = work_.filePath(QStringLiteral("kept.img"));
        QVERIFY(writeFile(raw, diskImage(qint64(8) << 20)));
        FatLoopDisk disk(40);
        QVERIFY2(disk.ok(), qPrintable(disk.error));
        QVERIFY(disk.format(1, QStringLiteral("vfat"),
                            {QStringLiteral("-n"), QStringLiteral("KEEPME")}));
        const QByteArray before = sha256Of(readFile(disk.imagePath()));
        QString text;
        int asked = 0;
        WriteImageDialog::setAnswerer([&](WriteImageDialog &d) {
            ++asked;
            text = d.text();
            // QVERIFY returns without a value when it fails, which the answerer, returning an int,
            // could not compile. The inner function without a result takes that return.
            [&] {
                QVERIFY(d.cancelButton()->isDefault());
                QVERIFY(!d.writeButton()->isDefault());
            }();
            // Fires only once exec() below runs the event loop, so the key or click reaches a
            // dialog that is open.
            QTimer::singleShot(0, &d, [&] {
                if (escape)
                    QTest::keyClick(&d, Qt::Key_Escape);
                else
                    QTest::mouseClick(d.cancelButton(), Qt::LeftButton);
            });
            return d.exec();
        });
        systest::MessageRecorder shown;
        {
            ostrakin w;
            QVERIFY(waitUntilReady(w));
            QVERIFY2(chooseWholeStick(w, raw, disk.device), "the stick is not listed whole");
            // Listed whole, FAT or not, as "/dev/loopN (disk image, 40 MB)".
            QCOMPARE(w.ui().driveselect->currentText(),
                     QStringLiteral("%1 (disk image, 42 MB)").arg(disk.device));
            // The dialog runs within this click, so when it returns the answer has been given and
            // asked can be compared at once.
            QTest::mouseClick(w.ui().okbutton, Qt::LeftButton);
            QCOMPARE(asked, 1);
            QVERIFY2(shown.shown.isEmpty(), qPrintable(shown.titles().join(',')));
            QVERIFY(w.ui().firstlayer->isVisibleTo(&w));
        }
        QVERIFY2(text.contains(QStringLiteral("Everything on %1 will be erased.").arg(disk.device)),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("%1: vfat, label \"KEEPME\"").arg(disk.partition(1))),
                 qPrintable(text));
        disk.detach();
        QCOMPARE(sha256Of(readFile(disk.imagePath())), before);
    }

    void swappedDiskRefused()
    {
        if (!canUseLoopDevices())
            QSKIP("needs root and loop devices");
        const QString raw = work_.filePath(QStringLiteral("swap.img"));
        QVERIFY(writeFile(raw, diskImage(qint64(8) << 20)));
        FatLoopDisk disk(32);
        QVERIFY2(disk.ok(), qPrintable(disk.error));
        // As large as the disk it replaces, so the size alone cannot give the swap away.
        const QString other = work_.filePath(QStringLiteral("other-stick.img"));
        QVERIFY(writeFile(other, QByteArray(32 << 20, '\x5a')));
        const QByteArray otherBefore = sha256Of(readFile(other));
        QString out;
        // After the user's word, another image comes under the same node.
        WriteImageDialog::setAnswerer([&](WriteImageDialog &) {
            // The partitions go before the device is detached. The other file then comes under the
            // very same node, so its name is unchanged as well.
            runTool(QStringLiteral("partx"), {QStringLiteral("-d"), disk.device}, &out);
            runTool(QStringLiteral("losetup"), {QStringLiteral("-d"), disk.device}, &out);
            QTest::qWait(200);
            runTool(QStringLiteral("losetup"), {disk.device, other}, &out);
            // Accepts without showing the dialog, as if the user had agreed just before the swap.
            return int(QDialog::Accepted);
        });
        systest::MessageRecorder shown;
        {
            ostrakin w;
            QVERIFY(waitUntilReady(w));
            QVERIFY(chooseWholeStick(w, raw, disk.device));
            QTest::mouseClick(w.ui().okbutton, Qt::LeftButton);
            QCOMPARE(shown.shown.size(), 1);
            QCOMPARE(shown.shown.first().title,
                     QStringLiteral("%1 has changed or is in use").arg(disk.device));
            QVERIFY(shown.shown.first().text.contains("Nothing was written"));
            QVERIFY(w.ui().firstlayer->isVisibleTo(&w));
        }
        runTool(QStringLiteral("losetup"), {QStringLiteral("-d"), disk.device}, &out);
        QCOMPARE(sha256Of(readFile(other)), otherBefore);
    }

    void windowWritesAndTellsTheCheck()
    {
        if (!canUseLoopDevices())
            QSKIP("needs root and loop devices");
        const QString raw = work_.filePath(QStringLiteral("window.img"));
        const QByteArray image = diskImage(qint64(20) << 20);
        QVERIFY(writeFile(raw, image));
        const QString xz = packed(raw, QStringLiteral("xz"));
        QVERIFY(!xz.isEmpty());
        const QByteArray sum = sha256Of(readFile(xz));
        // The layout sha256sum uses: sum, two spaces, file name. The sum is that of the packed
        // file, not of the image inside it.
        QVERIFY(writeFile(xz + QStringLiteral(".sha256"),
                          sum + "  " + QFileInfo(xz).fileName().toUtf8() + "\n"));
        FatLoopDisk disk(32);
        QVERIFY2(disk.ok(), qPrintable(disk.error));
        // With a partition mounted, the write has to unmount it before it can take the disk.
        const QString mounted = disk.mount(disk.partition(1));
        QVERIFY2(!mounted.isEmpty(), qPrintable(disk.error));
        WriteImageDialog::setAnswerer([](WriteImageDialog &d) {
            d.writeButton()->click();
            return d.result();
        });
        systest::MessageRecorder shown;
        ostrakin w;
        QVERIFY(waitUntilReady(w));
        // The FAT partition's fusefat mount goes through fusermount.
        systest::StandInTools standIns;
        standIns.linkReal(QStringLiteral("partx"));
        // fusermount can return before the process serving the mount has ended; the pause gives
        // that process time to close the device.
        standIns.addScript(QStringLiteral("umount"),
                           QStringLiteral("fusermount -u \"$1\" && sleep 0.5\n"));
        QVERIFY(chooseWholeStick(w, xz, disk.device));
        QTest::mouseClick(w.ui().okbutton, Qt::LeftButton);
        QVERIFY2(shown.shown.isEmpty(),
                 qPrintable(shown.titles().join(',') + shown.shown.value(0).text));
        QVERIFY(w.ui().thirdlayer->isVisibleTo(&w));
        const QString text = w.ui().rebootmsgtext->toPlainText();
        QVERIFY2(text.contains("Checked: the stick holds the image exactly."), qPrintable(text));
        QVERIFY2(text.contains("matches the SHA-256 sum published beside it"), qPrintable(text));
        QVERIFY2(text.contains("prepare it"), qPrintable(text));
        disk.detach();
        // Only as much as the image is long, since the disk is larger.
        QVERIFY(readFile(disk.imagePath(), image.size()) == image);
    }

    void corruptImageLeavesTheStickIncomplete()
    {
        if (!canUseLoopDevices())
            QSKIP("needs root and loop devices");
        const QString raw = work_.filePath(QStringLiteral("cut.img"));
        QVERIFY(writeFile(raw, diskImage(qint64(16) << 20)));
        const QString gz = packed(raw, QStringLiteral("gzip"));
        QVERIFY(!gz.isEmpty());
        QByteArray bytes = readFile(gz);
        QVERIFY(writeFile(gz, bytes.left(bytes.size() / 2)));
        FatLoopDisk disk(32);
        QVERIFY2(disk.ok(), qPrintable(disk.error));
        WriteImageDialog::setAnswerer([](WriteImageDialog &d) {
            d.writeButton()->click();
            return d.result();
        });
        systest::MessageRecorder shown;
        ostrakin w;
        QVERIFY(waitUntilReady(w));
        QVERIFY(chooseWholeStick(w, gz, disk.device));
        QTest::mouseClick(w.ui().okbutton, Qt::LeftButton);
        QVERIFY(w.ui().thirdlayer->isVisibleTo(&w));
        QVERIFY(!w.ui().frebootbutton->isVisibleTo(&w));
        const QString text = w.ui().rebootmsgtext->toPlainText();
        QVERIFY2(text.contains("unexpected end of file") && text.contains("at byte") &&
                     text.contains(QStringLiteral("%1 is incomplete").arg(disk.device)),
                 qPrintable(text));
        // The job's steps: the write is the step that failed; the check never ran.
        QCOMPARE(w.ui().fsdesc1->text(), QStringLiteral("1. Writing (Failed)"));
        QCOMPARE(w.ui().fsdesc2->text(), QStringLiteral("2. Checking"));
        QCOMPARE(w.ui().fsdesc3->text(), QStringLiteral("<b>3. Installation Failed</b>"));
        // Back and Retry are offered, Reboot is not.
        QVERIFY(w.findChild<QPushButton *>(QStringLiteral("fbackbutton"))->isVisibleTo(&w));
        QVERIFY(w.findChild<QPushButton *>(QStringLiteral("fretrybutton"))->isVisibleTo(&w));
    }

    void closingStopsTheWrite()
    {
        if (!canUseLoopDevices())
            QSKIP("needs root and loop devices");
        const QString raw = work_.filePath(QStringLiteral("stopped.img"));
        QVERIFY(writeFile(raw, diskImage(qint64(16) << 20)));
        FatLoopDisk disk(32);
        QVERIFY2(disk.ok(), qPrintable(disk.error));
        WriteImageDialog::setAnswerer([](WriteImageDialog &d) {
            d.writeButton()->click();
            return d.result();
        });
        systest::MessageRecorder shown;
        ostrakin w;
        w.show();
        QVERIFY(waitUntilReady(w));
        QVERIFY(chooseWholeStick(w, raw, disk.device));
        // The window is closed while the stick is being read back.
        w.engine().beforeImageCheck = [&] {
            QMetaObject::invokeMethod(
                &w, [&] { w.close(); }, Qt::QueuedConnection);
            QTest::qSleep(500);
        };
        QTest::mouseClick(w.ui().okbutton, Qt::LeftButton);
        QCOMPARE(shown.titles(), QStringList{QStringLiteral("Writing stopped")});
        QVERIFY2(shown.shown.first().text.contains("its check was stopped"),
                 qPrintable(shown.shown.first().text));
        QVERIFY(!w.isVisible());
    }

    // The window closed right after "Erase and write", before the write has
    // begun: it stays until the write would have started, says so, and the
    // stick is as it was, still mounted. The write itself, asked to stop
    // before its first block, unmounts nothing either.
    void closingBeforeTheWriteKeepsTheStick()
    {
        if (!canUseLoopDevices())
            QSKIP("needs root and loop devices");
        const QString raw = work_.filePath(QStringLiteral("early.img"));
        QVERIFY(writeFile(raw, diskImage(qint64(8) << 20)));
        FatLoopDisk disk(32);
        QVERIFY2(disk.ok(), qPrintable(disk.error));
        const QString mounted = disk.mount(disk.partition(1));
        QVERIFY2(!mounted.isEmpty(), qPrintable(disk.error));
        const auto stillMounted = [&] {
            return mounttable::mountPointOf(mounttable::read(), disk.partition(1)) == mounted;
        };

        std::atomic<bool> stop{true};
        imagewrite::Options options;
        options.cancel = &stop;
        imagewrite::Target target = targetOf(disk);
        target.mountPoints = {mounted};
        imagewrite::Progress progress;
        const imagewrite::Result r = imagewrite::write(raw, target, tools(), options, &progress);
        QVERIFY(!r.outcome && r.stopped && !r.touched);
        QVERIFY2(r.outcome.reason.contains("Nothing was written"), qPrintable(r.outcome.reason));
        QVERIFY(stillMounted());

        WriteImageDialog::setAnswerer([](WriteImageDialog &d) {
            d.writeButton()->click();
            // The user closes the window at once.
            d.parentWidget()->window()->close();
            return d.result();
        });
        systest::MessageRecorder shown;
        ostrakin w;
        w.show();
        QVERIFY(waitUntilReady(w));
        systest::StandInTools standIns;
        standIns.linkReal(QStringLiteral("partx"));
        standIns.addScript(QStringLiteral("umount"),
                           QStringLiteral("fusermount -u \"$1\" && sleep 0.5\n"));
        QVERIFY(chooseWholeStick(w, raw, disk.device));
        QVERIFY(w.isVisible());
        QTest::mouseClick(w.ui().okbutton, Qt::LeftButton);
        QCOMPARE(shown.titles(), QStringList{QStringLiteral("Writing stopped")});
        QVERIFY2(shown.shown.first().text.contains("Nothing was written"),
                 qPrintable(shown.shown.first().text));
        QVERIFY(!w.isVisible());
        QVERIFY(stillMounted());
    }

    void stoppedWriteLeavesPartOfTheImage()
    {
        if (!canUseLoopDevices())
            QSKIP("needs root and loop devices");
        const QString raw = work_.filePath(QStringLiteral("halfway.img"));
        QVERIFY(writeFile(raw, diskImage(qint64(64) << 20)));
        FatLoopDisk disk(72);
        QVERIFY2(disk.ok(), qPrintable(disk.error));
        // Stopped once the first block is on the disk, as closing the window does.
        std::atomic<bool> stop{false};
        imagewrite::Progress progress;
        // Waits for the first progress and then asks for the stop. It also ends when stop is set
        // from outside: a write that failed before any progress would otherwise leave it spinning
        // and join() waiting for good.
        std::thread watcher([&] {
            while (progress.done.load() == 0 && !stop)
                std::this_thread::yield();
            stop = true;
        });
        imagewrite::Options options;
        options.cancel = &stop;
        const imagewrite::Result r =
            imagewrite::write(raw, targetOf(disk), tools(), options, &progress);
        stop = true;
        // Joined before the first check, because a failing QVERIFY returns at once and destroying
        // a thread that is still joinable ends the program.
        watcher.join();
        QVERIFY(!r.outcome);
        QVERIFY(r.stopped && r.touched);
        // More than nothing and less than the whole: a stop that came too early or was ignored
        // fails here.
        QVERIFY2(r.written > 0 && r.written < (qint64(64) << 20),
                 qPrintable(QString::number(r.written)));
        QVERIFY(!r.checked);
    }

    void hybridIsoStartsUnderBiosAndUefi()
    {
        if (!canUseLoopDevices())
            QSKIP("needs root and loop devices");
        const QString iso = work_.filePath(QStringLiteral("hybrid.iso"));
        QString error;
        QVERIFY2(liveimages::makeHybridIso(iso, QStringLiteral("HYBRID"),
                                           QStringLiteral("written-whole"), &error),
                 qPrintable(error));
        FatLoopDisk disk(96);
        QVERIFY2(disk.ok(), qPrintable(disk.error));
        imagewrite::Progress progress;
        const imagewrite::Result r = imagewrite::write(iso, targetOf(disk), tools(), {}, &progress);
        QVERIFY2(r.outcome && r.checked, qPrintable(r.outcome.reason));
        // Let go of before QEMU opens the same file as its disk.
        disk.detach();
        for (const QemuBoot::Firmware fw : {QemuBoot::Firmware::Bios, QemuBoot::Firmware::Uefi}) {
            // BIOS comes first in the list, so it has been tried by the time a missing UEFI
            // firmware skips the rest.
            if (fw == QemuBoot::Firmware::Uefi && QemuBoot::ovmfCode().isEmpty())
                QSKIP("no OVMF firmware");
            QemuBoot qemu(disk.imagePath(), fw);
            QVERIFY2(qemu.start(&error), qPrintable(error));
            // Five minutes for the boot to reach its first words, as emulation can be slow; the
            // marker put into the ISO must then follow within ten seconds.
            QVERIFY2(qemu.waitFor("Command line:", 300000), qPrintable(qemu.logTail()));
            QVERIFY2(qemu.waitFor("written-whole", 10000), qPrintable(qemu.logTail()));
        }
    }
};

// The tests open windows and click in them, so they need the full application object and not the
// one without a GUI.
QTEST_MAIN(WholeStickTest)
#include "test_wholestick.moc"
