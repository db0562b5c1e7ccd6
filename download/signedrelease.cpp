#include "download/signedrelease.h"

#include "catalogue/servers.h"
#include "system/command.h"
#include "system/locate.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace signedrelease
{

namespace
{

bool writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// "Sat, 04 Jan 2025 10:20:30 UTC" (Debian writes UTC where RFC 2822 has +0000).
QDateTime parseDate(QString text)
{
    text = text.trimmed();
    text.replace(QRegularExpression(QStringLiteral("\\s+(UTC|GMT|Z)$")), QStringLiteral(" +0000"));
    return QDateTime::fromString(text, Qt::RFC2822Date);
}

QString gpgvProblem(const CommandResult &r)
{
    if (!r.started)
        return QObject::tr("gpgv could not be started: %1").arg(r.startError);
    const QString err = QString::fromLocal8Bit(r.err).trimmed();
    const QStringList lines = err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QString lastLines = lines.mid(qMax(0, int(lines.size()) - 2)).join(QStringLiteral("; "));
    return QObject::tr("the signature of the Release file could not be verified with %1 (%2)")
        .arg(keyringPath(), lastLines.isEmpty() ? r.describe() : lastLines);
}

// Debian's keyring as gpgv can read it; the path itself when it cannot be
// read, so that gpgv's own words say why.
QString readableKeyringPath()
{
    const QString path = keyringPath();
    const QString binary = binaryKeyring(path);
    return binary.isEmpty() ? path : binary;
}

RunOptions gpgvOptions()
{
    RunOptions o;
    o.timeoutMs = 60 * 1000;
    return o;
}

} // namespace

QString installedKeyring(const QString &path)
{
    if (path.isEmpty() || QFileInfo::exists(path))
        return path;
    QString other = path;
    if (path.endsWith(QLatin1String(".gpg")))
        other.replace(other.size() - 4, 4, QStringLiteral(".pgp"));
    else if (path.endsWith(QLatin1String(".pgp")))
        other.replace(other.size() - 4, 4, QStringLiteral(".gpg"));
    return other != path && QFileInfo::exists(other) ? other : QString();
}

QByteArray dearmor(const QByteArray &armored)
{
    QByteArray packets, body;
    bool inBlock = false, inBody = false, any = false;
    for (const QByteArray &raw : armored.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (!inBlock) {
            inBlock = line == "-----BEGIN PGP PUBLIC KEY BLOCK-----";
            inBody = false;
            body.clear();
            continue;
        }
        if (line.startsWith("-----END")) {
            const auto decoded =
                QByteArray::fromBase64Encoding(body, QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded || (*decoded).isEmpty())
                return {};
            packets += *decoded;
            any = true;
            inBlock = false;
            continue;
        }
        if (!inBody) {
            inBody = line.isEmpty(); // armour headers end at a blank line
            continue;
        }
        if (line.startsWith('=')) // the checksum line
            continue;
        body += line;
    }
    return any && !inBlock ? packets : QByteArray();
}

QString scratchKeyring(const QString &name, const QByteArray &binary)
{
    // gpgv reads binary keyrings only: armoured keys are written out once
    // into a folder of this process's own.
    static QTemporaryDir written;
    if (!written.isValid() || binary.isEmpty())
        return {};
    const QString path = written.filePath(name + QStringLiteral(".gpg"));
    if (!QFileInfo::exists(path)) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(binary) != binary.size() || !f.flush())
            return {};
    }
    return path;
}

QString binaryKeyring(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray head = f.peek(64).trimmed();
    if (!head.startsWith("-----BEGIN PGP"))
        return path;
    const QByteArray text = f.readAll();
    // Named by its content: a keyring replaced while Ostrakin runs is read afresh.
    const QString name = QString::fromLatin1(
        QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex().left(24));
    return scratchKeyring(QFileInfo(path).completeBaseName() + QLatin1Char('-') + name,
                          dearmor(text));
}

QString keyringPath()
{
    const QString archiveKeyring = [] {
        const QString gpg = QStringLiteral("/usr/share/keyrings/debian-archive-keyring.gpg");
        const QString found = installedKeyring(gpg);
        return found.isEmpty() ? gpg : found;
    }();
    const QString fromEnv = qEnvironmentVariable("OSTRAKIN_DEBIAN_KEYRING");
    if (fromEnv.isEmpty())
        return archiveKeyring;
    // Another account that could change the keyring could sign what is
    // downloaded: such a keyring is ignored, as an untrusted server file is.
    if (servers::isTrustedFile(fromEnv))
        return fromEnv;
    static QStringList warned;
    if (!warned.contains(fromEnv)) {
        warned << fromEnv;
        qWarning("%s", qPrintable(QObject::tr("Ostrakin ignores the keyring %1: it or its folder "
                                              "is not owned by root, or others can write to it.")
                                      .arg(fromEnv)));
    }
    return archiveKeyring;
}

