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
