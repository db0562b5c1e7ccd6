#pragma once

// A Debian suite on disk, signed with a key of the test's own: a private
// GNUPGHOME with a key made by `gpg --quick-gen-key`, its public half as the
// keyring Ostrakin checks against (OSTRAKIN_DEBIAN_KEYRING), and the
// installer's images folder with its SHA256SUMS, named by a Release file.

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QTemporaryDir>

class TestArchiveKey
{
public:
    TestArchiveKey();  // makes the key; check ok()
    ~TestArchiveKey(); // stops the agent gpg started for it
    TestArchiveKey(const TestArchiveKey &) = delete;
    TestArchiveKey &operator=(const TestArchiveKey &) = delete;

    bool ok() const { return error_.isEmpty(); }
    QString error() const { return error_; }
    QString keyring() const { return keyring_; } // the public key, for gpgv

    // `gpg --clearsign` and `gpg --detach-sign` of data; empty on failure.
    QByteArray clearSign(const QByteArray &data);
    QByteArray detachSign(const QByteArray &data);

private:
    QByteArray gpg(const QStringList &args, const QByteArray &input);
    QTemporaryDir home_;
    QString keyring_;
    QString error_;
};

// A suite's Release text: the given SHA-256 entries (path below
// dists/<suite>/ -> file content), with Valid-Until when valid.
QByteArray releaseText(const QString &suite, const QMap<QString, QByteArray> &entries,
                       const QDateTime &validUntil = {});

// The installer's images/SHA256SUMS for files named by their paths below
// images/ ("netboot/gtk/debian-installer/amd64/linux" -> content).
QByteArray imagesSums(const QMap<QString, QByteArray> &files);
