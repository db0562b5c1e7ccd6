#include "app/listed.h"

#include "install/atomicfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>

namespace listed
{

QString path()
{
    const QString set = qEnvironmentVariable("OSTRAKIN_LISTED");
    return set.isEmpty() ? QStringLiteral("/run/ostrakin/listed.json") : set;
}

QByteArray toJson(const QList<diskidentity::Identity> &disks)
{
    QJsonArray list;
    for (const diskidentity::Identity &d : disks)
        list.append(QJsonObject{{"node", d.node},
                                {"devno", d.devno},
                                {"diskseq", d.diskseq},
                                {"serial", d.serial},
                                {"model", d.model},
                                {"bytes", QString::number(d.bytes)},
                                {"ptType", d.ptType},
                                {"ptUuid", d.ptUuid}});
    return QJsonDocument(list).toJson(QJsonDocument::Compact);
}

QList<diskidentity::Identity> fromJson(const QByteArray &json)
{
    QList<diskidentity::Identity> disks;
    for (const QJsonValue &v : QJsonDocument::fromJson(json).array()) {
        const QJsonObject o = v.toObject();
        diskidentity::Identity d;
        d.node = o.value("node").toString();
        d.devno = o.value("devno").toString();
        d.diskseq = o.value("diskseq").toString();
        d.serial = o.value("serial").toString();
        d.model = o.value("model").toString();
        d.bytes = o.value("bytes").toString().toLongLong();
        d.ptType = o.value("ptType").toString();
        d.ptUuid = o.value("ptUuid").toString();
        if (!d.node.isEmpty())
            disks << d;
    }
    return disks;
}

void save(const QList<diskidentity::Identity> &disks)
{
    const QString file = path();
    const QString dir = QFileInfo(file).absolutePath();
    if (!QDir().mkpath(dir))
        return;
    (void)atomicfile::write(file, toJson(disks), QObject::tr("Keeping the drive list"));
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
}

QString changedSinceListed(const QString &disk, const diskidentity::Identity &now)
{
    QFile f(path());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    for (const diskidentity::Identity &was : fromJson(f.readAll())) {
        if (was.node != disk)
            continue;
        diskidentity::Identity is = now;
        is.partitions.clear();
        return diskidentity::differences(was, is);
    }
    return {};
}

} // namespace listed
