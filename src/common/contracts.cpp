#include "common/contracts.h"

#include "common/data_module.h"

#include <QFile>

namespace {
const QString kRemote = QStringLiteral("远程FTP服务器");
}

void LinkContract(const QString& contract, const QString& supplier, const QString& number) {
    Db().exec(QStringLiteral("update jxc_htgl set ghs_sn=?1,gl_djh=?2 where ht_sn=?3"), {supplier, number, contract});
}

void DeleteContract(const QString& contract) {
    if (contract.isEmpty()) return;
    db::Statement files(Db(), QStringLiteral("select ht_path,ht_fujian from jxc_htgl where ht_sn=?1"));
    files.bind(1, contract);
    QStringList paths;
    while (files.step()) {
        const QString path = db::ValueToText(files.value(0));
        // The local copy is kept under its stored name, not the name the operator chose.
        const QString name = db::ValueToText(files.value(1));
        if (path != kRemote && !name.isEmpty()) paths << path + name;
    }
    Db().exec(QStringLiteral("delete from jxc_htgl where ht_sn=?1"), {contract});
    // The rows go first: a file that cannot be removed must not keep a deleted contract alive.
    for (const QString& p : paths) QFile::remove(p);
}
