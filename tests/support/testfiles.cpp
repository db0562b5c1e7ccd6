#include "support/testfiles.h"

#include "support/unpackimages.h"

#include <QFile>
#include <QtTest>

namespace testfiles
{

void write(const QString &path, const QByteArray &data)
{
    QVERIFY2(unpacktest::writeFile(path, data), qPrintable(path));
}

QByteArray read(const QString &path, qint64 max)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return max < 0 ? f.readAll() : f.read(max);
}

} // namespace testfiles
