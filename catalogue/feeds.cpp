#include "catalogue/feeds.h"

#include "catalogue/catalogue.h"
#include "catalogue/feedparsers.h"
#include "download/transfer.h"

#include <QCoreApplication>
#include <QMutex>
#include <QRegularExpression>

#include <algorithm>
#include <deque>
#include <memory>

namespace feeds
{

namespace
{

// The newest built-in release of each distribution is what a found one is
// compared with; Arch Linux's monthly image and openSUSE's rolling release
// have no number and need no feed.
const QList<Feed> feedTable = {
    {"Fedora", "fedora-feed", "/releases.json", Format::FedoraJson, nullptr,
     "fedora-releases.json"},
    {"Ubuntu", "ubuntu-meta", "/meta-release-lts", Format::UbuntuMetaRelease, nullptr,
     "ubuntu-meta-release-lts"},
    {"Debian", "debian-cd", "/debian-cd/current/amd64/iso-cd/", Format::DebianImages, nullptr,
     "debian-current.html"},
    {"Debian", "debian-cd", "/debian-cd/current-live/amd64/iso-hybrid/", Format::DebianImages,
     nullptr, "debian-current-live.html"},
    {"Linux Mint", "mint-current", "/stable/", Format::Folders, "^(\\d{1,3})(?:\\.\\d{1,3})?\\z",
     "mint-stable.html"},
    {"FreeBSD", "freebsd-current", "/releases/ISO-IMAGES/", Format::Folders,
     "^(\\d{1,3}\\.\\d{1,3})\\z", "freebsd-iso-images.html"},
    {"openSUSE", "opensuse-current", "/distribution/leap/", Format::Folders,
     "^(\\d{1,3}\\.\\d{1,3})\\z", "opensuse-leap.html"},
    {"CentOS", "centos-stream", "/", Format::Folders, "^(\\d{1,3})-stream\\z",
     "centos-stream.html"},
};

// Every occurrence of `from` that is not part of a longer number.
QString replaced(const QString &text, const QString &from, const QString &to)
{
    const QRegularExpression re(
        QStringLiteral("(?<![0-9])%1(?![0-9])").arg(QRegularExpression::escape(from)));
    QString out;
    qsizetype at = 0;
    auto it = re.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += text.mid(at, m.capturedStart() - at) + to;
        at = m.capturedEnd();
    }
    return out + text.mid(at);
}

// The number put in place of the old one, as plain text and as it is
// written in a regular expression ("16\.1").
QString swapped(const char *field, const QString &from, const QString &to)
{
    QString s = QString::fromLatin1(field);
    const auto escaped = [](QString n) {
        return n.replace(QLatin1Char('.'), QLatin1String("\\."));
    };
    s = replaced(s, escaped(from), escaped(to));
    return replaced(s, from, to);
}

// The newest built-in number of a distribution, empty when it has none.
QString newestBuiltIn(const QString &distro)
{
    QString newest;
    for (const releases::Release &r : releases::table()) {
        if (distro != QLatin1String(r.distro))
            continue;
        const QString n = numberOf(QString::fromLatin1(r.version));
        if (!n.isEmpty() && (newest.isEmpty() || feedparsers::compareNumbers(n, newest) > 0))
            newest = n;
    }
    return newest;
}

struct Store {
    QMutex mutex;
    std::deque<std::unique_ptr<Made>> rows;
};
Store &store()
{
    static Store s;
    return s;
}

} // namespace

const QList<Feed> &table()
{
    return feedTable;
}

QStringList numbersIn(const Feed &feed, const QByteArray &body)
{
    switch (feed.format) {
    case Format::FedoraJson:
        return feedparsers::fedoraReleases(body);
    case Format::UbuntuMetaRelease:
        return feedparsers::ubuntuLtsSeries(body);
    case Format::DebianImages:
        return feedparsers::debianMajors(QString::fromUtf8(body));
    case Format::Folders:
        return feedparsers::folderNumbers(QString::fromUtf8(body),
                                          QString::fromLatin1(feed.pattern));
    }
    return {};
}

QString numberOf(const QString &versionText)
{
    static const QRegularExpression number(QStringLiteral("(?<![0-9.])\\d+(?:\\.\\d+)*"));
    return number.match(recipes::readMarkers(versionText).release).captured();
}