Release parse(const QByteArray &text)
{
    Release r;
    bool inSha256 = false, anyField = false;
    for (const QByteArray &raw : text.split('\n')) {
        const QString line = QString::fromUtf8(raw);
        if (line.trimmed().isEmpty())
            continue;
        if (line.startsWith(QLatin1Char(' ')) || line.startsWith(QLatin1Char('\t'))) {
            if (!inSha256)
                continue;
            // " <sha256> <size> <path>"
            const QStringList parts = line.simplified().split(QLatin1Char(' '));
            if (parts.size() == 3 && parts[0].size() == 64)
                r.sha256.insert(parts[2], parts[0].toLower());
            continue;
        }
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon <= 0)
            continue;
        anyField = true;
        const QString field = line.left(colon);
        const QString value = line.mid(colon + 1).trimmed();
        inSha256 = field == QLatin1String("SHA256");
        if (field == QLatin1String("Suite"))
            r.suite = value;
        else if (field == QLatin1String("Codename"))
            r.codename = value;
        else if (field == QLatin1String("Date")) {
            r.date = parseDate(value);
            if (!r.date.isValid()) // unreadable: older than any seen
                r.date = QDateTime::fromSecsSinceEpoch(0);
        }
        if (field == QLatin1String("Valid-Until")) {
            r.validUntil = parseDate(value);
            if (!r.validUntil.isValid()) // unreadable: taken as already expired
                r.validUntil = QDateTime::fromSecsSinceEpoch(0);
        }
    }
    r.ok = anyField && !r.sha256.isEmpty();
    return r;
}

// gpgv by its full path, as every tool is run; a missing one fails to start
// and is told with the package to install.
QString gpgvPath()
{
    const QString path = locate::whereisPath(QStringLiteral("gpgv"));
    return path.isEmpty() ? QStringLiteral("gpgv") : path;
}

QByteArray verifyInline(const QByteArray &inRelease, QString *error)
{
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("InRelease"));
    const QString out = dir.filePath(QStringLiteral("Release"));
    if (!dir.isValid() || !writeFile(in, inRelease)) {
        *error = QObject::tr("the Release file could not be written to a temporary folder");
        return {};
    }
    const CommandResult r = runCommand(gpgvPath(),
                                       {QStringLiteral("--keyring"), readableKeyringPath(),
                                        QStringLiteral("--output"), out, QStringLiteral("--"), in},
                                       gpgvOptions());
    if (!r.succeeded()) {
        *error = gpgvProblem(r);
        return {};
    }
    QFile f(out);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QObject::tr("gpgv gave no signed text");
        return {};
    }
    error->clear();
    return f.readAll();
}

bool verifyDetached(const QByteArray &release, const QByteArray &signature, QString *error)
{
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("Release"));
    const QString sig = dir.filePath(QStringLiteral("Release.gpg"));
    if (!dir.isValid() || !writeFile(data, release) || !writeFile(sig, signature)) {
        *error = QObject::tr("the Release file could not be written to a temporary folder");
        return false;
    }
    const CommandResult r = runCommand(
        gpgvPath(),
        {QStringLiteral("--keyring"), readableKeyringPath(), QStringLiteral("--"), sig, data},
        gpgvOptions());
    if (!r.succeeded()) {
        *error = gpgvProblem(r);
        return false;
    }
    error->clear();
    return true;
}

QString expiryProblem(const Release &release, const QDateTime &now)
{
    if (!release.validUntil.isValid() || now <= release.validUntil)
        return {};
    return QObject::tr("the Release file expired on %1 (Valid-Until); the mirror is out of date "
                       "or its files were replayed")
        .arg(release.validUntil.toUTC().toString(Qt::ISODate));
}

QString suiteProblem(const Release &release, const QString &suite)
{
    if (suite.isEmpty() || release.codename == suite || release.suite == suite)
        return {};
    return QObject::tr("the Release file is of another suite: %1 was asked for, it says "
                       "Codename %2, Suite %3")
        .arg(suite, release.codename.isEmpty() ? QStringLiteral("-") : release.codename,
             release.suite.isEmpty() ? QStringLiteral("-") : release.suite);
}

