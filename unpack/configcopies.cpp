#include "unpack/configcopies.h"

#include "system/command.h"
#include "unpack/grubcfg.h"
#include "unpack/manifest.h"
#include "unpack/sevenzip.h"
#include "unpack/syslinuxconf.h"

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
    // The last letter first: a look at one character rules out most names.
    const char16_t last = path.isEmpty() ? 0 : char16_t(path.back().unicode() | 0x20);
    if (last != u'g' && last != u'f')
        return false;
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

namespace
{

std::unique_ptr<QTemporaryDir> privateFolder(const QString &workDir)
{
    return workDir.isEmpty() ? std::make_unique<QTemporaryDir>()
                             : std::make_unique<QTemporaryDir>(
                                   QDir(workDir).filePath(QStringLiteral("ozkcfgXXXXXX")));
}

// The places a guessed run takes, as 7z wildcards (matched in any letter
// case; "*" stays within one folder).
QStringList guessPatterns()
{
    QStringList patterns{QStringLiteral("isolinux.cfg"), QStringLiteral("syslinux.cfg")};
    for (const QString &folder : syslinuxconf::startFolders()) {
        if (!folder.isEmpty())
            patterns << folder + QStringLiteral("*.cfg") << folder + QStringLiteral("*.conf");
    }
    patterns << grubcfg::configCandidates();
    return patterns;
}

} // namespace

bool ConfigCopies::guessTakes(const QString &member)
{
    // Every place taken is a *.cfg or *.conf; most members are neither.
    if (!isConfigName(member))
        return false;
    const qsizetype slash = member.lastIndexOf(u'/');
    if (slash < 0)
        return member.compare(QLatin1String("isolinux.cfg"), Qt::CaseInsensitive) == 0 ||
               member.compare(QLatin1String("syslinux.cfg"), Qt::CaseInsensitive) == 0;
    for (const QString &g : grubcfg::configCandidates()) {
        if (member.compare(g, Qt::CaseInsensitive) == 0)
            return true;
    }
    const QStringView folder = QStringView(member).first(slash + 1);
    for (const QString &f : syslinuxconf::startFolders()) {
        if (!f.isEmpty() && folder.compare(f, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

std::unique_ptr<ConfigCopies> ConfigCopies::exact(const QString &sevenZip, const QString &archive,
                                                  const QStringList &members,
                                                  const QString &workDir,
                                                  const std::atomic<bool> *cancel)
{
    std::unique_ptr<ConfigCopies> c(new ConfigCopies);
    c->archive_ = archive;
    c->members_ = members;
    c->folder_ = privateFolder(workDir);
    // The names come from the listing, which found them safe to write; with
    // wildcards off (-spd) and letter case kept, each names one member.
    c->start(sevenZip, members, {QStringLiteral("-spd"), QStringLiteral("-ssc")}, cancel);
    return c;
}

std::unique_ptr<ConfigCopies> ConfigCopies::guessed(const QString &sevenZip, const QString &archive,
                                                    const QString &workDir)
{
    std::unique_ptr<ConfigCopies> c(new ConfigCopies);
    c->guessed_ = true;
    c->archive_ = archive;
    c->folder_ = privateFolder(workDir);
    c->start(sevenZip, guessPatterns(), {QStringLiteral("-tIso"), QStringLiteral("-ssc-")},
             &c->stop_);
    return c;
}

void ConfigCopies::start(const QString &sevenZip, const QStringList &names,
                         const QStringList &flags, const std::atomic<bool> *cancel)
{
    if (names.isEmpty() || !folder_->isValid()) {
        ran_ = true;
        return;
    }
    const QString list = folder_->filePath(QStringLiteral("members.txt"));
    QFile f(list);
    const QByteArray text = manifestText(names);
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size() || !f.flush()) {
        ran_ = true;
        return;
    }
    f.close();
    QStringList arguments{QStringLiteral("x"), QStringLiteral("-bd"), QStringLiteral("-y"),
                          QStringLiteral("-scsUTF-8")};
    arguments << flags << QStringLiteral("-o") + folder_->filePath(QStringLiteral("tree"))
              << QStringLiteral("-i@") + list << QStringLiteral("--")
              << QFileInfo(archive_).absoluteFilePath();
    run_ = QtConcurrent::run([sevenZip, arguments, cancel] {
        RunOptions o;
        o.lcAll = QString::fromLatin1(sevenZipLocale);
        o.cancel = cancel;
        const CommandResult r = runCommand(sevenZip, arguments, o);
        // Exit status 1 is 7z's warning only.
        return r.started && !r.crashed && !r.cancelled && (r.exitCode == 0 || r.exitCode == 1);
    });
}

bool ConfigCopies::serves(const QStringList &members, const ParsedListing &listing)
{
    if (!guessed_) {
        for (const QString &m : members) {
            if (!members_.contains(m))
                return false;
        }
        return true;
    }
    bool fits = listing.archiveType.compare(QLatin1String("Iso"), Qt::CaseInsensitive) == 0;
    for (const QString &m : members)
        fits = fits && guessTakes(m);
    // What the run takes by the listing: a folder it takes would bring all
    // below it.
    qint64 total = 0;
    int count = 0;
    for (qsizetype i = 0; fits && i < listing.members.size(); ++i) {
        const ArchiveMember &m = listing.members.at(i);
        if (!guessTakes(m.path))
            continue;
        total += m.size;
        ++count;
        fits = !m.folder && m.sized && m.size <= largestConfig && total <= allConfigs &&
               count <= mostConfigs;
    }
    for (const QString &r : listing.refused)
        fits = fits && !guessTakes(r);
    if (fits)
        members_ = members;
    else
        stop_ = true;
    return fits;
}

ConfigCopies::~ConfigCopies()
{
    if (guessed_ && members_.isEmpty())
        stop_ = true;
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
