/*
 * Empties the open database to one of three depths inside a single transaction, and can copy it to
 * a file beforehand. ClearData neither asks nor makes that copy, so a caller that wants one must
 * call BackupBeforeClearing first.
 */
#include "shell/data_clearing.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/schema.h"
#include "platform/sys/program_dir.h"
#include "shell/backup.h"

void ClearData(ClearDepth depth, bool keepCompany) {
    db::Transaction tx(Db());
    switch (depth) {
        case ClearDepth::Everything: {
            QVariantList company;
            if (keepCompany) {
                OpenSelect(
                    QStringLiteral("select c_name,c_jc,c_tele,c_address from jxc_company order by id"));
                db::Query& q = F_DataModule->QuerySelect;
                // The values are read before the tables are made anew, in the order of the
                // placeholders in the update below. With no company row the list stays empty and
                // the update is skipped.
                for (int i = 0; i < q.FieldCount() && !q.IsEmpty(); ++i) company << q.Fields(i).Value();
                q.Close();
            }
            CreateAllTables();
            if (!company.isEmpty())
                Db().exec(QStringLiteral("update jxc_company set c_name=?,c_jc=?,c_tele=?,c_address=?"),
                          company);
            break;
        }
        case ClearDepth::KeepGoods:
            ClearBusinessData();
            break;
        case ClearDepth::KeepPartners:
            RecreateBusinessTables();
            // The goods' totals are 0 now and the ledgers are gone: the stock per warehouse follows.
            ExecSql(QStringLiteral("update jxc_kcsp set kc_sl=0,kc_zsl=0,kc_xssl=0"));
            break;
    }
    tx.commit();
    // Read again only after the commit, so that the parameters come from the cleared tables.
    LoadSystemParams();
}

QString BackupBeforeClearing(QString* error) {
    const QString file = BackupFileName(sys::ProgramDir(), ProductWord);
    return BackupOpenDatabase(file, error) ? file : QString();
}
