/*
 * Lists documents of ten kinds in one grid and shows the lines of the selected one below it.
 * kDocParts describes each kind's table and columns, documentSource turns an entry and the filter
 * into a query source, and DocumentQueryList unites the sources. TF_Djcx hands these builders to a
 * StatPage, and FormActivate or a search makes the page load. The selected row's number alone
 * links the two levels: DocumentLinesStatement finds the line table from its first two letters,
 * and btnViewClick opens the document by it.
 */
#include "statistics/document_query_form.h"

#include "common/data_module.h"
#include "common/ui/data_grid.h"
#include "common/ui/form_base.h"
#include "documents/doc_print.h"
#include "platform/db/parted_list.h"
#include "statistics/stat_columns.h"
#include "statistics/stat_page.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <iterator>

TF_Djcx* F_Djcx = nullptr;

using namespace statcol;

namespace {

// number, date, note, warehouse and status are bare column names, to which documentSource adds the
// alias a. due, paid, partnerName and number2 go into the select as they stand, so they hold a
// full expression: a column with its alias, or a constant for kinds that have none.
struct DocPart {
    const char* kind;
    int sort;
    const char* table;
    const char* number;
    const char* date;
    const char* due;
    const char* paid;
    const char* note;
    const char* partnerJoin;  // "" for kinds without a partner
    const char* partnerName;
    const char* number2;
    const char* warehouse;  // the header's warehouse column
    const char* status;     // "" for none
    bool handler;
};

// The order matters: the first kOwnSources entries become sources of their own, and the place of
// each later one goes into its row id. sort sets the order of the kinds in the list; its numbers
// may have gaps.
const DocPart kDocParts[] = {
    {"采购进货单", 1, "jxc_jhd", "j_sn", "j_jhrq", "a.j_yfje", "a.j_sfje", "j_note", "jxc_ghsxx b on a.ghs_sn=b.ghs_sn",
     "b.ghs_name", "a.j_sn2", "ck_sn", "j_status", true},
    {"采购退货单", 2, "jxc_thd", "gl_djh", "th_thrq", "a.th_yfje", "a.th_sfje", "th_note",
     "jxc_ghsxx b on a.ghs_sn=b.ghs_sn", "b.ghs_name", "''", "ck_sn", "th_status", true},
    {"商品销售单", 4, "jxc_lsxsd", "gl_djh", "ls_xsrq", "a.ls_yfje", "a.ls_sfje", "ls_note",
     "jxc_khxx b on a.kh_sn=b.kh_sn", "b.kh_name", "a.gl_djh2", "ck_sn", "ls_status", true},
    {"顾客退货单", 5, "jxc_xsthd", "gl_djh", "th_xsrq", "a.th_yfje", "a.th_sfje", "th_note",
     "jxc_khxx b on a.kh_sn=b.kh_sn", "b.kh_name", "''", "ck_sn", "th_status", true},
    {"库存调拨单", 7, "jxc_kcdbd", "gl_djh", "db_dbrq", "0", "0", "db_note", "", "'---------'", "'------'", "ck_out",
     "db_status", true},
    {"商品报损单", 8, "jxc_bsd", "gl_djh", "bs_bsrq", "0", "0", "bs_note", "", "'---------'", "'------'", "ck_sn",
     "bs_status", true},
    {"商品报溢单", 9, "jxc_byd", "gl_djh", "by_byrq", "0", "0", "by_note", "", "'---------'", "'------'", "ck_sn",
     "by_status", true},
    {"商品拆分单", 10, "jxc_cfd", "gl_djh", "cf_cfrq", "0", "0", "cf_note", "", "'---------'", "'------'", "ck_sn",
     "cf_status", true},
    {"商品捆绑单", 11, "jxc_kbd", "gl_djh", "kb_kbrq", "0", "0", "kb_note", "", "'---------'", "'------'", "ck_sn",
     "kb_status", true},
    {"赠品兑换单", 12, "jxc_dhd", "gl_djh", "dh_dhrq", "0", "0", "dh_note", "", "'---------'", "'------'", "ck_sn", "",
     false},
};

}  // namespace

