#pragma once

// What "ostrakin list" showed, kept for the commands that follow it: each
// disk's identity, so that install and write refuse a disk put under the
// same node since.

#include "system/diskidentity.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace listed
{

// Where the record is: $OSTRAKIN_LISTED, else /run/ostrakin/listed.json.
QString path();

// The disks as JSON, and back; partitions are not kept.
QByteArray toJson(const QList<diskidentity::Identity> &disks);
QList<diskidentity::Identity> fromJson(const QByteArray &json);

// Replaces the record (a root-only file).
void save(const QList<diskidentity::Identity> &disks);

// Why disk (a whole disk) is not the one listed under its node; empty when
// it is, or when no listing named it.
QString changedSinceListed(const QString &disk, const diskidentity::Identity &now);

} // namespace listed
