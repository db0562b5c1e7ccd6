#include "unpack/sevenziplisting.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>

namespace unpack
{

namespace
{

// One member's block: "Key = Value" lines from its "Path = " line up to the
// blank line after it. The values are taken as their lines are read, so
// that the listing can be read piece by piece as 7z prints it.
struct Block {
    QString path;
    bool folder = false;
    bool sizeGiven = false; // a "Size = " line with a value was there
    bool sized = false;     // and its value is a number, size
    qint64 size = 0;
    char modeKind = 0; // the first character of a "Mode = " value; 0: none
    bool link = false; // a "Symbolic Link" or "Hard Link" value was given
    bool open = false;

    bool isFolder() const { return folder; }
};

bool isLinkOrSpecial(const Block &b)
{
    if (b.link)
        return true;
    // Mode is "drwxr-xr-x", "-rw-r--r--", "lrwxrwxrwx", … when the image
    // carries it (Rock Ridge, tar), and empty otherwise.
    return b.modeKind != 0 && b.modeKind != '-' && b.modeKind != 'd';
}

bool isBootPseudoMember(const QString &path)
{
    return path.startsWith(u'[') && (path == u"[BOOT]" || path.startsWith(u"[BOOT]/"));
}

} // namespace

bool isSafeMemberPath(const QString &path)
{
    if (path.isEmpty() || path.startsWith(u'/'))
        return false;
    // One pass over the name: no line break, and no part that is "..".
    qsizetype partStart = 0;
    const qsizetype n = path.size();
    const QChar *c = path.constData();
    for (qsizetype i = 0; i <= n; ++i) {
        const char16_t u = i < n ? c[i].unicode() : u'/';
        if (u == u'\n' || u == u'\r')
            return false;
        if (u == u'/') {
            if (i - partStart == 2 && c[partStart] == u'.' && c[partStart + 1] == u'.')
                return false;
            partStart = i + 1;
        }
    }
    return true;
}

namespace
{

// The three size texts, translated once and cut at their "%1", so that a
// long listing pays for a translation lookup only once, and for one string
// a size.
class SizeTexts
{
public:
    SizeTexts()
        : bytes_(QCoreApplication::translate("QObject", "%1 B")),
          kilo_(QCoreApplication::translate("QObject", "%1 KB")),
          mega_(QCoreApplication::translate("QObject", "%1 MB"))
    {
    }

    // digits: the size as 7z printed it.
    QString of(const QString &digits) const
    {
        const qsizetype length = digits.size();
        if (length <= 4)
            return bytes_.with(digits);
        const qint64 bytes = digits.toLongLong();
        if (length <= 7)
            return kilo_.with(QString::number(bytes / 1024));
        return mega_.with(QString::number(bytes / 1048576));
    }

    // The same for a size read as a number (7z prints no leading zeros, so
    // its digits are those of the number); nothing printed gives " B".
    QString of(qint64 bytes, bool sized) const
    {
        if (!sized)
            return bytes_.with(QString());
        char digits[24];
        const int length = int(std::to_chars(digits, digits + sizeof digits, bytes).ptr - digits);
        if (length <= 4)
            return bytes_.with(QLatin1StringView(digits, length));
        const qint64 shown = length <= 7 ? bytes / 1024 : bytes / 1048576;
        const int shownLength =
            int(std::to_chars(digits, digits + sizeof digits, shown).ptr - digits);
        return (length <= 7 ? kilo_ : mega_).with(QLatin1StringView(digits, shownLength));
    }

private:
    struct Pattern {
        // Only a text whose one place marker is "%1" is cut; any other goes
        // through arg().
        explicit Pattern(const QString &t) : text(t), at(t.count(u'%') == 1 ? t.indexOf(u"%1") : -1)
        {
        }
        template <typename Number> QString with(const Number &number) const
        {
            if (at < 0)
                return text.arg(number);
            const qsizetype tail = text.size() - at - 2;
            QString out(at + number.size() + tail, Qt::Uninitialized);
            QChar *d = out.data();
            std::copy_n(text.constData(), at, d);
            d += at;
            for (qsizetype i = 0; i < number.size(); ++i)
                *d++ = QChar(number.at(i));
            std::copy_n(text.constData() + at + 2, tail, d);
            return out;
        }
        QString text;
        qsizetype at;
    };
    Pattern bytes_, kilo_, mega_;
};

} // namespace

QString sizeText(const QString &digits)
{
    return SizeTexts().of(digits);
}

// The line-by-line part of reading a listing: the members' blocks and the
// archive's type.
struct TechnicalListingReader::Lines {
    ParsedListing result;
    QVector<Block> blocks;
    Block current;
    bool inMembers = false;
    QByteArray pending; // the start of a line whose end has not come yet

    void close()
    {
        if (current.open)
            blocks.append(std::move(current));
        current = Block();
    }

