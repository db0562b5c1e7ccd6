#pragma once

#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace systest
{

// An Xvfb server on a display number it picks itself, for the life of the
// object; DISPLAY and the Qt platform point at it. Made before the
// application object.
class XServer
{
public:
    // screen: Xvfb's WxHxDepth; extra: further arguments (such as "-dpi", "192").
    explicit XServer(const QString &screen = QStringLiteral("1024x768x24"),
                     const QStringList &extra = {});
    ~XServer();
    XServer(const XServer &) = delete;
    XServer &operator=(const XServer &) = delete;

    QString error() const { return error_; }

private:
    QProcess server_;
    QString error_;
};

// Runs test's slots on an Xvfb server of its own (screen as above), with
// an application object made after the server: a test program's main().
int runOnXServer(int argc, char *argv[], QObject &test,
                 const QString &screen = QStringLiteral("1024x768x24"));

} // namespace systest
