#include "common/import_sheet.h"

#include "common/data_module.h"

const QString kNotExcelMessage = QStringLiteral("您没有安装Excel或导入文件不是Excel，不能进行导入操作！");
const QString kNoDataMessage = QStringLiteral("模板中没有数据，不能进行导入操作！");

bool ReadImportSheet(const QString& path, bool withRows, ImportSheet* sheet) {
    TF_DataModule* dm = F_DataModule;
    SetExcelConnection(path);
    try {
        dm->XLSConn.ensureOpen();
        // The sheets are the connection's tables, in workbook order.
        const QString first = dm->XLSConn
                                  .scalar(QStringLiteral("select name from sqlite_master where type='table' "
                                                         "order by rowid limit 1"))
                                  .toString();
        if (first.isEmpty()) {
            CloseExcelConnection();
            return false;
        }
        db::Query& q = dm->Q_Excel;
        OpenQuery(q, QStringLiteral("select * from [") + first + QStringLiteral("]") +
                         (withRows ? QString() : QStringLiteral(" where 1>2")));
        sheet->path = path;
        sheet->table = first;
        sheet->columns.clear();
        for (int c = 0; c < q.FieldCount(); ++c) sheet->columns << q.FieldName(c);
        sheet->rows = q.Rows();
    } catch (const db::DbError&) {
        CloseExcelConnection();
        return false;
    }
    CloseExcelConnection();
    return true;
}
