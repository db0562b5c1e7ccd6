#pragma once

// HTTP, HTTPS and FTP servers on 127.0.0.1 for the download tests, each a child
// process of the test that is killed when its guard goes.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class LoopbackServer
{
public:
    enum class Kind { Http, Https, Ftp };
    // root: folder served. extraArgs: further options of the script
    // (tests/scripts/loopback_http.py or loopback_ftp.py). Https makes its
    // own certificate for 127.0.0.1, which no store trusts (certificate()).
    LoopbackServer(Kind kind, const QString &root, const QStringList &extraArgs = {});
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer &) = delete;
    LoopbackServer &operator=(const LoopbackServer &) = delete;

    bool started() const { return port_ > 0; }
    QString error() const { return error_; }
    int port() const { return port_; }
    // "http://127.0.0.1:<port>", "https://…" or "ftp://…", no trailing "/".
    QString base() const;
    // Https: the PEM file of the server's certificate, to trust in a test.
    QString certificate() const { return certificate_; }
    // Every path asked for since the start or the last clearLog(), in order.
    QStringList requestedPaths() const;
    void clearLog();

private:
    Kind kind_;
    QProcess process_;
    QString logPath_;
    QTemporaryDir logDir_;
    int port_ = 0;
    QString error_;
    QString certificate_;
};

// Serves root on https with every server of the catalogue's table below a
// folder of its key's name ("<root>/debian-cd/..."): the server's certificate
// is trusted and a servers.conf written in confDir names it (OSTRAKIN_SERVERS).
// Started or not, the server is returned.
std::unique_ptr<LoopbackServer> serveCatalogueMirror(const QString &root, const QString &confDir);

// A TCP port on 127.0.0.1 where nothing listens: a connection is refused.
int refusedPort();
