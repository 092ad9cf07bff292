#include "masterdata/goods_queries.h"

#include "platform/db/database.h"
#include "platform/db/query.h"

void ReopenQuery(db::Query& q) {
    if (!q.Active()) return;
    q.Close();
    q.Open();
}

bool WriteQueryRow(db::Query& rows, bool append, qint64 rowId, const std::function<void(db::Query&)>& fill) {
    if (!append && !rows.Locate(QStringLiteral("id"), rowId)) return false;
    db::Transaction t(*rows.database());
    try {
        if (append)
            rows.Append();
        else
            rows.Edit();
        fill(rows);
        rows.Post();
    } catch (...) {
        rows.Cancel();
        throw;
    }
    t.commit();
    return true;
}

QString GoodsListSql(bool withDisabled, const QString& searchText) {
    QString sql =
        QStringLiteral("select a.*,b.gc_name from jxc_goods a,jxc_goodsclass b where a.gc_sn=b.gc_sn");
    if (!withDisabled) sql += QStringLiteral(" and a.g_jy=0 and a.g_sn<>'00000000'");
    if (!searchText.isEmpty()) {
        const QString like = db::SqlQuote(QLatin1Char('%') + searchText + QLatin1Char('%'));
        sql += QStringLiteral(
                   " and (a.g_sn like %1 or a.g_name like %1 or a.g_jm like %1 or a.g_sptm like %1 or "
                   "a.gg_name like %1 or a.color_name like %1) ")
                   .arg(like);
    }
    return sql + QStringLiteral(" order by a.g_sn");
}
