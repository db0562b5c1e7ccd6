// Times start-up: from exec to the first top-level window being mapped on a
// private Xvfb server, for a bare QWidget and for Ostrakin, and prints the
// median of 7 runs of each and their ratio. Goal: at most 1.5.
//
//   bench_startup              (as root: Ostrakin will not open otherwise)
//
// Ostrakin runs through startup_ostrakin, its own entry with the settings
// store pointed at a private folder, so that no uninstall prompt appears.
// Nothing else runs on the server: the first window mapped is the program's.
// The release feeds are on, as for a user (they are read once the window is
// shown), with their cache in a private folder.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <poll.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace
{

constexpr int rounds = 7;
constexpr int timeLimitMs = 30000;

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 2);
}

// A private X server with a cookie of its own, stopped on destruction.
class Xvfb
{
public:
    bool start(const QString &authFile)
    {
        for (int display = 90; display < 190; ++display) {
            if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(display)) ||
                QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(display)))
                continue;
            const QString name = QStringLiteral(":%1").arg(display);
            QByteArray cookie;
            for (int i = 0; i < 4; ++i)
                cookie += QByteArray::number(QRandomGenerator::system()->generate(), 16)
                              .rightJustified(8, '0');
            QFile(authFile).open(QIODevice::WriteOnly | QIODevice::Append);
            if (QProcess::execute(QStringLiteral("xauth"),
                                  {QStringLiteral("-q"), QStringLiteral("-f"), authFile,
                                   QStringLiteral("add"), name, QStringLiteral("."),
                                   QString::fromLatin1(cookie)}) != 0)
                return false;
            server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            server_.setStandardOutputFile(QProcess::nullDevice());
            server_.start(QStringLiteral("Xvfb"),
                          {name, QStringLiteral("-screen"), QStringLiteral("0"),
                           QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                           QStringLiteral("tcp"), QStringLiteral("-auth"), authFile});
            if (!server_.waitForStarted(10000))
                return false;
            qputenv("XAUTHORITY", QFile::encodeName(authFile));
            QElapsedTimer waited;
            waited.start();
            while (server_.state() == QProcess::Running && waited.elapsed() < 10000) {
                xcb_connection_t *c = xcb_connect(name.toLatin1().constData(), nullptr);
                if (!xcb_connection_has_error(c)) {
                    connection_ = c;
                    display_ = name;
                    return true;
                }
                xcb_disconnect(c);
                QThread::msleep(20);
            }
            stop(); // another server took the display meanwhile: try the next
        }
        return false;
    }

    void stop()
    {
        if (connection_)
            xcb_disconnect(connection_);
        connection_ = nullptr;
        if (server_.state() != QProcess::NotRunning) {
            server_.terminate();
            if (!server_.waitForFinished(5000)) {
                server_.kill();
                server_.waitForFinished();
            }
        }
    }

    ~Xvfb() { stop(); }

    xcb_connection_t *connection() const { return connection_; }
    QString display() const { return display_; }

private:
    QProcess server_;
    xcb_connection_t *connection_ = nullptr;
    QString display_;
};

// Watches the root window for windows being mapped.
class MapWatcher
{
public:
    explicit MapWatcher(xcb_connection_t *c) : c_(c)
    {
        xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        root_ = screen->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes_checked(c, root_, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(c);
    }

    void drain()
    {
        xcb_aux_sync();
        while (xcb_generic_event_t *e = xcb_poll_for_event(c_))
            free(e);
    }

    // Waits until a top-level window is mapped; false when the time limit
    // passes or the program ends first.
    bool waitForMap(const QProcess &program, int limitMs)
    {
        QElapsedTimer waited;
        waited.start();
        pollfd pfd{xcb_get_file_descriptor(c_), POLLIN, 0};
        while (waited.elapsed() < limitMs) {
            while (xcb_generic_event_t *e = xcb_poll_for_event(c_)) {
                const bool mapped =
                    (e->response_type & 0x7f) == XCB_MAP_NOTIFY &&
                    !reinterpret_cast<xcb_map_notify_event_t *>(e)->override_redirect;
                free(e);
                if (mapped)
                    return true;
            }
            if (xcb_connection_has_error(c_) || program.state() == QProcess::NotRunning)
                return false;
            ::poll(&pfd, 1, 50);
        }
        return false;
    }

private:
    void xcb_aux_sync() { free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }

    xcb_connection_t *c_;
    xcb_window_t root_ = 0;
};

// One run: exec of the program to its first mapped window, in ms; -1 on failure.
double timeOnce(MapWatcher &watcher, const QString &program, const QProcessEnvironment &env)
{
    watcher.drain();
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer t;
    t.start();
    p.start(program, {});
    const bool mapped = watcher.waitForMap(p, timeLimitMs);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (p.state() != QProcess::NotRunning) {
        p.terminate();
        if (!p.waitForFinished(5000)) {
            p.kill();
            p.waitForFinished();
        }
    }
    if (!mapped) {
        std::fprintf(stderr, "%s showed no window:\n%s\n", qPrintable(program),
                     p.readAll().constData());
        return -1;
    }
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (::geteuid() != 0) {
        std::fprintf(stderr, "bench_startup must run as root, as Ostrakin does\n");
        return 1;
    }
    const QString dir = QCoreApplication::applicationDirPath();
    const QString bare = dir + QStringLiteral("/startup_barewindow");
    const QString ostrakin = dir + QStringLiteral("/startup_ostrakin");

    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/bench_startup.XXXXXX"));
    const QString authFile = work.filePath(QStringLiteral("Xauthority"));
    const QString settings = work.filePath(QStringLiteral("settings"));
    QDir().mkpath(settings);

    Xvfb server;
    if (!server.start(authFile)) {
        std::fprintf(stderr, "Xvfb could not be started\n");
        return 1;
    }
    MapWatcher watcher(server.connection());

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), server.display());
    env.insert(QStringLiteral("XAUTHORITY"), authFile);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("OSTRAKIN_BENCH_SETTINGS"), settings);
    env.insert(QStringLiteral("OSTRAKIN_FEED_CACHE"), work.filePath(QStringLiteral("feeds")));
    env.remove(QStringLiteral("OSTRAKIN_FEEDS"));

    // One run of each first, unmeasured, so both start from a warm cache.
    if (timeOnce(watcher, bare, env) < 0 || timeOnce(watcher, ostrakin, env) < 0)
        return 1;
    QList<double> bareTimes;
    QList<double> ostrakinTimes;
    for (int round = 0; round < rounds; ++round) {
        const bool bareFirst = round % 2 == 0;
        const double first = timeOnce(watcher, bareFirst ? bare : ostrakin, env);
        const double second = timeOnce(watcher, bareFirst ? ostrakin : bare, env);
        if (first < 0 || second < 0)
            return 1;
        bareTimes << (bareFirst ? first : second);
        ostrakinTimes << (bareFirst ? second : first);
    }

    const double b = median(bareTimes);
    const double o = median(ostrakinTimes);
    std::printf("exec to first mapped window, under Xvfb (median of %d)\n", rounds);
    std::printf("bare QWidget: %7.1f ms\n", b);
    std::printf("Ostrakin:     %7.1f ms\n", o);
    std::printf("ratio: %.2f (goal: at most 1.5)\n", o / b);
    return 0;
}