namespace {

// One kind's documents of the period as a source of the list.
db::UnitedList::Source documentSource(const DocPart& p, const StatFilter& f) {
    const QString num = QStringLiteral("a.") + QLatin1String(p.number);
    const QString date = QStringLiteral("a.") + QLatin1String(p.date);
    db::UnitedList::Source s;
    s.tables = QStringLiteral(" from %1 a").arg(QLatin1String(p.table));
    // These are inner joins, so a document whose partner, handler or warehouse is not on record
    // does not appear.
    if (*p.partnerJoin) s.tables += QStringLiteral(" join ") + QLatin1String(p.partnerJoin);
    if (p.handler) s.tables += QStringLiteral(" join jxc_user c on a.u_sn=c.u_sn");
    s.tables += QStringLiteral(" join jxc_ckxx d on a.%1=d.ck_sn").arg(QLatin1String(p.warehouse));
    // Gives the conditions below something to follow, since they are added with a leading " and ".
    s.where = QStringLiteral("1=1");
    if (*p.status) s.where += QStringLiteral(" and a.%1=1").arg(QLatin1String(p.status));
    s.where += f.period(date) + f.binding(QStringLiteral("d"));
    if (!f.base.key.isEmpty()) {
        QStringList keys = {num, QStringLiteral("a.") + QLatin1String(p.note)};
        // Only these two kinds have a second number in a column; for the others number2 is a
        // constant and there is nothing to search.
        if (p.sort == 1) keys << QStringLiteral("a.j_sn2");
        if (p.sort == 4) keys << QStringLiteral("a.gl_djh2");
        s.where += f.keyAny(keys);
    }
    s.id = QStringLiteral("a.id");
    // Same names and order for each kind, since the kinds are united by place and the outer order
    // refers to the names.
    s.columns = {num + QStringLiteral(" as djh"),
                 date + QStringLiteral(" as rq"),
                 QLatin1String(p.due) + QStringLiteral(" as yfje"),
                 QLatin1String(p.paid) + QStringLiteral(" as sfje"),
                 QStringLiteral("'%1' as zflx").arg(QString::fromUtf8(p.kind)),
                 QStringLiteral("a.%1 as dnote").arg(QLatin1String(p.note)),
                 QStringLiteral("a.a_name"),
                 QLatin1String(p.partnerName) + QStringLiteral(" as ghskh"),
                 p.handler ? QStringLiteral("c.u_name as u_name") : QStringLiteral("'' as u_name"),
                 QStringLiteral("d.ck_name"),
                 QLatin1String(p.number2) + QStringLiteral(" as djh2"),
                 QStringLiteral("%1 as dsort").arg(p.sort)};
    return s;
}

// The purchases and sales, each kind a source of its own: years of documents.
constexpr size_t kOwnSources = 4;

}  // namespace

