/*
 * Rewrites boot configuration text so that it finds its medium by the stick's UUID, and tells
 * which image members are such configurations. Both rewriters gather edits as ranges of the text
 * they search and let applied() put them in together. A GRUB text is first split into commands and
 * its searches are edited; the result then goes through the kernel option forms. A UUID of the
 * wrong shape, an empty one included, gives the text back as it came.
 */
#include "unpack/medium.h"

#include <QList>
#include <QRegularExpression>

#include <algorithm>

namespace medium
{

namespace
{

struct Form {
    const char *pattern;     // the option up to its value
    const char *replacement; // %1 is the stick's UUID
};

// The one table of label forms. A value runs to the next blank or quote,
// or to a GRUB ";" or "}".
constexpr Form forms[] = {
    {"root=live:CDLABEL=", "root=live:UUID=%1"},
    {"root=live:LABEL=", "root=live:UUID=%1"},
    {"root=CDLABEL=", "root=UUID=%1"},
    {"root=LABEL=", "root=UUID=%1"},
    {"archisolabel=", "archisodevice=/dev/disk/by-uuid/%1"},
    {"misolabel=", "misodevice=/dev/disk/by-uuid/%1"},
};

struct Edit {
    qsizetype start;
    qsizetype end;
    QString with;
};

// Edits go in from the back of the text to the front: a replacement of another length shifts only
// what lies behind it, so the ranges still to come keep their places. With edits at 5 and 40, the
// one at 40 goes first. The ranges must not overlap.
QString applied(const QString &text, QList<Edit> edits)
{
    std::sort(edits.begin(), edits.end(),
              [](const Edit &a, const Edit &b) { return a.start > b.start; });
    QString out = text;
    for (const Edit &e : edits)
        out.replace(e.start, e.end - e.start, e.with);
    return out;
}

struct Word {
    // Below zero while no word is open. An opening quote sets it, so '' still counts as a word,
    // with empty text.
    qsizetype start = -1;
    qsizetype end = -1;
    QString text; // quotes and escapes resolved
};

// The commands of a GRUB configuration as words with their place in the
// text, split as GRUB splits them: at line ends and ";" outside quotes, with
// "{" and "}" standing alone; '...' is literal, "..." and a backslash escape.
QList<QList<Word>> grubCommands(const QString &text)
{
    QList<QList<Word>> out;
    QList<Word> cmd;
    Word word;
    auto endWord = [&] {
        if (word.start < 0)
            return;
        const bool brace = word.text == QLatin1String("{") || word.text == QLatin1String("}");
        if (brace) {
            // A brace ends the command before it and is itself dropped, so a search after
            // "menuentry 'A' {" starts a command of its own.
            if (!cmd.isEmpty())
                out << cmd;
            cmd.clear();
        } else {
            cmd << word;
        }
        word = Word();
    };
    auto endCommand = [&] {
        endWord();
        if (!cmd.isEmpty())
            out << cmd;
        cmd.clear();
    };
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == u'\n' || c == u';') {
            endCommand();
            continue;
        }
        if (c.isSpace()) {
            endWord();
            continue;
        }
        // Inside a word "#" is plain text. The skip stops short of the line feed, which then ends
        // the command as usual.
        if (c == u'#' && word.start < 0) {
            while (i + 1 < n && text.at(i + 1) != u'\n')
                ++i;
            continue;
        }
        if (word.start < 0)
            word.start = i;
        if (c == u'\\' && i + 1 < n) {
            ++i;
            if (text.at(i) != u'\n')
                word.text += text.at(i);
        } else if (c == u'\'') {
            while (++i < n && text.at(i) != u'\'')
                word.text += text.at(i);
        } else if (c == u'"') {
            while (++i < n && text.at(i) != u'"') {
                if (text.at(i) == u'\\' && i + 1 < n)
                    ++i;
                word.text += text.at(i);
            }
        } else {
            word.text += c;
        }
        // The range takes in the quotes, so replacing "MY CD" removes them too. An unclosed quote
        // leaves i at n, where i + 1 would lie past the text.
        word.end = std::min(i + 1, n);
    }
    endCommand();
    return out;
}

