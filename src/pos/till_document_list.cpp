/*
 * Turns a till document list definition into the single master and detail view that QueryPage
 * runs. The documents come from the caller's statement or opener, while the lines statement is
 * fixed here and follows the current document through gl_djh, so the caller's documents query must
 * supply that field.
 */
#include "pos/till_document_list.h"

#include "common/ui/data_grid.h"
#include "platform/db/query.h"

namespace {

QueryView tillDocumentView(TillDocumentListDef& def) {
    QueryView v;
    v.master.gridName = def.gridName;
    v.master.queryName = def.queryName;
    v.master.columns = def.documents;
    // The first column serves as the count field; the empty test is needed because front() on an
    // empty vector is undefined.
    v.master.countField = def.documents.empty() ? QString() : def.documents.front().field;
    v.statement = def.statement;
    v.openMaster = def.openMaster;
    v.detail.gridName = def.linesGridName;
    v.detail.queryName = def.linesQueryName;
    v.detail.columns = def.lines;
    v.detail.countField = def.lines.empty() ? QString() : def.lines.front().field;
    v.detailLabelName = def.linesLabelName;
    // The gift mark stays with the goods name.
    v.detailStatement = [](db::Query& m) {
        // ifnull matters because joining text with NULL gives NULL, which would blank the goods
        // name of lines without a gift mark. dhdj is price times discount factor: 10.00 at 0.8
        // gives 8.00. The inner join drops lines whose g_sn has no goods row.
        return QStringLiteral("select a.*,(b.g_name||ifnull(a.t_zp,'')) as g_name,a.pos_dj*a.pos_dzl as dhdj,"
                              "b.gg_name,b.color_name from jxc_posxssp a,jxc_goods b where a.g_sn=b.g_sn and "
                              "a.gl_djh=%1 order by a.id")
            .arg(db::SqlQuote(m.FieldByName(QStringLiteral("gl_djh")).AsString()));
    };
    v.detailCaption = [](db::Query& m) {
        return QStringLiteral("单据 ") + m.FieldByName(QStringLiteral("gl_djh")).AsString() +
               QStringLiteral(" 的详细信息");
    };
    v.masterDoubleClicked = def.documentDoubleClicked;
    v.noExport = !def.exportable;
    return v;
}

// One view is built, which is why the class addresses its queries and grid with index 0.
std::vector<QueryView> tillDocumentViews(TillDocumentListDef& def) {
    std::vector<QueryView> views;
    views.push_back(tillDocumentView(def));
    return views;
}

}  // namespace

TillDocumentList::TillDocumentList(TillDocumentListDef def, QWidget* parent)
    : QueryPage(def.options, tillDocumentViews(def), parent) {}

QString TillDocumentList::CurrentNumber() const {
    auto* self = const_cast<TillDocumentList*>(this);
    db::Query& q = self->MasterQuery(0);
    // An unopened query, an empty grid and a missing current record all give an empty string, so
    // no field is read without a row.
    if (!q.Active() || MasterGrid(0)->RowCount() == 0 || q.RecNo() == 0) return {};
    return q.FieldByName(QStringLiteral("gl_djh")).AsString();
}

// dhdj is no stored column; it exists through the alias in the lines statement above, and the two
// names must match.
std::vector<QueryColumn> TillSaleLineColumns() {
    return {{"g_sn", "商品编号", 100},
            {"g_name", "商品名称", 160},
            {"pos_dj", "单价", 70, QueryColumnKind::Amount},
            {"pos_dzl", "折扣", 60},
            {"dhdj", "折后单价", 70, QueryColumnKind::Amount},
            {"pos_sl", "数量", 70, QueryColumnKind::Qty},
            {"pos_zje", "金额", 80, QueryColumnKind::Amount}};
}
