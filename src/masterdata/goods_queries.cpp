#include "masterdata/goods_queries.h"

#include "platform/db/database.h"
#include "platform/db/parted_list.h"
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

QString GoodsSearchCondition(const QStringList& fields, const QStringList& forms) {
    QStringList any;
    for (const QString& form : forms) {
        if (form.isEmpty()) continue;
        const QString like = db::SqlQuote(QLatin1Char('%') + form + QLatin1Char('%'));
        for (const QString& f : fields) any << f + QStringLiteral(" like ") + like;
    }
    return any.isEmpty() ? QString()
                         : QStringLiteral(" and (") + any.join(QStringLiteral(" or ")) + QStringLiteral(") ");
}

// The list loads only what its grid shows and what the list and its dialogs read from the
// current row: a goods row has some sixty columns, and loading them all made the list slow to open.
const QString kGoodsListColumns = QStringLiteral(
    "a.id,a.g_sn,a.g_name,a.gc_sn,a.gc_cid,a.dw_name,a.gg_name,a.g_bzq,a.g_zdkc,a.g_kc,a.g_jy,a.g_iszp,"
    "a.g_tjsp,a.g_jj,a.g_sj,a.g_lsj,a.g_sj1,a.g_sj2,a.g_sj3,a.g_sj4,a.g_sj5,a.g_tclb,a.g_tc,a.g_jm,a.g_sptm,"
    "a.g_clxs,a.g_dzll,a.g_sccs,a.g_bz,a.color_name,a.g_tcje,b.gc_name");

namespace {

// The list's conditions after its tables.
QString goodsListWhere(bool withDisabled, const QStringList& searchForms) {
    QString sql = QStringLiteral("a.gc_sn=b.gc_sn");
    if (!withDisabled) sql += QStringLiteral(" and a.g_jy=0 and a.g_sn<>'00000000'");
    return sql + GoodsSearchCondition({QStringLiteral("a.g_sn"), QStringLiteral("a.g_name"), QStringLiteral("a.g_jm"),
                                       QStringLiteral("a.g_sptm"), QStringLiteral("a.gg_name"),
                                       QStringLiteral("a.color_name")},
                                      searchForms);
}

// From the tables on, in the list's order (the id settles equal codes).
QString goodsListFrom(bool withDisabled, const QStringList& searchForms) {
    return QStringLiteral(" from jxc_goods a,jxc_goodsclass b where ") + goodsListWhere(withDisabled, searchForms) +
           QStringLiteral(" order by a.g_sn,a.id");
}

}  // namespace

QString GoodsListSql(bool withDisabled, const QStringList& searchForms) {
    return QStringLiteral("select ") + kGoodsListColumns + goodsListFrom(withDisabled, searchForms);
}

void OpenGoodsList(db::Query& q, bool withDisabled, const QStringList& searchForms) {
    // A hundred thousand goods: read in portions along the code's index, where every code was
    // read and sorted before the first rows showed. At opening the code with the stock and the
    // disabled flag (the footer's), the searched columns when a search first needs them, the
    // class code when the class filter does, the other columns as rows are shown.
    db::PartedList l;
    l.columns = kGoodsListColumns.split(QLatin1Char(','));
    l.tables = QStringLiteral(" from jxc_goods a,jxc_goodsclass b");
    l.where = goodsListWhere(withDisabled, searchForms);
    l.id = QStringLiteral("a.id");
    l.order = {{QStringLiteral("a.g_sn")}, {QStringLiteral("a.id")}};
    l.key = {QStringLiteral("g_sn"), QStringLiteral("g_kc"), QStringLiteral("g_jy")};
    l.parts = {{QStringLiteral(" from jxc_goods a where "),
                {QStringLiteral("g_name"), QStringLiteral("gg_name"), QStringLiteral("g_jm"), QStringLiteral("g_sptm"),
                 QStringLiteral("color_name")}},
               {QStringLiteral(" from jxc_goods a where "), {QStringLiteral("gc_sn")}}};
    l.rowPart = QStringLiteral(" from jxc_goods a,jxc_goodsclass b where a.gc_sn=b.gc_sn and ");
    l.portions = true;
    q.Close();
    q.SetSql(GoodsListSql(withDisabled, searchForms), l.Read());
    q.Open();
}
