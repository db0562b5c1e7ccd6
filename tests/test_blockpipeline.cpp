// The block pipeline behind the whole-disk write and its read-back: over a
// stream many times longer than its ring, every block comes out in order
// with its own bytes, the digests match the blocks whichever hasher took
// them, a failing fill ends the stream after the blocks before it, and a
// stop with the workers blocked returns.

#include "install/blockpipeline.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QThread>
#include <QtTest>

#include <algorithm>
#include <cstring>

namespace
{

constexpr qint64 blockBytes = 8192;

// A stream of bytes handed out by a fill, ending or failing where told.
struct Stream {
    QByteArray data;
    qint64 at = 0;
    qint64 failAt = -1; // the fill that starts at or past it fails

    BlockPipeline::Fill fill()
    {
        return [this](char *buffer, qint64 size, QString *error) -> qint64 {
            if (failAt >= 0 && at >= failAt) {
                *error = QStringLiteral("bad sector");
                return -1;
            }
            const qint64 n = std::min(size, qint64(data.size()) - at);
            std::memcpy(buffer, data.constData() + at, size_t(n));
            at += n;
            return n;
        };
    }
};

QByteArray randomBytes(qint64 bytes)
{
    QByteArray b(bytes, '\0');
    QRandomGenerator gen(5);
    for (qint64 i = 0; i < bytes; ++i)
        b[i] = char(gen.generate());
    return b;
}

QByteArray sumOf(const QByteArray &b)
{
    return QCryptographicHash::hash(b, QCryptographicHash::Sha256);
}

} // namespace

class BlockPipelineTest : public QObject
{
    Q_OBJECT

private slots:
    void everyBlockInOrderWithItsDigest_data()
    {
        QTest::addColumn<bool>("whenFilled");
        QTest::addColumn<qint64>("bytes");
        // Many times the ring; a short last block; a stream of one partial block.
        QTest::newRow("filled, whole blocks") << true << 300 * blockBytes;
        QTest::newRow("filled, short end") << true << 257 * blockBytes + 100;
        QTest::newRow("hashed, short end") << false << 257 * blockBytes + 100;
        QTest::newRow("hashed, one partial block") << false << qint64(700);
    }
    void everyBlockInOrderWithItsDigest()
    {
        QFETCH(bool, whenFilled);
        QFETCH(qint64, bytes);
        Stream s;
        s.data = randomBytes(bytes);
        BlockPipeline p(blockBytes, s.fill(),
                        whenFilled ? BlockPipeline::Handover::Filled
                                   : BlockPipeline::Handover::Hashed);
        QVERIFY(p.allocated());
        p.start();
        QByteArray out;
        QList<QByteArray> handedDigests;
        BlockPipeline::Block b;
        while (p.next(&b)) {
            out.append(b.data, b.length);
            handedDigests << b.digest;
            // A slow consumer now and then lets the workers run ahead into
            // the ring's reused slots.
            if (out.size() % (blockBytes * 37) == 0)
                QThread::msleep(5);
            p.done();
        }
        QVERIFY(!p.failed());
        QVERIFY(out == s.data);
        const std::vector<QByteArray> digests = p.digests();
        const qint64 blocks = (bytes + blockBytes - 1) / blockBytes;
        QCOMPARE(qint64(digests.size()), blocks);
        for (qint64 n = 0; n < blocks; ++n) {
            const QByteArray want = sumOf(s.data.mid(n * blockBytes, blockBytes));
            QCOMPARE(digests[size_t(n)], want);
            QCOMPARE(handedDigests[n], whenFilled ? QByteArray() : want);
        }
    }

    void failingFillEndsAfterTheBlocksBefore()
    {
        for (const bool whenFilled : {true, false}) {
            Stream s;
            s.data = randomBytes(100 * blockBytes);
            s.failAt = 41 * blockBytes;
            BlockPipeline p(blockBytes, s.fill(),
                            whenFilled ? BlockPipeline::Handover::Filled
                                       : BlockPipeline::Handover::Hashed);
            p.start();
            qint64 got = 0;
            BlockPipeline::Block b;
            while (p.next(&b)) {
                QVERIFY(std::memcmp(b.data, s.data.constData() + got, size_t(b.length)) == 0);
                got += b.length;
                p.done();
            }
            QCOMPARE(got, 41 * blockBytes);
            QVERIFY(p.failed());
            QCOMPARE(p.error(), QStringLiteral("bad sector"));
            QCOMPARE(qint64(p.digests().size()), qint64(41));
        }
    }

    void stopWithTheRingFullReturns()
    {
        // The consumer takes one block and goes: the filler waits for a
        // free slot and the hashers for work; stop() ends them all, and
        // next() after it reports the end.
        Stream s;
        s.data = randomBytes(200 * blockBytes);
        BlockPipeline p(blockBytes, s.fill(), BlockPipeline::Handover::Filled);
        p.start();
        BlockPipeline::Block b;
        QVERIFY(p.next(&b));
        QThread::msleep(50);
        p.stop();
        QVERIFY(!p.next(&b));
        QVERIFY(s.at < s.data.size());
        p.stop();
    }
};

QTEST_GUILESS_MAIN(BlockPipelineTest)
#include "test_blockpipeline.moc"