    // A member's block has a handful of keys, told apart by their first
    // byte before the whole "Key = " is compared; only values that are kept
    // are decoded (UTF-8).
    static bool valueAfter(QByteArrayView line, QByteArrayView prefix, QByteArrayView *value)
    {
        if (line.size() < prefix.size() ||
            std::memcmp(line.data(), prefix.data(), size_t(prefix.size())) != 0)
            return false;
        *value = line.sliced(prefix.size());
        return true;
    }

    void line(QByteArrayView line)
    {
        if (line.endsWith('\r'))
            line.chop(1);
        QByteArrayView value;
        if (!inMembers) {
            if (line == "----------") {
                inMembers = true;
                result.sawMembers = true;
            } else if (result.archiveType.isEmpty() && valueAfter(line, "Type = ", &value)) {
                result.archiveType = QString::fromUtf8(value);
            }
            return;
        }
        if (line.isEmpty()) {
            close();
            return;
        }
        switch (line.front()) {
        case 'P':
            if (valueAfter(line, "Path = ", &value)) {
                close();
                current.open = true;
                current.path = QString::fromUtf8(value);
            }
            break;
        case 'F':
            if (current.open && valueAfter(line, "Folder = ", &value)) {
                value = value.trimmed();
                current.folder = value == "+" || value == "1";
            }
            break;
        case 'S':
            if (!current.open)
                break;
            if (valueAfter(line, "Size = ", &value)) {
                value = value.trimmed();
                current.sizeGiven = !value.isEmpty();
                const char *last = value.data() + value.size();
                const auto [end, error] = std::from_chars(value.data(), last, current.size);
                current.sized = current.sizeGiven && error == std::errc() && end == last;
            } else if (valueAfter(line, "Symbolic Link = ", &value))
                current.link = current.link || !value.isEmpty();
            break;
        case 'M':
            if (current.open && valueAfter(line, "Mode = ", &value)) {
                value = value.trimmed();
                current.modeKind = value.isEmpty() ? 0 : value.front();
            }
            break;
        case 'H':
            if (current.open && valueAfter(line, "Hard Link = ", &value))
                current.link = current.link || !value.isEmpty();
            break;
        default:
            break;
        }
    }
};

TechnicalListingReader::TechnicalListingReader() : lines_(std::make_unique<Lines>()) {}

TechnicalListingReader::~TechnicalListingReader() = default;

void TechnicalListingReader::feed(const char *data, qsizetype size)
{
    Lines &l = *lines_;
    qsizetype from = 0;
    while (from < size) {
        const void *newline = std::memchr(data + from, '\n', size_t(size - from));
        if (!newline) {
            l.pending.append(data + from, size - from);
            return;
        }
        const qsizetype end = qsizetype(static_cast<const char *>(newline) - data);
        if (l.pending.isEmpty()) {
            l.line(QByteArrayView(data + from, end - from));
        } else {
            l.pending.append(data + from, end - from);
            l.line(l.pending);
            l.pending.clear();
        }
        from = end + 1;
    }
}

ParsedListing parseTechnicalListing(const QByteArray &output)
{
    TechnicalListingReader reader;
    reader.feed(output.constData(), output.size());
    return reader.finish();
}

ParsedListing TechnicalListingReader::finish()
{
    Lines &l = *lines_;
    // The text after the last line break is a line too.
    l.line(l.pending);
    l.pending.clear();
    l.close();
    ParsedListing result = std::move(l.result);
    const QVector<Block> blocks = std::move(l.blocks);
    *lines_ = Lines();

    // Each name once, with what any of its blocks says: a name given twice
    // (tar can) is installed once, and not at all when one of its blocks is
    // a link, since 7z takes every block of a name it is given.
    struct Name {
        bool notFolder = false;     // some block of it is not a folder
        bool linkOrSpecial = false; // some block of it is a link or a special file
    };
    QHash<QStringView, Name> names;
    names.reserve(blocks.size());
    QList<bool> firstOfName(blocks.size(), false);
    // The folders that hold members, each with the folders above it. Members
    // come folder by folder: the folder of the member before is skipped.
    QSet<QStringView> holding;
    QStringView lastFolder;
    bool anyFolder = false;
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        const Block &b = blocks.at(i);
        if (isBootPseudoMember(b.path))
            continue;
        const auto it = names.find(b.path);
        Name &n = it == names.end() ? names[b.path] : it.value();
        firstOfName[i] = it == names.end();
        n.notFolder = n.notFolder || !b.isFolder();
        n.linkOrSpecial = n.linkOrSpecial || isLinkOrSpecial(b);
        const qsizetype slash = b.path.lastIndexOf(u'/');
        const QStringView folder = slash < 0 ? QStringView() : QStringView(b.path).first(slash);
        if (folder.isEmpty() || (anyFolder && folder == lastFolder))
            continue;
        anyFolder = true;
        lastFolder = folder;
        for (QStringView f = folder; !f.isEmpty() && !holding.contains(f);) {
            holding.insert(f);
            const qsizetype up = f.lastIndexOf(u'/');
            f = up < 0 ? QStringView() : f.first(up);
        }
    }
    // The names that hold members but are not folders: nothing below them
    // is written. Few images have any.
    QSet<QStringView> filesAbove;
    for (const QStringView f : std::as_const(holding)) {
        const auto it = names.constFind(f);
        if (it != names.cend() && it->notFolder)
            filesAbove.insert(f);
    }
    auto belowNonFolder = [&](const QString &path) {
        if (filesAbove.isEmpty())
            return false;
        for (qsizetype slash = path.indexOf(u'/'); slash >= 0;
             slash = path.indexOf(u'/', slash + 1)) {
            if (filesAbove.contains(QStringView(path).first(slash)))
                return true;
        }
        return false;
    };