namespace
{

// gpgv over files: sigPath empty means dataPath is clearsigned, and its
// signed text goes to outPath.
Checked checkPaths(const QString &keyring, const QString &dataPath, const QString &sigPath,
                   const QString &outPath, const QString &pinned)
{
    Checked c;
    QStringList args{QStringLiteral("--status-fd"), QStringLiteral("1"),
                     QStringLiteral("--keyring"), keyring};
    if (sigPath.isEmpty())
        args << QStringLiteral("--output") << outPath << QStringLiteral("--") << dataPath;
    else
        args << QStringLiteral("--") << sigPath << dataPath;
    RunOptions options = gpgvOptions();
    options.timeoutMs = 10 * 60 * 1000; // an image of some GiB is read whole
    const CommandResult r = runCommand(gpgvPath(), args, options);
    bool good = false, bad = false;
    for (const QByteArray &raw : r.out.split('\n')) {
        const QList<QByteArray> f = raw.simplified().split(' ');
        if (f.size() < 2 || f[0] != "[GNUPG:]")
            continue;
        if (f[1] == "GOODSIG") {
            good = true;
            // "[GNUPG:] GOODSIG <long key id> <user id>"
            const QByteArray line = raw.trimmed();
            qsizetype at = line.indexOf("GOODSIG ") + 8;
            at = line.indexOf(' ', at);
            if (at > 0)
                c.signer = QString::fromUtf8(line.mid(at + 1)).trimmed();
        } else if (f[1] == "BADSIG")
            bad = true;
        else if (f[1] == "NO_PUBKEY" && f.size() > 2)
            c.keyId = QString::fromLatin1(f[2]);
        else if (f[1] == "VALIDSIG" && f.size() > 2)
            c.fingerprint = QString::fromLatin1(f.size() > 11 ? f[11] : f[2]).toUpper();
    }
    if (bad) {
        c.status = Checked::Bad;
    } else if (!c.keyId.isEmpty()) {
        c.status = Checked::UnknownKey;
    } else if (good && r.succeeded() && !c.fingerprint.isEmpty()) {
        c.status = pinned.isEmpty() || c.fingerprint == pinned.toUpper() ? Checked::Good
                                                                         : Checked::WrongKey;
    } else {
        const QStringList lines =
            QString::fromLocal8Bit(r.err).trimmed().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        c.detail = !r.started ? QObject::tr("gpgv could not be started: %1").arg(r.startError)
                   : lines.isEmpty()
                       ? r.describe()
                       : lines.mid(qMax(0, int(lines.size()) - 2)).join(QStringLiteral("; "));
    }
    return c;
}

} // namespace

Checked checkSignature(const QString &keyring, const QByteArray &data, const QByteArray &signature,
                       const QString &pinned)
{
    QTemporaryDir dir;
    const QString dataPath = dir.filePath(QStringLiteral("data"));
    const QString sigPath = dir.filePath(QStringLiteral("data.sig"));
    const QString out = dir.filePath(QStringLiteral("signed"));
    if (!dir.isValid() || !writeFile(dataPath, data) ||
        (!signature.isEmpty() && !writeFile(sigPath, signature))) {
        Checked c;
        c.detail = QObject::tr("the list could not be written to a temporary folder");
        return c;
    }
    Checked c =
        checkPaths(keyring, dataPath, signature.isEmpty() ? QString() : sigPath, out, pinned);
    if (c.status == Checked::Good && signature.isEmpty()) {
        QFile f(out);
        if (!f.open(QIODevice::ReadOnly)) {
            c.status = Checked::Failed;
            c.detail = QObject::tr("gpgv gave no signed text");
            return c;
        }
        c.text = f.readAll();
    }
    return c;
}

Checked checkFileSignature(const QString &keyring, const QString &path, const QByteArray &signature,
                           const QString &pinned)
{
    QTemporaryDir dir;
    const QString sigPath = dir.filePath(QStringLiteral("file.sig"));
    if (!dir.isValid() || !writeFile(sigPath, signature)) {
        Checked c;
        c.detail = QObject::tr("the signature could not be written to a temporary folder");
        return c;
    }
    return checkPaths(keyring, path, sigPath, {}, pinned);
}

QByteArray clearsignedText(const QByteArray &message)
{
    const QList<QByteArray> lines = message.split('\n');
    QByteArray text;
    int state = 0; // 0 before the header, 1 in the header, 2 in the text
    for (QByteArray line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (state == 0) {
            if (line == "-----BEGIN PGP SIGNED MESSAGE-----")
                state = 1;
            continue;
        }
        if (state == 1) {
            if (line.isEmpty())
                state = 2;
            continue;
        }
        if (line.startsWith("-----BEGIN PGP SIGNATURE-----"))
            break;
        if (line.startsWith("- "))
            line.remove(0, 2);
        text += line + '\n';
    }
    return text;
}

} // namespace signedrelease