QList<Made> rowsFor(const QString &distro, const QString &number)
{
    const QString newest = newestBuiltIn(distro);
    if (!feedparsers::isSafeNumber(number) || newest.isEmpty() ||
        feedparsers::compareNumbers(number, newest) <= 0)
        return {};
    const catalogue::Entry *entry = catalogue::find(distro);
    QList<Made> out;
    for (const releases::Release &t : releases::table()) {
        if (distro != QLatin1String(t.distro) || numberOf(QString::fromLatin1(t.version)) != newest)
            continue;
        Made m;
        m.row = t;
        m.number = number;
        // Each field that can name the release, with the new number.
        const auto take = [&](const char *&field) {
            if (!field)
                return false;
            const QString before = QString::fromLatin1(field);
            const QString after = swapped(field, newest, number);
            m.texts.append(after.toLatin1());
            field = m.texts.last().constData();
            return after != before;
        };
        bool named = false;
        take(m.row.version);
        named |= take(m.row.folder);
        named |= take(m.row.file);
        take(m.row.file2);
        take(m.row.options);
        named |= take(m.row.index);
        take(m.row.keyring);
        take(m.row.archiveFolder);
        take(m.row.entry);
        if (!named) // a row that does not name its release (Debian's suites) stays as it is
            continue;
        m.isDefault = entry && entry->defaultVersion == QLatin1String(t.version);
        out.append(std::move(m));
    }
    if (!out.isEmpty() &&
        std::none_of(out.cbegin(), out.cend(), [](const Made &m) { return m.isDefault; }))
        out.first().isDefault = true;
    return out;
}

int add(QList<Made> rows)
{
    Store &s = store();
    QMutexLocker lock(&s.mutex);
    int added = 0;
    for (Made &m : rows) {
        const bool known = std::any_of(s.rows.cbegin(), s.rows.cend(), [&](const auto &r) {
            return qstrcmp(r->row.distro, m.row.distro) == 0 &&
                   qstrcmp(r->row.version, m.row.version) == 0;
        });
        if (known || releases::find(QLatin1String(m.row.distro), QLatin1String(m.row.version)))
            continue;
        s.rows.push_back(std::make_unique<Made>(std::move(m)));
        ++added;
    }
    return added;
}

const releases::Release *find(const QString &distro, const QString &versionText)
{
    Store &s = store();
    QMutexLocker lock(&s.mutex);
    for (const auto &r : s.rows)
        if (distro == QLatin1String(r->row.distro) && versionText == QLatin1String(r->row.version))
            return &r->row;
    return nullptr;
}

const releases::Release *find(const QString &distro, const recipes::Markers &markers)
{
    Store &s = store();
    QMutexLocker lock(&s.mutex);
    for (const auto &r : s.rows) {
        if (distro != QLatin1String(r->row.distro))
            continue;
        const recipes::Markers m = recipes::readMarkers(QString::fromLatin1(r->row.version));
        if (m.release == markers.release && m.live == markers.live && m.x64 == markers.x64)
            return &r->row;
    }
    return nullptr;
}

bool isFound(const releases::Release *row)
{
    Store &s = store();
    QMutexLocker lock(&s.mutex);
    return std::any_of(s.rows.cbegin(), s.rows.cend(),
                       [row](const auto &r) { return &r->row == row; });
}

releaseindex::Resolved checkedEnough(const releases::Release &row, releaseindex::Resolved r)
{
    if (!r.outcome || r.check == releaseindex::Check::SigningKey || !isFound(&row) ||
        r.listUrl.startsWith(QLatin1String("https://")))
        return r;
    r.outcome = Outcome::failure(
        QObject::tr("Checking %1").arg(download::displayUrl(r.listUrl)),
        QObject::tr("%1 %2 was found on the server and Ostrakin has no key for it: its list "
                    "is trusted only over https, and %3 is not")
            .arg(QLatin1String(row.distro), QLatin1String(row.version),
                 download::displayUrl(r.listUrl)));
    return r;
}

QList<Offer> offers(const QString &distro)
{
    QList<const Made *> mine;
    {
        Store &s = store();
        QMutexLocker lock(&s.mutex);
        for (const auto &r : s.rows)
            if (distro == QLatin1String(r->row.distro))
                mine << r.get();
    }
    std::stable_sort(mine.begin(), mine.end(), [](const Made *a, const Made *b) {
        return feedparsers::compareNumbers(a->number, b->number) > 0;
    });
    QList<Offer> out;
    for (const Made *m : mine) {
        const QString version = QString::fromLatin1(m->row.version);
        out.append(
            {version,
             QCoreApplication::translate("ostrakin", "%1 (found on the server)").arg(version),
             m->isDefault && m->number == mine.first()->number});
    }
    return out;
}

} // namespace feeds