    for (qsizetype i = 0; i < blocks.size(); ++i) {
        const Block &b = blocks.at(i);
        if (isBootPseudoMember(b.path))
            continue;
        const Name &n = names.value(b.path);
        if (!isSafeMemberPath(b.path) || n.linkOrSpecial || belowNonFolder(b.path)) {
            if (firstOfName.at(i))
                result.refused.append(b.path);
            continue;
        }
        if (!firstOfName.at(i))
            continue;
        const bool folder = b.isFolder();
        ArchiveMember m;
        m.path = b.path;
        m.folder = folder;
        if (!folder && b.sizeGiven) {
            m.sized = b.sized;
            m.size = b.sized ? b.size : 0;
        }
        result.members.append(m);
    }
    return result;
}

ArchiveListing toArchiveListing(const ParsedListing &listing)
{
    ArchiveListing out;
    const SizeTexts sizes;
    out.first.first.reserve(listing.members.size());
    out.first.second.reserve(listing.members.size());
    for (const ArchiveMember &m : listing.members) {
        if (m.folder) {
            out.second.append(m.path);
        } else {
            out.first.first.append(m.path);
            out.first.second.append(sizes.of(m.size, m.sized));
        }
    }
    return out;
}

QList<bool> filesAmong(const ParsedListing &listing, const QStringList &toWrite)
{
    QList<bool> among(listing.members.size(), false);
    qsizetype next = 0;
    for (qsizetype i = 0; i < listing.members.size(); ++i) {
        const ArchiveMember &m = listing.members.at(i);
        if (!m.folder && next < toWrite.size() && m.path == toWrite.at(next)) {
            among[i] = true;
            ++next;
        }
    }
    if (next == toWrite.size())
        return among;
    // Not in that order after all.
    const QSet<QString> writing(toWrite.cbegin(), toWrite.cend());
    for (qsizetype i = 0; i < listing.members.size(); ++i) {
        const ArchiveMember &m = listing.members.at(i);
        among[i] = !m.folder && writing.contains(m.path);
    }
    return among;
}

void leaveOut(ArchiveListing *listing, const QStringList &paths)
{
    QStringList &files = listing->first.first;
    QStringList &sizes = listing->first.second;
    for (const QString &p : paths) {
        qsizetype i;
        while ((i = files.indexOf(p)) >= 0) {
            files.removeAt(i);
            sizes.removeAt(i);
        }
    }
}

QStringList installFilesBelow(const QString &targetRoot, const QString &installDir)
{
    const QString root = targetRoot.endsWith(u'/') ? targetRoot : targetRoot + u'/';
    QString dir = installDir.endsWith(u'/') ? installDir : installDir + u'/';
    if (!dir.startsWith(root))
        return {};
    dir = dir.mid(root.size());
    QStringList out;
    for (const char *name :
         {"ozkkern", "ozkinit", "ozkfilel.txt", "ozkpathl.txt", "ozkboot", "ozkboot/syslinux.cfg",
          "ozkboot/ldlinux.sys", "ozkboot/ldlinux.c32", "ozkboot/menu.c32", "ozkboot/libutil.c32"})
        out.append(dir + QLatin1String(name));
    return out;
}

QStringList foldersToCreate(const ArchiveListing &listing)
{
    QStringList folders;
    QSet<QString> known;
    auto add = [&](const QString &folder) {
        if (folder.isEmpty() || known.contains(folder))
            return;
        known.insert(folder);
        folders.append(folder);
    };
    auto addParents = [&](const QString &path) {
        qsizetype slash = path.indexOf(u'/');
        while (slash >= 0) {
            add(path.left(slash));
            slash = path.indexOf(u'/', slash + 1);
        }
    };
    // A folder that only the paths of its members name (tar and zip need not
    // list folders) is added right before the first path that needs it.
    for (const QString &folder : listing.second) {
        addParents(folder);
        add(folder);
    }
    // Files come folder by folder: one whose folder is that of the file
    // before adds nothing new.
    QStringView lastFolder;
    bool anyFile = false;
    for (const QString &file : listing.first.first) {
        const qsizetype slash = file.lastIndexOf(u'/');
        const QStringView folder = slash < 0 ? QStringView() : QStringView(file).first(slash);
        if (anyFile && folder == lastFolder)
            continue;
        anyFile = true;
        lastFolder = folder;
        addParents(file);
    }
    return folders;
}

} // namespace unpack
