/*
 * Reads syslinux configurations through the caller's ReadFile and works out what they boot:
 * kernel, initrds and options, all as member paths without a leading "/". readInto turns lines
 * into a Menu and reads INCLUDEs into that same Menu, while every CONFIG gets a fresh Menu from
 * parse. To find the one entry that boots, fromMenu picks labels and fromLabel follows them, each
 * calling the other, with depth and a shared Search budget to end loops. collectLinux gathers the
 * Linux labels of all menus it reaches, and reachableFiles lists the files read on the way.
 */
#include "unpack/syslinuxconf.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>

namespace syslinuxconf
{

namespace
{

// syslinux nests INCLUDE up to 16 levels; CONFIG and label chains are held
// to the same depth so that a loop between files ends.
constexpr int maxDepth = 16;

// None is a label without a line that says what it starts. Of the rest, Linux yields an entry
// itself, Config through another file and Com32 only for whichsys.c32; None and Other yield
// nothing.
enum class Kind { None, Linux, Config, Com32, Other };

// A setting given in a label, or globally for the labels that give none.
struct Setting {
    // Tells an empty setting from a missing one: a bare APPEND in a label still overrides the
    // global APPEND, so testing text for emptiness would bring the global one back.
    bool set = false;
    QString text;
    Setting &operator=(const QString &t)
    {
        set = true;
        text = t;
        return *this;
    }
};

struct Label {
    QString name;
    Kind kind = Kind::None;
    QString image; // member path of the kernel, configuration or module
    Setting append;
    Setting initrd;
    bool menuDefault = false;
    QString title; // MENU LABEL
};

// One configuration with its INCLUDEs read in, parsed in one working
// directory (only CONFIG changes it, and CONFIG starts a new parse).
struct Menu {
    QString cwd; // member folder, "" for the root
    QList<Label> labels;
    QString defaultLine;
    QString ui;
    Setting append;
    Setting initrd;
    QStringList files;
    // CONFIG lines outside any label. Only reachableFiles follows them; it pairs both lists by
    // index, so they must grow together.
    QStringList configs; // CONFIG targets, with the folder each runs in
    QStringList configCwds;
};

// A file name as syslinux resolves it: from the root when it starts with
// "/", else from the working directory. The result has no leading "/".
QString resolve(const QString &cwd, const QString &name)
{
    // The slash in front gives cleanPath an absolute path to work on: "../vmlinuz" in
    // "boot/isolinux" becomes "/boot/isolinux/../vmlinuz", then "/boot/vmlinuz", and
    // "boot/vmlinuz" is returned. The two-argument arg() fills both places at once, so a "%1"
    // inside cwd is not replaced.
    const QString joined = name.startsWith(u'/') ? name : QStringLiteral("/%1/%2").arg(cwd, name);
    QString clean = QDir::cleanPath(joined);
    while (clean.startsWith(u'/'))
        clean.remove(0, 1);
    return clean;
}

QString folderOf(const QString &member)
{
    const qsizetype slash = member.lastIndexOf(u'/');
    return slash < 0 ? QString() : member.left(slash);
}

// Text that begins with a blank gives an empty word, so callers pass trimmed text.
QString firstWord(const QString &text)
{
    static const QRegularExpression blank(QStringLiteral("\\s"));
    const qsizetype at = text.indexOf(blank);
    return at < 0 ? text : text.left(at);
}

// What KERNEL starts, judged as syslinux does by the file's extension.
Kind kindOfKernel(const QString &file)
{
    const QString lower = file.toLower();
    if (lower.endsWith(QLatin1String(".c32")))
        return Kind::Com32;
    for (const char *ext : {".com", ".cbt", ".bs", ".bss", ".bin", ".0", ".img"}) {
        if (lower.endsWith(QLatin1String(ext)))
            return Kind::Other;
    }
    // Any other name counts as a kernel, with or without an extension: "vmlinuz" and "linux.efi"
    // alike.
    return Kind::Linux;
}

// current: the index of the label that lines belong to, -1 before the
// first LABEL; an INCLUDEd file goes on in the label it was included in.
void readInto(Menu &menu, const QString &member, const ReadFile &read, int depth,
              qsizetype *current)
{
    // A file that INCLUDEs itself is read at depths 0 to 16; the call at 17 returns.
    if (depth > maxDepth)
        return;
    // A file that cannot be read adds nothing and is not listed in files; the parse goes on after
    // the INCLUDE.
    const std::optional<QString> text = read(member);
    if (!text)
        return;
    if (!menu.files.contains(member))
        menu.files << member;

    // "\r?\n" comes first so that a CRLF is one break; a lone "\r" also ends a line.
    const QStringList lines = text->split(QRegularExpression(QStringLiteral("\r?\n|\r")));
    bool inText = false;
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (inText) {
            // Skips help text up to and including its ENDTEXT line, so that words such as
            // "default" in it are not taken as keywords. The flag is local: a block left open ends
            // with its file.
            inText = line.compare(QLatin1String("endtext"), Qt::CaseInsensitive) != 0;
            continue;
        }
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QString keyword = firstWord(line).toLower();
        const QString rest = line.mid(keyword.size()).trimmed();
        // Looked up anew for each line, because appending a label, here or in an INCLUDEd file,
        // may move the list's storage and leave an older pointer dangling.
        Label *label = *current >= 0 ? &menu.labels[*current] : nullptr;

        if (keyword == QLatin1String("label")) {
            menu.labels.append(Label());
            // Keeps its case, and findLabel compares exactly.
            menu.labels.last().name = firstWord(rest);
            *current = menu.labels.size() - 1;
        } else if (keyword == QLatin1String("include")) {
            // menu and current are shared with the nested call, so a LABEL opened in the INCLUDEd
            // file also receives the lines that follow the INCLUDE here.
            readInto(menu, resolve(menu.cwd, firstWord(rest)), read, depth + 1, current);
        } else if (keyword == QLatin1String("menu")) {
            const QString sub = firstWord(rest).toLower();
            const QString arg = rest.mid(sub.size()).trimmed();
            if (sub == QLatin1String("default") && label)
                label->menuDefault = true;
            else if (sub == QLatin1String("label") && label)
                label->title = arg;
            // A submenu's own lines (its MENU LABEL among them) belong to
            // no label; nor do those after it.
            else if (sub == QLatin1String("begin") || sub == QLatin1String("end"))
                *current = -1;
            else if (sub == QLatin1String("include"))
                readInto(menu, resolve(menu.cwd, firstWord(arg)), read, depth + 1, current);
        } else if (keyword == QLatin1String("text")) {
            inText = rest.startsWith(QLatin1String("help"), Qt::CaseInsensitive);
        } else if (keyword == QLatin1String("default")) {
            // Kept whole, since it may be a kernel file with options after it (see the end of
            // fromMenu). A later DEFAULT replaces an earlier one.
            menu.defaultLine = rest;
        } else if (keyword == QLatin1String("ui")) {
            menu.ui = rest;
        } else if (keyword == QLatin1String("append")) {
            (label ? label->append : menu.append) = rest;
        } else if (keyword == QLatin1String("initrd")) {
            (label ? label->initrd : menu.initrd) = rest;
        } else if (keyword == QLatin1String("config")) {
            const QString target = resolve(menu.cwd, firstWord(rest));
            // Inside a label CONFIG is what that label starts; elsewhere, also after MENU BEGIN or
            // END, it belongs to the menu.
            if (label) {
                label->kind = Kind::Config;
                label->image = target;
            } else {
                menu.configs << target;
                menu.configCwds << menu.cwd;
            }
        } else if (label &&
                   (keyword == QLatin1String("linux") || keyword == QLatin1String("kernel") ||
                    keyword == QLatin1String("com32"))) {
            // LINUX takes any file as a kernel, whereas KERNEL goes by the extension: "x.bin" is
            // Linux after one and Other after the other. The last such line in a label wins.
            const QString file = firstWord(rest);
            label->image = resolve(menu.cwd, file);
            label->kind = keyword == QLatin1String("linux")   ? Kind::Linux
                          : keyword == QLatin1String("com32") ? Kind::Com32
                                                              : kindOfKernel(file);
        } else if (label &&
                   (keyword == QLatin1String("localboot") || keyword == QLatin1String("boot") ||
                    keyword == QLatin1String("bss") || keyword == QLatin1String("pxe") ||
                    keyword == QLatin1String("fdimage") || keyword == QLatin1String("comboot"))) {
            label->kind = Kind::Other;
        }
    }
}

Menu parse(const QString &member, const QString &cwd, const ReadFile &read)
{
    Menu menu;
    menu.cwd = cwd;
    qsizetype current = -1;
    readInto(menu, member, read, 0, &current);
    return menu;
}

// The folder a CONFIG label's APPEND names, which becomes the working
// directory; without one the working directory stays.
QString configCwd(const QString &cwd, const Label &label)
{
    // Only the label's own APPEND counts here, not the global one. The new folder affects names
    // inside the configuration; the path of the configuration itself was resolved in the old one.
    const QString dir = firstWord(label.append.text.trimmed());
    return dir.isEmpty() ? cwd : resolve(cwd, dir);
}

const Label *findLabel(const Menu &menu, const QString &name)
{
    // With duplicate names the first label wins. The pointer is good only while menu lives
    // unchanged.
    for (const Label &l : menu.labels) {
        if (l.name == name)
            return &l;
    }
    return nullptr;
}

// What one search for the boot entry shares: the files, and how many more
// configurations it may start (CONFIG labels that lead to each other would
// otherwise be tried over and over).
struct Search {
    const ReadFile &read;
    // Counted over the whole search, not per branch: depth alone would let several CONFIG labels
    // in each menu multiply at every level.
    int configsLeft = 64;
};

Entry fromMenu(const Menu &menu, Search &search, int depth);

Entry fromLabel(const Menu &menu, const Label &label, Search &search, int depth)
{
    if (depth > maxDepth)
        return {};
    if (label.kind == Kind::Linux) {
        Entry e;
        e.found = true;
        e.label = label.name;
        e.title = label.title;
        e.kernel = label.image;
        // A label's INITRD replaces the global one rather than adding to it; APPEND below works
        // the same way.
        const Setting &initrd = label.initrd.set ? label.initrd : menu.initrd;
        if (initrd.set) {
            for (const QString &f : initrd.text.split(u',', Qt::SkipEmptyParts))
                e.initrds << resolve(menu.cwd, f.trimmed());
        }
        QStringList fromAppend;
        e.options =
            optionsWithoutInitrd((label.append.set ? label.append : menu.append).text, &fromAppend);
        // INITRD files come first and initrd= files follow without repeats: INITRD "/a.img" with
        // APPEND "initrd=/a.img,/b.img quiet" gives a.img, b.img and the options "quiet".
        for (const QString &f : fromAppend) {
            const QString member = resolve(menu.cwd, f);
            if (!e.initrds.contains(member))
                e.initrds << member;
        }
        return e;
    }
    if (label.kind == Kind::Config) {
        // Taken before parsing, so the 65th configuration is refused unread.
        if (--search.configsLeft < 0)
            return {};
        // A fresh Menu: the APPEND and INITRD defaults of the current one do not carry over.
        const Menu next = parse(label.image, configCwd(menu.cwd, label), search.read);
        return fromMenu(next, search, depth + 1);
    }
    if (label.kind == Kind::Com32 &&
        label.image.endsWith(QLatin1String("whichsys.c32"), Qt::CaseInsensitive)) {
        // whichsys.c32 runs the command given after -sys- when started by
        // syslinux (the stick), e.g. "-pxe- pxe -sys- sys -iso- sys".
        const QStringList words =
            label.append.text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        // In that example "-sys-" is word 2, so the label is word 3, "sys". The greater depth ends
        // a label that names itself.
        const qsizetype at = words.indexOf(QStringLiteral("-sys-"));
        if (at >= 0 && at + 1 < words.size()) {
            if (const Label *target = findLabel(menu, words.at(at + 1)))
                return fromLabel(menu, *target, search, depth + 1);
        }
    }
    return {};
}

Entry fromMenu(const Menu &menu, Search &search, int depth)
{
    if (depth > maxDepth)
        return {};
    const QString defaultName = firstWord(menu.defaultLine);
    const Label *byDefault = defaultName.isEmpty() ? nullptr : findLabel(menu, defaultName);
    const Label *byMenu = nullptr;
    for (const Label &l : menu.labels) {
        if (l.menuDefault) {
            byMenu = &l;
            break;
        }
    }
    // A UI module's menu opens on MENU DEFAULT; the plain prompt boots DEFAULT.
    QList<const Label *> order;
    if (!menu.ui.isEmpty())
        order << byMenu << byDefault;
    else
        order << byDefault << byMenu;
    // Either pointer may be null, and a default label may lead to no kernel, for instance one with
    // LOCALBOOT; then the next is tried.
    for (const Label *l : order) {
        if (!l)
            continue;
        const Entry e = fromLabel(menu, *l, search, depth);
        if (e.found)
            return e;
    }
    // No default led to a kernel: the first Linux label is taken, and only without one are the
    // CONFIG labels followed in order.
    for (const Label &l : menu.labels) {
        if (l.kind == Kind::Linux)
            return fromLabel(menu, l, search, depth);
    }
    for (const Label &l : menu.labels) {
        if (l.kind != Kind::Config)
            continue;
        const Entry e = fromLabel(menu, l, search, depth);
        if (e.found)
            return e;
    }
    // A DEFAULT that names a kernel file rather than a label.
    if (!byDefault && !defaultName.isEmpty() && menu.ui.isEmpty() &&
        kindOfKernel(defaultName) == Kind::Linux) {
        Label bare;
        bare.kind = Kind::Linux;
        bare.image = resolve(menu.cwd, defaultName);
        // "DEFAULT vmlinuz initrd=initrd.img quiet" leaves "initrd=initrd.img quiet", which
        // fromLabel splits up. With nothing after the name, append stays unset and the global
        // APPEND applies.
        const QString options = menu.defaultLine.mid(defaultName.size()).trimmed();
        if (!options.isEmpty())
            bare.append = options;
        return fromLabel(menu, bare, search, depth);
    }
    return {};
}

void collectLinux(const Menu &menu, Search &search, int depth, QSet<QString> *started,
                  QList<Entry> *out)
{
    if (depth > maxDepth)
        return;
    for (const Label &l : menu.labels) {
        // Entries come in menu order, those of a CONFIG in the place of its label. The started
        // check stands before the countdown, so a repeated configuration costs no budget.
        if (l.kind == Kind::Linux) {
            out->append(fromLabel(menu, l, search, depth));
        } else if (l.kind == Kind::Config && !started->contains(l.image) &&
                   --search.configsLeft >= 0) {
            // Marked before going down, so that a CONFIG leading back here is not read again.
            started->insert(l.image);
            collectLinux(parse(l.image, configCwd(menu.cwd, l), search.read), search, depth + 1,
                         started, out);
        }
    }
}

} // namespace

