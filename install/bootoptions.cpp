#include "install/bootoptions.h"

#include "engine/engine.h"

#include <QObject>

namespace bootoptions
{

namespace
{

bool isControl(QChar c)
{
    if (c == u'\t')
        return false;
    // C0, DEL and C1 controls, and the Unicode line and paragraph breaks.
    return c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
           c == QChar::ParagraphSeparator;
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

QString shown(const QString &option)
{
    QString out;
    for (const QChar c : option) {
        if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else if (isControl(c))
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

} // namespace

QString firstBadOption(const QString &text)
{
    qsizetype start = 0;
    const qsizetype n = text.size();
    while (start < n) {
        while (start < n && isBlank(text.at(start)))
            ++start;
        qsizetype end = start;
        bool bad = false;
        while (end < n && !isBlank(text.at(end))) {
            bad = bad || isControl(text.at(end));
            ++end;
        }
        if (bad)
            return shown(text.mid(start, end - start));
        start = end;
    }
    return {};
}

Outcome checkOneLine(const QString &what, const QString &value, const QString &step)
{
    const QString bad = firstBadOption(value);
    if (bad.isEmpty())
        return Outcome::success();
    return Outcome::failure(step,
                            QObject::tr("The %1 hold a line break or another control character, "
                                        "in the option \"%2\". Options must stay on one line of "
                                        "the boot menu, so Ostrakin does not use them.")
                                .arg(what, bad));
}

Outcome checkRun(const engine::Engine &w)
{
    const QString step = QObject::tr("Checking the kernel options");
    const struct {
        QString what;
        QString value;
    } values[] = {
        {QObject::tr("kernel options"), w.bootArgs},
        {QObject::tr("kernel type options"), w.kernelTypeFlag},
        {QObject::tr("initrd options"), w.initrdExtra},
        {QObject::tr("boot file names"), w.kernelFilePath + u' ' + w.initrdFilePath},
    };
    for (const auto &v : values) {
        if (Outcome o = checkOneLine(v.what, v.value, step); !o)
            return o;
    }
    return Outcome::success();
}

} // namespace bootoptions