db::UnitedList DocumentQueryList(const StatFilter& f) {
    db::UnitedList l;
    for (size_t i = 0; i < kOwnSources; ++i) l.sources.push_back(documentSource(kDocParts[i], f));
    // The stock documents, a shop's few, one source: a list reads in at most eight parts. Each
    // row by its id and its kind's place.
    QStringList stock;
    for (size_t i = kOwnSources; i < std::size(kDocParts); ++i) {
        const db::UnitedList::Source s = documentSource(kDocParts[i], f);
        // The ids come from separate tables, so the id alone could repeat in the union. id*16+i
        // keeps them apart while i stays below 16: id 25 of kind 5 gives 405, id 26 of kind 4
        // gives 420.
        stock << QStringLiteral("select ") + s.columns.join(QLatin1Char(',')) +
                     QStringLiteral(",a.id*16+%1 as uid").arg(i) + s.tables + QStringLiteral(" where ") + s.where;
    }
    db::UnitedList::Source others;
    others.tables = QStringLiteral(" from (") + stock.join(QStringLiteral(" union all ")) + QStringLiteral(") a");
    others.where = QStringLiteral("1=1");
    others.id = QStringLiteral("a.uid");
    // The inner selects have already named the columns, so here just the names are taken from the
    // first source and prefixed.
    for (const QString& c : l.sources.front().columns)
        others.columns << QStringLiteral("a.") + db::PartedList::NameOf(c);
    l.sources.push_back(std::move(others));
    l.outer = QStringLiteral(" where 1=1 order by dsort,rq,djh");
    // The order and the footer's sums.
    l.key = {QStringLiteral("djh"), QStringLiteral("rq"), QStringLiteral("dsort"), QStringLiteral("yfje"),
             QStringLiteral("sfje")};
    // Each row is one header of one kind.
    l.distinct = false;
    // Years of documents: each kind read along its index of date and number, the kinds one
    // after another, so that the first rows show before the rest is read.
    l.portions = true;
    return l;
}

QString DocumentQueryStatement(const StatFilter& f) {
    return DocumentQueryList(f).Sql();
}

QString DocumentLinesStatement(const QString& number) {
    // qty and key are columns of the line table named beside them. lineUnit says that the unit is
    // kept on the line; otherwise it comes from the goods record.
    static const struct {
        const char* prefix;
        const char* qty;
        const char* table;
        const char* key;
        bool lineUnit;
    } lines[] = {{"CJ", "jh_sl", "jxc_jhsp", "j_sn", true},    {"CT", "th_sl", "jxc_thsp", "gl_djh", true},
                 {"XS", "ls_sl", "jxc_lsxssp", "gl_djh", true}, {"XT", "th_sl", "jxc_xsthsp", "gl_djh", true},
                 {"DB", "db_sl", "jxc_dbsp", "gl_djh", true},   {"BS", "bs_sl", "jxc_bssp", "gl_djh", false},
                 {"BY", "by_sl", "jxc_bysp", "gl_djh", false},  {"CF", "cf_sl", "jxc_cfsp", "gl_djh", false},
                 {"KB", "kb_sl", "jxc_kbsp", "gl_djh", false},  {"DH", "dh_sl", "jxc_dhzp", "gl_djh", false}};
    // The kind is read from the number itself: "xs0001" gives XS and so jxc_lsxssp with the key
    // gl_djh. The query compares the number as it was passed, not in capitals.
    const QString prefix = number.left(2).toUpper();
    for (const auto& l : lines) {
        if (prefix != QLatin1String(l.prefix)) continue;
        // The join leaves out a line whose goods record is missing, and a.id fixes the order of
        // the rest.
        return QStringLiteral(
                   "select a.%1 as sl,b.g_sn,b.g_name,%2.dw_name,b.gg_name,b.color_name from %3 a,jxc_goods b "
                   "where a.g_sn=b.g_sn and a.%4=%5 order by a.id")
            .arg(QLatin1String(l.qty), l.lineUnit ? QStringLiteral("a") : QStringLiteral("b"),
                 QLatin1String(l.table), QLatin1String(l.key), SqlQuote(number));
    }
    // An unknown prefix, or a number shorter than two characters, gives an empty text; the caller
    // has to test for it before running a query.
    return {};
}