QList<Entry> linuxEntries(const QString &startMember, const ReadFile &read)
{
    const Menu menu = parse(startMember, folderOf(startMember), read);
    Search search{read};
    QSet<QString> started{startMember};
    QList<Entry> entries;
    collectLinux(menu, search, 0, &started, &entries);
    return entries;
}

QString optionsWithoutInitrd(const QString &append, QStringList *initrds)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QStringList kept;
    for (const QString &word : append.split(blanks, Qt::SkipEmptyParts)) {
        if (word.startsWith(QLatin1String("initrd="), Qt::CaseInsensitive)) {
            // initrds may be null, in which case the initrd= words are just dropped.
            if (initrds)
                *initrds << word.mid(7).split(u',', Qt::SkipEmptyParts);
            continue;
        }
        kept << word;
    }
    // A lone "-" stands for no options, so "APPEND -" in a label cancels the global APPEND.
    if (kept == QStringList{QStringLiteral("-")})
        return {};
    return kept.join(u' ');
}

Entry bootEntry(const QString &startMember, const ReadFile &read)
{
    const Menu menu = parse(startMember, folderOf(startMember), read);
    Search search{read};
    return fromMenu(menu, search, 0);
}

QStringList reachableFiles(const QString &startMember, const ReadFile &read)
{
    QStringList files;
    QSet<QString> started;
    QList<QPair<QString, QString>> queue{{startMember, folderOf(startMember)}};
    // Breadth first, with at most 256 configurations parsed; INCLUDEd files do not count towards
    // that. A configuration is parsed once, in the working directory it was first queued with.
    while (!queue.isEmpty() && started.size() < 256) {
        const auto [member, cwd] = queue.takeFirst();
        if (started.contains(member))
            continue;
        started.insert(member);
        const Menu menu = parse(member, cwd, read);
        for (const QString &f : menu.files) {
            if (!files.contains(f))
                files << f;
        }
        for (const Label &l : menu.labels) {
            if (l.kind == Kind::Config)
                queue.append({l.image, configCwd(menu.cwd, l)});
        }
        for (qsizetype i = 0; i < menu.configs.size(); ++i)
            queue.append({menu.configs.at(i), menu.configCwds.at(i)});
    }
    return files;
}

