#pragma once

// Writing and reading the small files tests serve, plant and check.

#include <QByteArray>
#include <QString>

namespace testfiles
{

// Writes data to path, making its folders; the running test fails when it
// cannot.
void write(const QString &path, const QByteArray &data);

// The file's bytes (at most max when given); empty when it cannot be read.
QByteArray read(const QString &path, qint64 max = -1);

} // namespace testfiles
