/*
 * Keeps the label queue and turns it into single labels. The numbers from 1 to the largest tm_sl
 * are joined to the queue rows, so rows of 2 and 3 labels give 2+3=5 lines; a queue row whose code
 * matches no goods gives none.
 */
#include "common/label_queue.h"

#include "common/data_module.h"

namespace {

// One row per label: a queue row of n labels joined with the numbers 1..n.
const QString kLabels = QStringLiteral(
    "with recursive n(i) as (select 1 union all select i+1 from n where i<(select max(tm_sl) from jxc_tm)) "
    "select b.g_sptm as tm_code,b.g_sn,b.g_name,b.dw_name,b.gg_name,b.color_name,b.g_sj,b.g_lsj "
    "from jxc_tm a join jxc_goods b on a.g_sn=b.g_sn join n on n.i<=a.tm_sl order by a.id,n.i");

}  // namespace

bool IsLabelQueued(const QString& goodsCode) {
    return Db().scalar(QStringLiteral("select 1 from jxc_tm where g_sn=? limit 1"), {goodsCode}).isValid();
}

void AddLabels(const QString& goodsCode, double count) {
    db::Transaction tx(Db());
    if (IsLabelQueued(goodsCode))
        Db().exec(QStringLiteral("update jxc_tm set tm_sl=tm_sl+? where g_sn=?"), {count, goodsCode});
    else
        Db().exec(QStringLiteral("insert into jxc_tm (g_sn,tm_sl) values (?,?)"), {goodsCode, count});
    tx.commit();
}

void QueueOneLabel(const QString& goodsCode) {
    if (!IsLabelQueued(goodsCode)) AddLabels(goodsCode, 1);
}

// The delete and the refill commit together, so a failed refill does not leave jxc_txm empty. The
// returned statement is not run here: it reads the queue as it stands when opened.
QString ExpandLabelQueue() {
    db::Transaction tx(Db());
    Db().exec(QStringLiteral("delete from jxc_txm"));
    Db().exec(QStringLiteral("insert into jxc_txm (tm_code) select tm_code from (") + kLabels + QStringLiteral(")"));
    tx.commit();
    return kLabels;
}