const QStringList &startFolders()
{
    // In order of preference, each ending in "/" so that a file name can be appended; the empty
    // one is the image's root.
    static const QStringList folders{QStringLiteral("boot/isolinux/"), QStringLiteral("isolinux/"),
                                     QStringLiteral("boot/syslinux/"), QStringLiteral("syslinux/"),
                                     QString()};
    return folders;
}

QString startConfig(const QStringList &members)
{
    // Ignores case but returns the member's own spelling, such as "ISOLINUX/ISOLINUX.CFG".
    auto find = [&](const QString &path) {
        for (const QString &m : members) {
            if (m.size() == path.size() && m.compare(path, Qt::CaseInsensitive) == 0)
                return m;
        }
        return QString();
    };
    for (const QString &dir : startFolders()) {
        // The folder outranks the name: "boot/isolinux/syslinux.cfg" is chosen before
        // "isolinux/isolinux.cfg".
        for (const char *name : {"isolinux.cfg", "syslinux.cfg"}) {
            const QString m = find(dir + QLatin1String(name));
            if (!m.isEmpty())
                return m;
        }
    }
    // In other folders the name outranks the place: any isolinux.cfg goes before any syslinux.cfg.
    // The leading "/" keeps "myisolinux.cfg" from matching.
    for (const char *name : {"/isolinux.cfg", "/syslinux.cfg"}) {
        for (const QString &m : members) {
            if (m.endsWith(QLatin1String(name), Qt::CaseInsensitive))
                return m;
        }
    }
    return {};
}

} // namespace syslinuxconf
