/*
 * Edits the text of a GRUB legacy menu in memory, without touching the disk. withEntry() sends the
 * old text through editedLines() and appends the entry; withoutEntry() finds that entry by its
 * title line and cuts it out. The cut does not bring back the old timeout or hiddenmenu line, so
 * only a copy of the old bytes can undo the whole edit.
 */
#include "install/grubmenu.h"

#include <QList>

#include <QRegularExpression>
#include <algorithm>

namespace grubmenu
{

namespace
{

// The anchored pattern has to cover the whole line: "  TIMEOUT 5 # x" matches, "timeout=5" and
// "#timeout 5" do not.
const QRegularExpression &timeoutLine()
{
    static const QRegularExpression re(
        QRegularExpression::anchoredPattern(QStringLiteral("\\s{0,}timeout\\s{1,}\\d{1,}.{0,}")),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

const QRegularExpression &hiddenmenuLine()
{
    static const QRegularExpression re(
        QRegularExpression::anchoredPattern(QStringLiteral("\\s{0,}hiddenmenu.{0,}")),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

} // namespace

QByteArray editedLines(const QByteArray &oldMenu)
{
    if (oldMenu.isEmpty())
        return {};
    QList<QByteArray> lines = oldMenu.split('\n');
    // A final line end closes the last line; it does not open a new one.
    if (oldMenu.endsWith('\n'))
        lines.removeLast();

    bool hiddenDone = false;
    bool timeoutDone = false;
    for (QByteArray &line : lines) {
        // The line without a DOS line end, one byte to one character, so
        // that no byte of another encoding is changed on the way.
        const bool crlf = line.endsWith('\r');
        const QString text = QString::fromLatin1(crlf ? line.left(line.size() - 1) : line);
        const QByteArray end = crlf ? QByteArray("\r") : QByteArray();
        if (!hiddenDone && hiddenmenuLine().match(text).hasMatch()) {
            line = "#hiddenmenu" + end;
            hiddenDone = true;
        } else if (!timeoutDone && timeoutLine().match(text).hasMatch()) {
            // The whole line is replaced, so anything after the old number goes too; a menu
            // without a timeout line gets none.
            line = "timeout\t\t15" + end;
            timeoutDone = true;
        }
    }
    return lines.join('\n');
}

QByteArray withEntry(const QByteArray &oldMenu, const Entry &e)
{
    auto b = [](const QString &s) { return s.toUtf8(); };
    QByteArray out = editedLines(oldMenu);
    // editedLines() leaves off the last line end, so the first line feed closes the old text and
    // the second makes the empty line that withoutEntry() looks for.
    out += "\n\ntitle Ostrakin\nroot " + b(e.root) + '\n';
    out += b(e.kernelCmdWord) + ' ' + b(e.kernelTypeFlag) + ' ' + b(e.kernelFilePath) + ' ' +
           b(e.bootArgs) + '\n';
    out += b(e.initrdCmdWord) + ' ' + b(e.initrdFilePath) + ' ' + b(e.initrdExtra) + '\n';
    out += "boot\n";
    return out;
}

QByteArray withoutEntry(const QByteArray &menu)
{
    QList<QByteArray> lines = menu.split('\n');
    const bool endsWithNewline = menu.endsWith('\n');
    if (endsWithNewline)
        lines.removeLast();
    auto text = [](const QByteArray &line) { return line.trimmed(); };
    auto isTitle = [&](const QByteArray &line) {
        const QByteArray t = text(line);
        return t.size() > 5 && t.left(5).compare("title", Qt::CaseInsensitive) == 0 &&
               (t.at(5) == ' ' || t.at(5) == '\t');
    };
    auto isOurs = [&](const QByteArray &line) {
        const QByteArray t = text(line);
        return isTitle(line) && t.mid(5).trimmed() == "Ostrakin";
    };

    QList<QByteArray> kept;
    bool removed = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!isOurs(lines.at(i))) {
            kept << lines.at(i);
            continue;
        }
        removed = true;
        if (!kept.isEmpty() && text(kept.last()).isEmpty())
            kept.removeLast();
        qsizetype j = i + 1;
        for (; j < lines.size() && !isTitle(lines.at(j)); ++j) {
            if (text(lines.at(j)) == "boot") {
                ++j;
                break;
            }
        }
        i = j - 1;
    }
    // The same bytes come back, so a caller that compares them sees that there is nothing to
    // write.
    if (!removed)
        return menu;
    // A menu that Ostrakin's entry was added to when it was empty.
    if (std::all_of(kept.cbegin(), kept.cend(),
                    [&](const QByteArray &line) { return text(line).isEmpty(); }))
        return {};
    QByteArray out = kept.join('\n');
    if (endsWithNewline && !kept.isEmpty())
        out += '\n';
    return out;
}

} // namespace grubmenu
