#pragma once

#include <QString>
#include <QStringList>

// Runs a tool to its end in the C locale; false (with the command and its
// output in *output) when it fails.
bool runTool(const QString &program, const QStringList &args, QString *output = nullptr,
             const QStringList &extraEnv = {}, int timeoutMs = 120000);
