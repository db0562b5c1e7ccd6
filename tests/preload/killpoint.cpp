// Loaded into a program under test with LD_PRELOAD: kills the process with
// SIGKILL at one chosen point of its file writes, as a power cut would stop
// it there. OZK_KILL_AT chooses the point:
//   after-temp:NAME       once mkstemp has made the file of template NAME.XXXXXX
//   after-rename:NAME     once a rename onto a file named NAME has been done
//   before-rename:NAME:N  just before the N-th rename onto a file named NAME
// NAME is a file name without its folder. Every call is passed on unchanged.
// With OZK_KILL_TRACE set, each rename is told on standard error.

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace
{

struct Point {
    std::string kind;
    std::string name;
    int count = 1;
};

Point point()
{
    Point p;
    const char *asked = ::getenv("OZK_KILL_AT");
    if (!asked)
        return p;
    const std::string s(asked);
    const auto a = s.find(':');
    if (a == std::string::npos)
        return p;
    p.kind = s.substr(0, a);
    std::string rest = s.substr(a + 1);
    if (p.kind == "before-rename") {
        const auto b = rest.rfind(':');
        if (b != std::string::npos) {
            p.count = std::atoi(rest.c_str() + b + 1);
            rest.resize(b);
        }
    }
    p.name = rest;
    return p;
}

const Point &chosen()
{
    static const Point p = point();
    return p;
}

std::string baseName(const char *path)
{
    const char *slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

[[noreturn]] void die()
{
    ::kill(::getpid(), SIGKILL);
    for (;;)
        ::pause();
}

int renamesSeen = 0;

void beforeRename(const char *to)
{
    if (::getenv("OZK_KILL_TRACE"))
        ::fprintf(stderr, "killpoint: rename to %s\n", to);
    if (chosen().kind == "before-rename" && baseName(to) == chosen().name &&
        ++renamesSeen == chosen().count)
        die();
}

int afterRename(int rc, const char *to)
{
    if (rc == 0 && chosen().kind == "after-rename" && baseName(to) == chosen().name)
        die();
    return rc;
}

int afterTemp(int fd, const std::string &templateName)
{
    if (fd >= 0 && chosen().kind == "after-temp" && templateName == chosen().name + ".XXXXXX")
        die();
    return fd;
}

template <typename F> F real(const char *name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" {

int rename(const char *from, const char *to)
{
    static auto next = real<int (*)(const char *, const char *)>("rename");
    beforeRename(to);
    return afterRename(next(from, to), to);
}

int renameat(int fromDir, const char *from, int toDir, const char *to)
{
    static auto next = real<int (*)(int, const char *, int, const char *)>("renameat");
    beforeRename(to);
    return afterRename(next(fromDir, from, toDir, to), to);
}

int renameat2(int fromDir, const char *from, int toDir, const char *to, unsigned flags)
{
    static auto next = real<int (*)(int, const char *, int, const char *, unsigned)>("renameat2");
    beforeRename(to);
    return afterRename(next(fromDir, from, toDir, to, flags), to);
}

int mkstemp(char *tmpl)
{
    static auto next = real<int (*)(char *)>("mkstemp");
    const std::string name = baseName(tmpl);
    return afterTemp(next(tmpl), name);
}

int mkstemp64(char *tmpl)
{
    static auto next = real<int (*)(char *)>("mkstemp64");
    const std::string name = baseName(tmpl);
    return afterTemp(next(tmpl), name);
}

int mkostemp(char *tmpl, int flags)
{
    static auto next = real<int (*)(char *, int)>("mkostemp");
    const std::string name = baseName(tmpl);
    return afterTemp(next(tmpl, flags), name);
}
}
