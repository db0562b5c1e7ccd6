#include "unpack/configcopies.h"

#include "system/command.h"
#include "unpack/manifest.h"
#include "unpack/sevenzip.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QtConcurrent>

#include <sys/stat.h>

namespace unpack
{

namespace
{

constexpr qint64 largestConfig = 1 << 20;
constexpr qint64 allConfigs = 4 << 20;
constexpr int mostConfigs = 64;

QStringView folderOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QStringView() : QStringView(path).first(slash);
}

bool isConfigName(const QString &path)
{
    return path.endsWith(QLatin1String(".cfg"), Qt::CaseInsensitive) ||
           path.endsWith(QLatin1String(".conf"), Qt::CaseInsensitive);
}

} // namespace

QStringList configMembersToCopy(const ParsedListing &listing, const QString &startConfig,
                                const QStringList &grubConfigs)
{
    const QSet<QString> grub(grubConfigs.cbegin(), grubConfigs.cend());
    QHash<QString, qint64> sizeOf;
    QStringList beside;
    const QStringView startFolder = folderOf(startConfig);
    for (const ArchiveMember &m : listing.members) {
        if (m.folder)
            continue;
        const bool wanted =
            m.path == startConfig || grub.contains(m.path) ||
            (!startConfig.isEmpty() && folderOf(m.path) == startFolder && isConfigName(m.path));
        if (!wanted)
            continue;
        if (!m.sized || m.size > largestConfig)
            continue;
        sizeOf.insert(m.path, m.size);
        if (m.path != startConfig && !grub.contains(m.path))
            beside << m.path;
    }
    QStringList ordered;
    if (sizeOf.contains(startConfig))
        ordered << startConfig;
    ordered << beside;
    for (const QString &g : grubConfigs) {
        if (sizeOf.contains(g) && !ordered.contains(g))
            ordered << g;
    }
    QStringList picked;
    qint64 total = 0;
    for (const QString &m : std::as_const(ordered)) {
        const qint64 size = sizeOf.value(m);
        if (picked.size() == mostConfigs || total + size > allConfigs)
            continue;
        picked << m;
        total += size;
    }
    return picked;
}

ConfigCopies::ConfigCopies(const QString &sevenZip, const QString &archive,
                           const QStringList &members, const QString &workDir,
                           const std::atomic<bool> *cancel)
    : archive_(archive), members_(members)
{
    folder_ = workDir.isEmpty() ? std::make_unique<QTemporaryDir>()
                                : std::make_unique<QTemporaryDir>(
                                      QDir(workDir).filePath(QStringLiteral("ozkcfgXXXXXX")));
    if (members.isEmpty() || !folder_->isValid()) {
        ran_ = true;
        return;
    }
    // The names come from the listing, which found them safe to write; they
    // go to 7z in a list file with wildcards off (-spd) and letter case kept.
    const QString list = folder_->filePath(QStringLiteral("members.txt"));
    QFile f(list);
    const QByteArray names = manifestText(members);
    if (!f.open(QIODevice::WriteOnly) || f.write(names) != names.size() || !f.flush()) {
        ran_ = true;
        return;
    }
    f.close();
    const QString into = folder_->filePath(QStringLiteral("tree"));
    const QString image = QFileInfo(archive).absoluteFilePath();
    run_ = QtConcurrent::run([sevenZip, image, list, into, cancel] {
        RunOptions o;
        o.lcAll = QString::fromLatin1(sevenZipLocale);
        o.cancel = cancel;
        const CommandResult r =
            runCommand(sevenZip,
                       {QStringLiteral("x"), QStringLiteral("-bd"), QStringLiteral("-y"),
                        QStringLiteral("-spd"), QStringLiteral("-ssc"), QStringLiteral("-scsUTF-8"),
                        QStringLiteral("-o") + into, QStringLiteral("-i@") + list,
                        QStringLiteral("--"), image},
                       o);
        // Exit status 1 is 7z's warning only.
        return r.started && !r.crashed && !r.cancelled && (r.exitCode == 0 || r.exitCode == 1);
    });
}

ConfigCopies::~ConfigCopies()
{
    waitForRun();
}

void ConfigCopies::waitForRun()
{
    if (ran_)
        return;
    ran_ = true;
    QCoreApplication *app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread() && !run_.isFinished()) {
        // The window keeps repainting while the run ends.
        QEventLoop loop;
        QFutureWatcher<bool> watcher;
        QObject::connect(&watcher, &QFutureWatcher<bool>::finished, &loop, &QEventLoop::quit);
        watcher.setFuture(run_);
        if (!run_.isFinished())
            loop.exec();
    }
    ok_ = run_.result();
}

QString ConfigCopies::copyOf(const QString &member)
{
    if (!members_.contains(member))
        return {};
    waitForRun();
    if (!ok_)
        return {};
    const QString copy = folder_->filePath(QStringLiteral("tree/") + member);
    // Only a regular file counts: 7z was asked for files alone.
    struct stat st;
    if (::lstat(QFile::encodeName(copy).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    return copy;
}

} // namespace unpack