// The edits that make one "search" command look for the stick's UUID.
QList<Edit> searchEdits(QList<Word> cmd, const QString &uuid)
{
    // A command may follow a keyword of GRUB's script: "then search ...".
    while (!cmd.isEmpty() &&
           (cmd.first().text == QLatin1String("then") ||
            cmd.first().text == QLatin1String("else") || cmd.first().text == QLatin1String("do")))
        cmd.removeFirst();
    if (cmd.isEmpty())
        return {};
    const QString name = cmd.first().text;
    if ((name == QLatin1String("search.fs_label") || name == QLatin1String("search.fs_uuid")) &&
        cmd.size() > 1)
        return {{cmd.at(0).start, cmd.at(0).end, QStringLiteral("search.fs_uuid")},
                {cmd.at(1).start, cmd.at(1).end, uuid}};
    if (name != QLatin1String("search"))
        return {};
    // The last label or UUID option before the first word without a dash is the one replaced. In
    // "search --label --set=root CD" mode is 1 and i is 3: both words change and --set=root
    // between them stays.
    qsizetype mode = -1;
    for (qsizetype i = 1; i < cmd.size(); ++i) {
        const QString &w = cmd.at(i).text;
        if (w == QLatin1String("--label") || w == QLatin1String("-l") ||
            w == QLatin1String("--fs-uuid") || w == QLatin1String("-u")) {
            mode = i;
        } else if (w == QLatin1String("--file") || w == QLatin1String("-f")) {
            return {}; // the file is on the stick too
        } else if (!w.startsWith(u'-')) {
            if (mode < 0)
                return {};
            return {{cmd.at(mode).start, cmd.at(mode).end, QStringLiteral("--fs-uuid")},
                    {cmd.at(i).start, cmd.at(i).end, uuid}};
        }
    }
    return {};
}

} // namespace

bool isSafeUuid(const QString &uuid)
{
    // Groups of hexadecimal digits joined by single dashes: 1A2B-3C4D passes, while an empty text,
    // 1A2B- and 1A2B--3C4D do not.
    static const QRegularExpression shape(QStringLiteral("^[0-9A-Fa-f]+(-[0-9A-Fa-f]+)*$"));
    return uuid.size() <= 64 && shape.match(uuid).hasMatch();
}

QString uuidOf(const QString &volumeId)
{
    if (!volumeId.startsWith(QLatin1String("UUID=")))
        return {};
    const QString uuid = volumeId.mid(5);
    return isSafeUuid(uuid) ? uuid : QString();
}

QString kernelOptionsForStick(const QString &text, const QString &uuid)
{
    if (!isSafeUuid(uuid))
        return text;
    QList<Edit> edits;
    for (const Form &f : forms) {
        // The option must start the text or follow a blank or quote, so xroot=LABEL=A is left
        // alone. As a value holds neither blank nor quote, no match can lie inside another, which
        // applied() relies on.
        const QRegularExpression re(QStringLiteral("(?<![^\\s'\"])") +
                                    QRegularExpression::escape(QLatin1String(f.pattern)) +
                                    QStringLiteral("[^\\s'\";}]*"));
        for (auto it = re.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            edits << Edit{m.capturedStart(), m.capturedEnd(),
                          QString::fromLatin1(f.replacement).arg(uuid)};
        }
    }
    static const QRegularExpression isoType(QStringLiteral("(?<![^\\s'\"])rootfstype=iso9660\\b"));
    for (auto it = isoType.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        edits << Edit{m.capturedStart(), m.capturedEnd(), QStringLiteral("rootfstype=auto")};
    }
    return applied(text, edits);
}

QString grubConfigForStick(const QString &text, const QString &uuid)
{
    if (!isSafeUuid(uuid))
        return text;
    QList<Edit> edits;
    for (const QList<Word> &cmd : grubCommands(text))
        edits << searchEdits(cmd, uuid);
    // The search edits hold places in the original text, so they go in before the option forms are
    // looked up in the result.
    return kernelOptionsForStick(applied(text, edits), uuid);
}

ConfigKind kindOf(const QString &member)
{
    const QString m = member.toLower();
    for (const char *grub : {"boot/grub/grub.cfg", "boot/grub2/grub.cfg", "efi/boot/grub.cfg",
                             "boot/grub/loopback.cfg"}) {
        if (m == QLatin1String(grub))
            return ConfigKind::Grub;
    }
    // Only files right in the folder count: loader/entries/a.conf does, loader/entries/x/a.conf
    // does not.
    static const QRegularExpression entry(QStringLiteral("^loader/entries/[^/]+\\.conf$"));
    return entry.match(m).hasMatch() ? ConfigKind::BootEntry : ConfigKind::None;
}

} // namespace medium