TF_Djcx::TF_Djcx() : FormBase(QStringLiteral("TF_Djcx"), QStringLiteral("单据查询")) {
    auto* lay = new QVBoxLayout(this);
    auto* note = new QLabel(QStringLiteral("单据查询可以查询系统中的所有有关库存操作的单据，包括：\n"
                                           "采购进货单、采购退货单、销售单、销售退货单、库存调拨单、库存报损单、库存报溢单等。"),
                            this);
    lay->addWidget(note);
    StatPageOptions o;
    o.query.keyCaption = QStringLiteral("输入单据号、原始单号或备注信息进行查询：");
    std::vector<StatView> v(1);
    v[0].name = QStringLiteral("rbDj");
    v[0].caption = QStringLiteral("单据");
    v[0].master = {QStringLiteral("Q_Djcx1"),
                   QStringLiteral("Q_Djcx1"),
                   {text("djh", "单据号", 120), text("rq", "开单日期", 90), text("zflx", "单据类型", 80),
                    text("ghskh", "供货商/客户", 120), text("ck_name", "仓库名称"), amount("yfje", "应付金额", 0, false),
                    amount("sfje", "实付金额", 0, false), text("u_name", "经办人"), text("djh2", "原始单号", 100),
                    text("dnote", "备注", 140)},
                   QStringLiteral("rq"),
                   QString()};
    v[0].statement = [](const StatFilter& f) { return DocumentQueryStatement(f); };
    // Both this and the statement come from DocumentQueryList, so a change to the list reaches the
    // two together.
    v[0].parts = [](const StatFilter& f) { return DocumentQueryList(f).Read(); };
    v[0].detail = {QStringLiteral("Q_Djcx2"),
                   QStringLiteral("Q_Djcx2"),
                   {text("g_sn", "商品编号"), text("g_name", "商品名称", 140), text("dw_name", "单位", 50),
                    text("gg_name", "规格型号"), text("color_name", "颜色", 60), qty("sl", "数量")},
                   QStringLiteral("g_sn")};
    v[0].detailLabelName = QStringLiteral("lblLines");
    v[0].detailCaption = [](db::Query& m) {
        return QStringLiteral("单据") + m.FieldByName(QStringLiteral("djh")).AsString() + QStringLiteral("的详细内容：");
    };
    v[0].detailStatement = [](db::Query& m, const StatFilter&) {
        const QString sql = DocumentLinesStatement(m.FieldByName(QStringLiteral("djh")).AsString());
        // Without a line table the grid still gets its six columns, and where 1=0 keeps it empty.
        return sql.isEmpty() ? QStringLiteral("select '' as g_sn,'' as g_name,'' as dw_name,'' as gg_name,"
                                              "'' as color_name,0 as sl where 1=0")
                             : sql;
    };
    v[0].doubleClicked = [this] { btnViewClick(); };
    // v is moved into the page, so the view has to be complete by now and must not be used
    // afterwards.
    page_ = new StatPage(o, std::move(v), this);
    btnView = page_->AddCommand(QStringLiteral("btnView"), QStringLiteral("查看单据"), [this] { btnViewClick(); });
    btnExit = page_->AddCommand(QStringLiteral("btnExit"), QStringLiteral("退出"), [this] { reject(); });
    lay->addWidget(page_, 1);
    // The lines keep 245 pixels in a window up to 650 high, half the rest in a taller one.
    page_->SetDetailHeightRule({.upTo650 = 245, .reserve = 260});
    // The key goes into every kind's LIKE: no quotes or wildcards typed.
    SetNameFieldFilter(page_->KeyEdit());
    resize(980, 620);
}

void TF_Djcx::FormActivate() {
    // Reset comes before Search so that the first list is read with the filter as reset.
    page_->Reset();
    // The caption under the numbers, the count under the dates.
    page_->MasterGrid(0)->SetFooterText(QStringLiteral("djh"), QStringLiteral("单据合计："));
    page_->Search();
}

void TF_Djcx::FormClose() {
    page_->CloseQueries();
}

void TF_Djcx::btnSearch3Click() {
    page_->Search();
}

void TF_Djcx::btnViewClick() {
    DataGrid* g = page_->MasterGrid(0);
    // Without a current row, as in an empty list, there is no number to open.
    if (g->CurrentRow() < 0) return;
    PreviewDocument(g->CurrentText(QStringLiteral("djh")), this);
}

void TF_Djcx::KeyF2() {
    btnSearch3Click();
}
