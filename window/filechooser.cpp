#include "window/filechooser.h"

#include <QDir>
#include <QFileDialog>

namespace filechooser
{

namespace
{
Chooser &current()
{
    static Chooser chooser;
    return chooser;
}
} // namespace

QString openFile(QWidget *parent)
{
    const QString caption = QStringLiteral("Open File");
    const QString start = QDir::homePath();
    if (current())
        return current()(parent, caption, start);
    return QFileDialog::getOpenFileName(parent, caption, start);
}

QString openFile(QWidget *parent, const QStringList &filters)
{
    const QString caption = QStringLiteral("Open File");
    const QString start = QDir::homePath();
    if (current())
        return current()(parent, caption, start);
    return QFileDialog::getOpenFileName(parent, caption, start, filters.join(QStringLiteral(";;")));
}

void setChooser(Chooser chooser)
{
    current() = std::move(chooser);
}

} // namespace filechooser
