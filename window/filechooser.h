#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <sys/types.h>

class QProcessEnvironment;
class QWidget;

// The one way the window asks the user for a file. Tests replace the chooser
// so that no dialog ever blocks them.
namespace filechooser
{

using Chooser =
    std::function<QString(QWidget *parent, const QString &caption, const QString &startDir)>;

// What a chooser is asked for: it offers the files of that kind first.
enum class Kind { Any, Iso, Floppy, Kernel, Initrd, BootConfig, WholeImage };

// The file-type filters offered for kind, the kind's own first and "All
// files (*)" last.
QStringList filters(Kind kind);

// The home folder of the user with uid, from the password database; empty
// when there is none.
QString homeOf(uid_t uid);

// The folder a chooser opens in. Ostrakin runs as root, relaunched for the
// user who started it: that user's home (PKEXEC_UID's, else SUDO_UID's), or
// its "Downloads" where it has one; ownHome when neither names a user with a
// home folder.
QString startFolder(const QProcessEnvironment &env, const QString &ownHome,
                    const std::function<QString(uid_t)> &home = homeOf);

// The toolkit's modal open-file dialog with the caption "Open File", opened
// in startFolder() and offering filters(kind), or the chooser set by
// setChooser(). An empty result means the dialog was cancelled.
QString openFile(QWidget *parent, Kind kind = Kind::Any);

// Replaces the dialog; an empty chooser restores it.
void setChooser(Chooser chooser);

} // namespace filechooser
