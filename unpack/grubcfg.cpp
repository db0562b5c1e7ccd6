#include "unpack/grubcfg.h"

#include <QRegularExpression>

namespace grubcfg
{

namespace
{

struct Word {
    QString text;
    bool quoted = false;   // some part of it was in quotes
    bool variable = false; // it refers to a GRUB variable
};

using Command = QList<Word>;

// Splits a GRUB configuration into commands (ended by a line feed or ";")
// and words, following GRUB's quoting: '...' is literal, "..." allows the
// escapes \\ \" \$, a backslash outside quotes escapes the next character,
// and "#" at the start of a word begins a comment.
QList<Command> commands(const QString &text)
{
    QList<Command> out;
    Command cmd;
    Word word;
    bool inWord = false;
    auto flush = [&] {
        if (!cmd.isEmpty())
            out << cmd;
        cmd.clear();
    };
    // An unquoted "{" ends the command that opens the block, and "}" stands
    // as a command of its own, so the words around them start new commands.
    auto endWord = [&] {
        if (inWord) {
            const bool open = !word.quoted && word.text == QLatin1String("{");
            const bool close = !word.quoted && word.text == QLatin1String("}");
            if (close)
                flush();
            cmd << word;
            if (open || close)
                flush();
        }
        word = Word();
        inWord = false;
    };
    auto endCommand = [&] {
        endWord();
        flush();
    };
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == u'\n' || c == u';') {
            endCommand();
        } else if (c.isSpace()) {
            endWord();
        } else if (c == u'#' && !inWord) {
            while (i + 1 < n && text.at(i + 1) != u'\n')
                ++i;
        } else if (c == u'\\') {
            if (i + 1 < n) {
                ++i;
                if (text.at(i) != u'\n') {
                    word.text += text.at(i);
                    inWord = true;
                }
            }
        } else if (c == u'\'') {
            inWord = word.quoted = true;
            while (++i < n && text.at(i) != u'\'')
                word.text += text.at(i);
        } else if (c == u'"') {
            inWord = word.quoted = true;
            while (++i < n && text.at(i) != u'"') {
                QChar d = text.at(i);
                if (d == u'\\' && i + 1 < n &&
                    (text.at(i + 1) == u'\\' || text.at(i + 1) == u'"' || text.at(i + 1) == u'$')) {
                    d = text.at(++i);
                } else if (d == u'$') {
                    word.variable = true;
                }
                word.text += d;
            }
        } else {
            if (c == u'$')
                word.variable = true;
            word.text += c;
            inWord = true;
        }
    }
    endCommand();
    return out;
}

bool isBrace(const Word &w, QChar brace)
{
    return !w.quoted && w.text == QString(brace);
}

} // namespace

const QStringList &configCandidates()
{
    static const QStringList names{QStringLiteral("boot/grub/grub.cfg"),
                                   QStringLiteral("boot/grub2/grub.cfg"),
                                   QStringLiteral("EFI/BOOT/grub.cfg")};
    return names;
}

QStringList presentConfigs(const QStringList &files)
{
    QStringList found;
    for (const QString &candidate : configCandidates()) {
        for (const QString &f : files) {
            if (f.size() == candidate.size() && f.compare(candidate, Qt::CaseInsensitive) == 0) {
                found << f;
                break;
            }
        }
    }
    return found;
}

BootEntry firstBootEntry(const QString &configText)
{
    int depth = 0;
    bool inEntry = false;
    int entryDepth = 0;
    BootEntry entry;
    for (const Command &cmd : commands(configText)) {
        const QString &name = cmd.first().text;
        const bool first = !cmd.first().quoted;
        if (first && name == QLatin1String("menuentry") && !inEntry) {
            inEntry = true;
            entryDepth = depth;
            entry = BootEntry();
        } else if (inEntry && first && entry.kernel.isEmpty() &&
                   (name == QLatin1String("linux") || name == QLatin1String("linuxefi")) &&
                   cmd.size() > 1 && !cmd.at(1).variable) {
            entry.kernel = cmd.at(1).text;
            for (qsizetype i = 2; i < cmd.size(); ++i) {
                if (!cmd.at(i).variable && !cmd.at(i).text.isEmpty())
                    entry.options << cmd.at(i).text;
            }
        } else if (inEntry && first && !entry.kernel.isEmpty() &&
                   (name == QLatin1String("initrd") || name == QLatin1String("initrdefi")) &&
                   cmd.size() > 1 && !cmd.last().variable) {
            entry.initrd = cmd.last().text;
        }
        for (const Word &w : cmd) {
            if (isBrace(w, u'{'))
                ++depth;
            else if (isBrace(w, u'}'))
                --depth;
        }
        if (inEntry && depth <= entryDepth) {
            if (!entry.kernel.isEmpty()) {
                entry.found = true;
                return entry;
            }
            inEntry = false;
        }
    }
    if (inEntry && !entry.kernel.isEmpty()) {
        entry.found = true; // an entry left open at the end of the file
        return entry;
    }
    return {};
}

QString commandLine(const QStringList &options)
{
    QStringList words;
    for (const QString &o : options) {
        bool blank = false;
        for (const QChar c : o)
            blank = blank || c.isSpace();
        words << (blank ? u'"' + o + u'"' : o);
    }
    return words.join(u' ');
}

QString forTarget(const QString &commandLine, const QString &targetVolumeId)
{
    static const QRegularExpression live(QStringLiteral("root=live:CDLABEL=\\S*"));
    static const QRegularExpression label(QStringLiteral("root=CDLABEL=\\S*"));
    // The identifier goes in literally (a label may hold a backslash).
    auto replaceAll = [](const QString &in, const QRegularExpression &re, const QString &with) {
        QString result;
        qsizetype at = 0;
        for (auto it = re.globalMatch(in); it.hasNext();) {
            const auto m = it.next();
            result += in.mid(at, m.capturedStart() - at) + with;
            at = m.capturedEnd();
        }
        return result + in.mid(at);
    };
    QString s = replaceAll(commandLine, live, QStringLiteral("root=live:") + targetVolumeId);
    s = replaceAll(s, label, QStringLiteral("root=") + targetVolumeId);
    s.replace(QStringLiteral("rootfstype=iso9660"), QStringLiteral("rootfstype=auto"));
    return s;
}

QString memberFor(const QString &grubPath, const QStringList &files)
{
    QString p = grubPath;
    if (p.startsWith(u'(')) {
        const qsizetype close = p.indexOf(u')');
        if (close < 0)
            return {};
        p = p.mid(close + 1);
    }
    while (p.startsWith(u'/'))
        p.remove(0, 1);
    if (p.isEmpty())
        return {};
    for (const QString &f : files) {
        if (f == p)
            return f;
    }
    return {};
}

} // namespace grubcfg
