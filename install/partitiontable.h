#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// A disk's partition table as "sfdisk --json" prints it: MBR ("dos") or GPT,
// and each partition's GPT attributes.
namespace partitiontable
{

struct Table {
    QString label;            // "dos", "gpt"; empty when the text is no table
    QMap<int, QString> attrs; // partition number -> attribute words, as sfdisk prints them
};

Table parseSfdiskJson(const QByteArray &json);

// The attribute list for "sfdisk --part-attrs" that keeps every attribute in
// existing (sfdisk's words, separated by spaces or commas) and adds
// LegacyBIOSBootable.
QString withLegacyBootable(const QString &existing);

} // namespace partitiontable
