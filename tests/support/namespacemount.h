#pragma once

// A file system mounted in a mount namespace of its own, as a container or
// another program's private namespace holds it: this process's own mount
// table does not show it. The namespace lives in a child process that the
// object ends, so the mount goes with the object, also when a test fails.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class NamespaceMount
{
public:
    // Mounts node read-only (mount(8), the kernel's driver), so the mount
    // itself writes nothing, in a new private namespace.
    explicit NamespaceMount(const QString &node);
    ~NamespaceMount();
    NamespaceMount(const NamespaceMount &) = delete;
    NamespaceMount &operator=(const NamespaceMount &) = delete;

    bool ok() const { return error.isEmpty(); }
    QString error;
    QString folder() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    QProcess holder_;
};

// Moves this process into a mount namespace of its own, its mounts private,
// so that what it mounts there no other process sees and nothing of it
// outlives the process. The kernel allows it only while the process has one
// thread: call it from a global's initializer, before main. Empty on
// success, else why not.
QString enterOwnMountNamespace();

// A file (or folder) laid over another one (a bind mount) in this process's
// namespace, taken away when the object goes: a test gives a system file of
// its own without changing the one on disk.
class OverlaidFile
{
public:
    OverlaidFile(const QString &file, const QString &over);
    ~OverlaidFile();
    OverlaidFile(const OverlaidFile &) = delete;
    OverlaidFile &operator=(const OverlaidFile &) = delete;

    bool ok() const { return error.isEmpty(); }
    QString error;

private:
    QString over_;
};
