#pragma once

#include <QString>

// How the numbered step labels of the progress page are marked. The marks
// are not translated; the step texts are.
namespace progresssteps
{

inline QString markCurrent(const QString &t)
{
    return QStringLiteral("<b>%1 (Current)</b>").arg(t);
}

inline QString markDone(QString t)
{
    t.remove(QStringLiteral("<b>"));
    t.replace(QStringLiteral("(Current)</b>"), QStringLiteral("(Done)"));
    return t;
}

inline QString markSkipped(const QString &t)
{
    return QStringLiteral("%1 (Done)").arg(t);
}

// The step that was under way when the install failed.
inline QString markFailed(QString t)
{
    t.replace(QStringLiteral("(Current)"), QStringLiteral("(Failed)"));
    return t;
}

inline bool isDone(const QString &t)
{
    return t.contains(QStringLiteral("(Done)"));
}
inline bool isCurrent(const QString &t)
{
    return t.contains(QStringLiteral("(Current)"));
}

} // namespace progresssteps
