/*
 * Starts a private Xvfb and points this process at it, so that a test's windows need no real
 * screen. The constructor either exports the display or leaves a text in error_. A caller reads
 * error() before it makes a QApplication, because Qt picks its platform and connects to the
 * display at that moment; runOnXServer keeps this order.
 */
#include "support/xserver.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QStandardPaths>
#include <QtTest>

#include <cstdio>

namespace systest
{

XServer::XServer(const QString &screen, const QStringList &extra)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
        error_ = QStringLiteral("Xvfb is missing (package xvfb)");
        return;
    }
    // -displayfd 1: the number of the display it opened, on standard output.
    server_.start(xvfb, QStringList{QStringLiteral("-displayfd"), QStringLiteral("1"),
                                    QStringLiteral("-screen"), QStringLiteral("0"), screen,
                                    QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                    QStringLiteral("-noreset")} +
                            extra);
    QByteArray number;
    QDeadlineTimer limit(20000);
    // The number may arrive in pieces, so it counts only once its newline is there. A server that
    // exits or never starts ends the wait before the 20 seconds are up.
    while (!number.contains('\n') && !limit.hasExpired() &&
           server_.state() != QProcess::NotRunning) {
        server_.waitForReadyRead(200);
        number += server_.readAllStandardOutput();
    }
    if (!number.contains('\n')) {
        error_ = QStringLiteral("Xvfb did not open a display: ") +
                 QString::fromLocal8Bit(server_.readAllStandardError());
        return;
    }
    // trimmed() drops the newline: "99\n" gives DISPLAY ":99".
    qputenv("DISPLAY", ':' + number.trimmed());
    qputenv("QT_QPA_PLATFORM", "xcb");
}

XServer::~XServer()
{
    if (server_.state() == QProcess::NotRunning)
        return;
    // Asks first and kills only after five seconds without an exit.
    server_.terminate();
    if (!server_.waitForFinished(5000)) {
        server_.kill();
        server_.waitForFinished(5000);
    }
}

int runOnXServer(int argc, char *argv[], QObject &test, const QString &screen)
{
    XServer server(screen);
    if (!server.error().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(server.error()));
        return 1;
    }
    // Declared after server and so destroyed before it, while the display still exists.
    QApplication app(argc, argv);
    return QTest::qExec(&test, argc, argv);
}

} // namespace systest
