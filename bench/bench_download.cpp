// Fetches a 1 GiB file from a loopback HTTP server with Ostrakin's transfer
// unit and with `curl -o`, in the same run, and prints how fast Ostrakin is
// next to curl (goal: at least 1.0) and its peak memory (goal: under 64 MB).
// The transfer is made as a live image's is: into the scratch folder, not
// flushed to the disk (curl -o does not flush either), and its SHA-256
// computed as it streams in, as for a file checked against a published list.
//
//   build/bench/bench_download [size in MiB, default 1024]

#include "download/transfer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace
{

qint64 peakKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const qint64 mib = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1024;
    const qint64 size = mib * 1024 * 1024;

    QTemporaryDir dir;
    const QString served = dir.filePath(QStringLiteral("big.bin"));
    {
        QFile f(served);
        if (!f.open(QIODevice::WriteOnly) || !f.resize(size)) { // sparse: reads as zeros
            std::fprintf(stderr, "cannot make %s\n", qPrintable(served));
            return 1;
        }
    }
    QProcess server;
    server.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(OSTRAKIN_SOURCE_DIR "/tests/scripts/loopback_http.py"),
                  QStringLiteral("--root"), dir.path()});
    server.waitForReadyRead(15000);
    const QByteArray line = server.readLine();
    if (!line.startsWith("PORT ")) {
        std::fprintf(stderr, "server did not start\n");
        return 1;
    }
    const QString url =
        QStringLiteral("http://127.0.0.1:%1/big.bin").arg(line.mid(5).trimmed().toInt());
    const QString out = dir.filePath(QStringLiteral("out.bin"));

    // Best of three rounds each: curl -o (no hash), curl | sha256sum (a
    // hash beside the transfer, as a shell would do it) and Ostrakin, which
    // writes and hashes.
    double best[3] = {1e18, 1e18, 1e18};
    for (int round = 0; round < 3; ++round) {
        double took[3] = {};
        QFile::remove(out);
        QElapsedTimer t;
        t.start();
        QProcess curl;
        curl.start(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("-o"), out, url});
        curl.waitForFinished(-1);
        took[0] = double(t.nsecsElapsed());
        if (curl.exitCode() != 0 || QFile(out).size() != size) {
            std::fprintf(stderr, "curl failed\n");
            return 1;
        }

        t.restart();
        QProcess fetch, sum;
        fetch.setStandardOutputProcess(&sum);
        fetch.start(QStringLiteral("curl"), {QStringLiteral("-s"), url});
        sum.start(QStringLiteral("sha256sum"), {});
        fetch.waitForFinished(-1);
        sum.waitForFinished(-1);
        took[1] = double(t.nsecsElapsed());
        const QByteArray expected = sum.readAllStandardOutput().left(64);

        QFile::remove(out);
        t.restart();
        download::Request request;
        request.url = url;
        request.outputPath = out;
        request.hash = download::HashAlgorithm::Sha256;
        qint64 reports = 0;
        const download::Result r = download::transfer(request, [&](qint64, qint64) { ++reports; });
        took[2] = double(t.nsecsElapsed());
        if (!r.ok() || QFile(out).size() != size || r.digest.toLatin1() != expected) {
            std::fprintf(stderr, "transfer failed or its sum differs from sha256sum's: %s\n",
                         qPrintable(download::failureReason(r)));
            return 1;
        }
        for (int i = 0; i < 3; ++i)
            best[i] = qMin(best[i], took[i]);
        std::printf("round %d: curl -o %.2f s, curl | sha256sum %.2f s, Ostrakin %.2f s, "
                    "%lld progress reports\n",
                    round + 1, took[0] / 1e9, took[1] / 1e9, took[2] / 1e9, qlonglong(reports));
    }
    server.kill();
    server.waitForFinished();

    std::printf("size: %lld MiB\n", qlonglong(mib));
    std::printf("speed next to curl -o: %.3f (goal >= 1.0)\n", best[0] / best[2]);
    std::printf("speed next to curl | sha256sum: %.3f\n", best[1] / best[2]);
    std::printf("peak memory (VmHWM): %.1f MB (goal < 64 MB)\n", double(peakKiB()) / 1024.0);
    return 0;
}
