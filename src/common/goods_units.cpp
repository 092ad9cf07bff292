/*
 * Looks up a goods item's unit names, conversion factor and barcode on the main connection,
 * quoting codes and unit names into the SQL. ParamFzdw decides whether names and barcodes consult
 * the auxiliary tables; the factor is looked up regardless.
 */
#include "common/goods_units.h"

#include "common/data_module.h"
#include "common/login_state.h"

QStringList GoodsUnitNames(const QString& goodsCode) {
    const QString code = SqlQuote(goodsCode);
    QString sql = QStringLiteral("select dw_name,1 as dsort from jxc_goods where g_sn=%1").arg(code);
    if (StrIsTrue(ParamFzdw))
        sql += QStringLiteral(" union select dw_name,2 as dsort from jxc_goodsdw where g_sn=%1").arg(code);
    // Shared by the whole program: a result that a caller still has open in QueryTmp is lost here.
    db::Query& q = F_DataModule->QueryTmp;
    // The main unit first, then the others by name: the same order on both engines.
    OpenQuery(q, QStringLiteral("select * from (%1) DERIVEDTBL order by dsort, dw_name").arg(sql));
    QStringList names;
    for (int r = 0; r < q.RecordCount(); ++r) names << q.CellText(r, 0);
    q.Close();
    return names;
}

double GetUnitFactor(const QString& goodsCode, const QString& unit) {
    const QString f =
        GetSqlValue(QStringLiteral("select g_zhxs from jxc_goodsdw where g_sn=%1 and dw_name=%2")
                        .arg(SqlQuote(goodsCode), SqlQuote(unit)));
    // A missing row and an empty factor both give 1, so multiplying by the result leaves a
    // quantity as it is.
    return f.isEmpty() ? 1.0 : f.toDouble();
}

QString GetUnitBarcode(const QString& goodsCode, const QString& unit) {
    const QString code = SqlQuote(goodsCode);
    const QString own = QStringLiteral("select g_sptm from jxc_goods where g_sn=%1").arg(code);
    if (!StrIsTrue(ParamFzdw)) return GetSqlValue(own);
    QString tm = GetSqlValue(QStringLiteral("select g_sptm from jxc_goodsdw where g_sn=%1 and dw_name=%2")
                                 .arg(code, SqlQuote(unit)));
    if (tm.isEmpty()) tm = GetSqlValue(own);
    // Last resort: of several extra barcodes, the one with the lowest id.
    if (tm.isEmpty())
        tm =
            GetSqlValue(QStringLiteral("select g_sptm from jxc_goodstm where g_sn=%1 order by id").arg(code));
    return tm;
}
