#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// The one way the window asks the user for a file. Tests replace the chooser
// so that no dialog ever blocks them.
namespace filechooser
{

using Chooser =
    std::function<QString(QWidget *parent, const QString &caption, const QString &startDir)>;

// The toolkit's modal open-file dialog with the caption "Open File", the
// user's home folder as start and no filter, or the chooser set by
// setChooser(). An empty result means the dialog was cancelled.
QString openFile(QWidget *parent);
// The same, offering the file-type filters given ("Disk images (*.iso *.img)").
QString openFile(QWidget *parent, const QStringList &filters);

// Replaces the dialog; an empty chooser restores it.
void setChooser(Chooser chooser);

} // namespace filechooser
