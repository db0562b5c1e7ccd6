// What another account could change is not trusted: the scratch folder is
// made only where root alone decides what happens (root-owned, and sticky
// or writable by root alone), never in an inherited TMPDIR of another
// account, and a server file that others can change is ignored. The other
// account is a bare uid given with chown; no real account is needed.

#include "catalogue/servers.h"
#include "system/scratchdir.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace
{

const uid_t otherUid = 54321;

// Sets the group to the same number as the uid. chmod ignores the umask, so the path gets exactly
// the bits a row names; false if either call fails.
bool setOwnerMode(const QString &path, uid_t uid, mode_t mode)
{
    const QByteArray p = QFile::encodeName(path);
    return ::chown(p.constData(), uid, uid) == 0 && ::chmod(p.constData(), mode) == 0;
}

} // namespace

// The tests share only work_. It is made with the test object, so a later change of TMPDIR does
// not move it.
class TakeoverTest : public QObject
{
    Q_OBJECT
    QTemporaryDir work_;

private slots:
    void initTestCase()
    {
        // A skip here passes over every test of the class, not just this function.
        if (::geteuid() != 0)
            QSKIP("needs root to give files to another uid");
    }

    void safeParent_data()
    {
        // QTest checks at run time that each value has its column's type, hence 0u and
        // uint(otherUid) in the rows; a plain 0 is an int and would stop the run.
        QTest::addColumn<uint>("owner");
        QTest::addColumn<uint>("mode");
        QTest::addColumn<bool>("safe");
        QTest::newRow("root, 0755") << 0u << 0755u << true;
        // Others may add entries here, but the sticky bit keeps them from renaming or removing
        // root's, so a scratch folder cannot be swapped. In the next row it can.
        QTest::newRow("root, sticky and world-writable, like /tmp") << 0u << 01777u << true;
        QTest::newRow("root, world-writable, not sticky") << 0u << 0777u << false;
        QTest::newRow("root, group-writable") << 0u << 0775u << false;
        QTest::newRow("another account, 0700") << uint(otherUid) << 0700u << false;
        // The sticky bit does not bind the folder's owner, who may still rename or remove any
        // entry, so the mode that passes for root fails here.
        QTest::newRow("another account, sticky") << uint(otherUid) << 01777u << false;
    }
    void safeParent()
    {
        QFETCH(uint, owner);
        QFETCH(uint, mode);
        QFETCH(bool, safe);
        QTemporaryDir dir(work_.filePath(QStringLiteral("p.XXXXXX")));
        QVERIFY(setOwnerMode(dir.path(), owner, mode));
        QCOMPARE(scratchdir::isSafeParent(dir.path()), safe);
    }
    void linksAndFilesAreNoParents()
    {
        // The target, /tmp, must itself pass at the end of this test, so the refusal comes from
        // this being a link.
        const QString link = work_.filePath(QStringLiteral("tmp-link"));
        QVERIFY(QFile::link(QStringLiteral("/tmp"), link));
        QVERIFY(!scratchdir::isSafeParent(link));
        QFile file(work_.filePath(QStringLiteral("a-file")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(!scratchdir::isSafeParent(file.fileName()));
        QVERIFY(!scratchdir::isSafeParent(work_.filePath(QStringLiteral("missing"))));
        QVERIFY(scratchdir::isSafeParent(QStringLiteral("/tmp")));
    }

    // A TMPDIR of another account is passed over, at start-up and by the
    // scratch folder itself; the folder is private and goes whole.
    void tmpdirOfAnotherAccount()
    {
        QTemporaryDir theirs(work_.filePath(QStringLiteral("theirs.XXXXXX")));
        QVERIFY(setOwnerMode(theirs.path(), otherUid, 0755));
        const QByteArray saved = qgetenv("TMPDIR");
        // A failed QVERIFY returns at once; the guard puts TMPDIR back on that path too.
        auto restore = qScopeGuard([&] { qputenv("TMPDIR", saved); });
        qputenv("TMPDIR", QFile::encodeName(theirs.path()));

        QString dir;
        const Outcome made = scratchdir::make(&dir, {theirs.path(), QStringLiteral("/tmp")});
        QVERIFY2(made.ok(), qPrintable(made.reason));
        QVERIFY2(dir.startsWith(QLatin1String("/tmp/ostrakin.")), qPrintable(dir));
        // The mask is hexadecimal, as Qt's flags are: its two digits cover group and others. Mode
        // 0700 leaves 0, while 0755 would leave 0x0055.
        QCOMPARE(QFileInfo(dir).permissions() & 0x0077, QFileDevice::Permissions());
        QFile f(dir + QStringLiteral("ozkiso.iso"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QVERIFY(QDir().mkpath(dir + QStringLiteral("sub")));
        // The link leads out of the scratch folder. remove must delete the link and not follow it,
        // so their folder has to be there afterwards.
        QVERIFY(QFile::link(theirs.path(), dir + QStringLiteral("sub/link")));
        scratchdir::remove(dir);
        QVERIFY(!QFileInfo::exists(dir));
        QVERIFY(QFileInfo(theirs.path()).isDir());
        QCOMPARE(QDir(theirs.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList());

        // TMPDIR still names their folder here. True means the variable was dropped, after which
        // QDir::tempPath falls back to /tmp; a safe value, as below, gives false.
        QVERIFY(scratchdir::dropUnsafeTmpdir());
        QVERIFY(qgetenv("TMPDIR").isEmpty());
        QCOMPARE(QDir::tempPath(), QStringLiteral("/tmp"));
        qputenv("TMPDIR", "/tmp");
        QVERIFY(!scratchdir::dropUnsafeTmpdir());

        // With no safe parent at all, nothing is made.
        QString none;
        const Outcome refused = scratchdir::make(&none, {theirs.path()});
        QVERIFY(!refused.ok());
        QVERIFY2(refused.step.contains(theirs.path()), qPrintable(refused.step));
        QVERIFY(none.isEmpty());
    }

    void serverFileOthersCanChange_data()
    {
        QTest::addColumn<uint>("fileOwner");
        QTest::addColumn<uint>("fileMode");
        QTest::addColumn<uint>("dirOwner");
        QTest::addColumn<uint>("dirMode");
        QTest::addColumn<bool>("honoured");
        QTest::newRow("root's, in root's folder") << 0u << 0644u << 0u << 0755u << true;
        QTest::newRow("owned by another account")
            << uint(otherUid) << 0644u << 0u << 0755u << false;
        QTest::newRow("writable by others") << 0u << 0666u << 0u << 0755u << false;
        QTest::newRow("writable by the group") << 0u << 0664u << 0u << 0755u << false;
        // The file is root's, but the folder's owner can rename it away and put another in its
        // place.
        QTest::newRow("folder of another account")
            << 0u << 0644u << uint(otherUid) << 0755u << false;
        // The same owner and mode pass in safeParent. The rule is stricter for the server file, as
        // anyone could create one in such a folder where it is absent.
        QTest::newRow("folder writable by all, even sticky")
            << 0u << 0644u << 0u << 01777u << false;
    }
    void serverFileOthersCanChange()
    {
        QFETCH(uint, fileOwner);
        QFETCH(uint, fileMode);
        QFETCH(uint, dirOwner);
        QFETCH(uint, dirMode);
        QFETCH(bool, honoured);
        QTemporaryDir dir(work_.filePath(QStringLiteral("conf.XXXXXX")));
        const QString conf = dir.filePath(QStringLiteral("servers.conf"));
        {
            // The block closes f, which flushes the buffered text before the file is read below.
            QFile f(conf);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[servers]\ndebian=http://127.0.0.1:9/mirror\n");
        }
        QVERIFY(setOwnerMode(conf, fileOwner, fileMode));
        QVERIFY(setOwnerMode(dir.path(), dirOwner, dirMode));
        // Reached through a link in a root folder: the real file counts.
        // (A fresh name each time: a refused file is warned of once.)
        const QString link = QFileInfo(dir.path()).fileName() + QStringLiteral(".conf");
        QVERIFY(QFile::link(conf, work_.filePath(link)));

        const QByteArray saved = qgetenv("OSTRAKIN_SERVERS");
        auto restore = qScopeGuard([&] { qputenv("OSTRAKIN_SERVERS", saved); });
        QString builtIn;
        for (const servers::Server &s : servers::table()) {
            if (QLatin1String(s.key) == QLatin1String("debian"))
                builtIn = QString::fromLatin1(s.defaultBase);
        }
        QVERIFY(!builtIn.isEmpty());
        // The variable changes between the two passes, so configPath must read it anew and not
        // keep its first answer.
        for (const QString &path : {conf, work_.filePath(link)}) {
            qputenv("OSTRAKIN_SERVERS", QFile::encodeName(path));
            // Has to be set before the call that warns, and the test fails if the message never
            // comes. The path is escaped because a bare dot would match any character.
            if (!honoured)
                QTest::ignoreMessage(QtWarningMsg,
                                     QRegularExpression(QRegularExpression::escape(path)));
            QCOMPARE(servers::configPath(), honoured ? path : QString());
            QCOMPARE(servers::base(QStringLiteral("debian")),
                     honoured ? QStringLiteral("http://127.0.0.1:9/mirror") : builtIn);
        }
    }
};

QTEST_MAIN(TakeoverTest)
#include "test_takeover.moc"
