#include "support/loopback_servers.h"

#include "catalogue/servers.h"
#include "download/transfer.h"
#include "support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

// What a test's servers send is never what this computer has seen: each test
// program keeps the newest lists it has seen in a file of its own.
void keepSeenReleasesApart()
{
    static QTemporaryDir dir;
    if (dir.isValid() && qEnvironmentVariableIsEmpty("OSTRAKIN_SEEN_RELEASES"))
        qputenv("OSTRAKIN_SEEN_RELEASES",
                QFile::encodeName(dir.filePath(QStringLiteral("seen-releases"))));
}

} // namespace

LoopbackServer::LoopbackServer(Kind kind, const QString &root, const QStringList &extraArgs)
    : kind_(kind)
{
    keepSeenReleasesApart();
    logPath_ = logDir_.filePath(QStringLiteral("requests.log"));
    QFile(logPath_).open(QIODevice::WriteOnly);
    const QString script = QStringLiteral(OSTRAKIN_TEST_SCRIPTS) +
                           (kind == Kind::Ftp ? QStringLiteral("/loopback_ftp.py")
                                              : QStringLiteral("/loopback_http.py"));
    QStringList tls;
    if (kind == Kind::Https) {
        certificate_ = logDir_.filePath(QStringLiteral("cert.pem"));
        const QString key = logDir_.filePath(QStringLiteral("key.pem"));
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                       QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                       QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                       QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                       QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                       QStringLiteral("subjectAltName=IP:127.0.0.1"), QStringLiteral("-keyout"),
                       key, QStringLiteral("-out"), certificate_});
        if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0) {
            error_ = QStringLiteral("openssl could not make a certificate: ") +
                     QString::fromLocal8Bit(openssl.readAllStandardError());
            return;
        }
        QFile both(logDir_.filePath(QStringLiteral("both.pem")));
        QFile c(certificate_), k(key);
        if (!both.open(QIODevice::WriteOnly) || !c.open(QIODevice::ReadOnly) ||
            !k.open(QIODevice::ReadOnly)) {
            error_ = QStringLiteral("the certificate could not be put together");
            return;
        }
        both.write(c.readAll() + k.readAll());
        tls = {QStringLiteral("--tls"), both.fileName()};
    }
    // Debian's own interpreter: python3-pyftpdlib belongs to it.
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.start(
        QStringLiteral("/usr/bin/python3"),
        QStringList{script, QStringLiteral("--root"), root, QStringLiteral("--log"), logPath_} +
            tls + extraArgs);
    if (!process_.waitForStarted(10000)) {
        error_ = process_.errorString();
        return;
    }
    QByteArray line;
    while (!line.endsWith('\n') && process_.waitForReadyRead(15000))
        line += process_.readLine();
    if (line.startsWith("PORT "))
        port_ = line.mid(5).trimmed().toInt();
    if (port_ <= 0)
        error_ = QString::fromLocal8Bit(line + process_.readAllStandardError());
}

LoopbackServer::~LoopbackServer()
{
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

QString LoopbackServer::base() const
{
    const char *scheme = kind_ == Kind::Http ? "http" : kind_ == Kind::Https ? "https" : "ftp";
    return QStringLiteral("%1://127.0.0.1:%2").arg(QLatin1String(scheme)).arg(port_);
}

QStringList LoopbackServer::requestedPaths() const
{
    QFile f(logPath_);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList paths;
    for (const QByteArray &l : f.readAll().split('\n'))
        if (!l.isEmpty())
            paths << QString::fromUtf8(l);
    return paths;
}

void LoopbackServer::clearLog()
{
    QFile(logPath_).open(QIODevice::WriteOnly | QIODevice::Truncate);
}

std::unique_ptr<LoopbackServer> serveCatalogueMirror(const QString &root, const QString &confDir)
{
    auto srv = std::make_unique<LoopbackServer>(LoopbackServer::Kind::Https, root);
    if (!srv->started())
        return srv;
    download::limits().caBundle = srv->certificate();
    QByteArray conf = "[servers]\n";
    for (const QString &k : servers::keys())
        conf += k.toUtf8() + "=" + srv->base().toUtf8() + "/" + k.toUtf8() + "\n";
    const QString path = QDir(confDir).filePath(QStringLiteral("servers.conf"));
    testfiles::write(path, conf);
    qputenv("OSTRAKIN_SERVERS", QFile::encodeName(path));
    return srv;
}

int refusedPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t len = sizeof a;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(fd); // bound but never listening, now closed: connections are refused
    return port;
}
