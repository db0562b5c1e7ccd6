#include "support/debianmirror.h"

#include <QCryptographicHash>
#include <QFile>
#include <QLocale>
#include <QProcess>

namespace
{

QString sha256(const QByteArray &data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
}

QString rfc2822(const QDateTime &t)
{
    return QLocale::c().toString(t.toUTC(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss")) +
           QStringLiteral(" UTC");
}

} // namespace

TestArchiveKey::TestArchiveKey()
{
    if (!home_.isValid()) {
        error_ = QStringLiteral("no temporary folder for GNUPGHOME");
        return;
    }
    QFile::setPermissions(home_.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    gpg({QStringLiteral("--quick-gen-key"), QStringLiteral("Ostrakin Test <test@example.invalid>"),
         QStringLiteral("ed25519"), QStringLiteral("sign"), QStringLiteral("never")},
        {});
    if (!ok())
        return;
    const QByteArray key = gpg({QStringLiteral("--export")}, {});
    keyring_ = home_.filePath(QStringLiteral("test-archive-keyring.gpg"));
    QFile f(keyring_);
    if (key.isEmpty() || !f.open(QIODevice::WriteOnly) || f.write(key) != key.size())
        error_ = QStringLiteral("the test key could not be exported: ") + error_;
}

TestArchiveKey::~TestArchiveKey()
{
    QProcess kill;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("GNUPGHOME"), home_.path());
    kill.setProcessEnvironment(env);
    kill.start(QStringLiteral("gpgconf"), {QStringLiteral("--kill"), QStringLiteral("all")});
    kill.waitForFinished(10000);
}

QByteArray TestArchiveKey::gpg(const QStringList &args, const QByteArray &input)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("GNUPGHOME"), home_.path());
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("gpg"),
            QStringList{QStringLiteral("--batch"), QStringLiteral("--yes"),
                        QStringLiteral("--pinentry-mode"), QStringLiteral("loopback"),
                        QStringLiteral("--passphrase"), QString()} +
                args);
    if (!p.waitForStarted(10000)) {
        error_ = QStringLiteral("gpg could not be started");
        return {};
    }
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        error_ =
            QStringLiteral("gpg %1: %2")
                .arg(args.join(QLatin1Char(' ')), QString::fromLocal8Bit(p.readAllStandardError()));
        return {};
    }
    return p.readAllStandardOutput();
}

QByteArray TestArchiveKey::clearSign(const QByteArray &data)
{
    return gpg({QStringLiteral("--clearsign")}, data);
}

QByteArray TestArchiveKey::detachSign(const QByteArray &data)
{
    return gpg({QStringLiteral("--detach-sign"), QStringLiteral("--armor")}, data);
}

QByteArray releaseText(const QString &suite, const QMap<QString, QByteArray> &entries,
                       const QDateTime &validUntil)
{
    QString t = QStringLiteral("Origin: Debian\nLabel: Debian\nSuite: %1\nCodename: test\n"
                               "Date: %2\n")
                    .arg(suite, rfc2822(QDateTime::currentDateTimeUtc().addDays(-1)));
    if (validUntil.isValid())
        t += QStringLiteral("Valid-Until: %1\n").arg(rfc2822(validUntil));
    t += QStringLiteral("Architectures: amd64 i386\nComponents: main\nMD5Sum:\n");
    for (auto it = entries.begin(); it != entries.end(); ++it)
        t += QStringLiteral(" %1 %2 %3\n")
                 .arg(QString::fromLatin1(
                     QCryptographicHash::hash(it.value(), QCryptographicHash::Md5).toHex()))
                 .arg(it.value().size(), 8)
                 .arg(it.key());
    t += QStringLiteral("SHA256:\n");
    for (auto it = entries.begin(); it != entries.end(); ++it)
        t += QStringLiteral(" %1 %2 %3\n")
                 .arg(sha256(it.value()))
                 .arg(it.value().size(), 8)
                 .arg(it.key());
    return t.toUtf8();
}

QByteArray imagesSums(const QMap<QString, QByteArray> &files)
{
    QByteArray out;
    for (auto it = files.begin(); it != files.end(); ++it)
        out += sha256(it.value()).toLatin1() + "  ./" + it.key().toUtf8() + '\n';
    return out;
}
