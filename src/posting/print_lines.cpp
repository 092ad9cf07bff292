/*
 * Builds the line data that document prints show and hands it to a report through the shared query
 * Q_GoodsPrin. OpenPrintDetail picks the select for a kind prefix and writes the operator log,
 * OpenPrintLines runs that select and binds the query, and ClosePrintLines releases it once the
 * print is over. Till receipts go their own way: PreparePosReceipt loads a fixed template, reads
 * header and member, and fills the same query. Because both routes share one query, opening the
 * lines of a second document replaces those of the first.
 */
#include "posting/print_lines.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/rights_log.h"
#include "common/text_format.h"
#include "platform/report/report.h"
#include "posting/doc_kinds.h"

#include <stdexcept>

namespace {

// One printable kind. The goods are joined with an inner join, so a line whose g_sn has no row in
// jxc_goods does not appear on the print.
struct LineStatement {
    const char* prefix;
    const char* sql;  // %1 is the quoted number
    // When true, printOrder's text is appended, so the statement must end without an order by and
    // must call the line table a and the goods b. DB names them the other way round and therefore
    // carries its own order.
    bool ordered;     // ParamDysx chooses the order
};

// clang-format off
const LineStatement kLines[] = {
    {"XS", "select a.*,(b.g_name||ifnull(a.t_zp,'')) as g_name,b.gg_name,b.color_name,a.ls_taxdj*a.ls_dzl as sj,"
           "b.g_bzq,b.g_sccs,b.g_bz from jxc_lsxssp a,jxc_goods b "
           "where a.ls_dzl>0 and a.g_sn=b.g_sn and a.gl_djh=%1 ", true},
    {"XT", "select a.*,b.g_name,b.gg_name,b.color_name,b.g_bzq,b.g_sccs,b.g_bz from jxc_xsthsp a,jxc_goods b "
           "where a.g_sn=b.g_sn and a.gl_djh=%1 order by a.id", false},
    {"CJ", "select a.*,b.g_name,b.gg_name,b.color_name,b.g_bzq,b.g_sccs,b.g_bz from jxc_jhsp a,jxc_goods b "
           "where a.g_sn=b.g_sn and a.g_sn<>'' and a.j_sn=%1 ", true},
    {"CT", "select a.*,b.g_name,b.gg_name,b.color_name,b.g_bzq,b.g_sccs,b.g_bz from jxc_thsp a,jxc_goods b "
           "where a.g_sn=b.g_sn and a.gl_djh=%1 order by a.id", false},
    {"CD", "select a.*,b.g_name,b.gg_name,b.color_name,b.g_bz,b.g_sccs from jxc_cgsp a,jxc_goods b "
           "where a.g_sn=b.g_sn and a.g_sn<>'' and a.gl_djh=%1 ", true},
    {"XD", "select a.*,b.g_name,b.gg_name,b.color_name,a.ls_taxdj*a.ls_dzl as sj,b.g_bz,b.g_sccs "
           "from jxc_xssp a,jxc_goods b where a.ls_dzl>0 and a.g_sn=b.g_sn and a.gl_djh=%1 ", true},
    {"DB", "select b.*,a.g_name,a.gg_name,a.color_name,a.g_bzq,a.g_sccs from jxc_goods a,jxc_dbsp b "
           "where a.g_sn=b.g_sn and b.gl_djh=%1 order by b.id", false},
    {"BS", "select a.bs_sl as sl,a.bs_dj as dj,a.bs_zje as zje,a.bs_note as dnote,a.gl_djh,b.g_name,b.dw_name,"
           "b.gg_name,b.color_name,a.g_sn,b.g_bzq,b.g_sccs,a.t_scrq from jxc_bssp a,jxc_goods b "
           "where a.g_sn=b.g_sn and a.gl_djh=%1 order by a.id", false},
    {"BY", "select a.by_sl as sl,a.by_dj as dj,a.by_zje as zje,a.by_note as dnote,a.gl_djh,b.g_name,b.dw_name,"
           "b.gg_name,b.color_name,a.g_sn,b.g_sccs,b.g_bzq,a.t_scrq from jxc_bysp a,jxc_goods b "
           "where a.g_sn=b.g_sn and a.gl_djh=%1 order by a.id", false},
    {"CF", "select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,c.ck_name,b.g_sccs,b.g_bzq "
           "from jxc_cfsp a,jxc_goods b,jxc_ckxx c where a.g_sn=b.g_sn and a.ck_sn=c.ck_sn and a.gl_djh=%1 "
           "order by a.id", false},
    {"KB", "select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,c.ck_name,b.g_sccs,b.g_bzq "
           "from jxc_kbsp a,jxc_goods b,jxc_ckxx c where a.g_sn=b.g_sn and a.ck_sn=c.ck_sn and a.gl_djh=%1 "
           "order by a.id", false},
    {"PD", "select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,a.pd_sl-a.kc_sl as cysl,b.g_sptm "
           "from jxc_kcpdsp a,jxc_goods b where a.g_sn=b.g_sn and a.gl_djh=%1 order by a.id desc", false},
    {"khjh", "select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name from jxc_khjhsp a,jxc_goods b "
             "where a.g_sn=b.g_sn and a.gl_djh=%1 order by a.id", false},
};

// A sale's lines of one goods item from different batches printed as one line.
const char* kMergedSale =
    "select distinct a.g_sn,b.g_name,a.dw_name,b.gg_name,b.color_name,a.ls_taxdj*a.ls_dzl as sj,b.g_sptm,"
    "b.g_bzq,b.g_sccs,b.g_bz,a.sl as ls_sl,a.je as ls_je,a.zje as ls_zje,a.taxje as ls_taxje,a.ls_dzl,a.ls_dj,"
    "a.ls_taxdj,a.ls_tax,a.a_name,a.gl_djh from (select g_sn,sum(ls_sl) as sl,sum(ls_je) as je,"
    "sum(ls_zje) as zje,sum(ls_taxje) as taxje,max(ls_dzl) as ls_dzl,max(ls_dj) as ls_dj,"
    "max(ls_taxdj) as ls_taxdj,max(ls_tax) as ls_tax,max(a_name) as a_name,max(gl_djh) as gl_djh,"
    "max(dw_name) as dw_name from jxc_lsxssp where gl_djh=%1 and ls_dzl>0 group by g_sn) a,jxc_goods b "
    "where a.g_sn=b.g_sn order by a.g_sn";
// clang-format on

QString printOrder() {
    // The leading space matters, as the text is glued straight onto the where clause.
    if (ParamDysx == QLatin1String("0")) return QStringLiteral(" order by a.id");
    if (ParamDysx == QLatin1String("1")) return QStringLiteral(" order by a.g_sn");
    if (ParamDysx == QLatin1String("2")) return QStringLiteral(" order by b.g_name");
    // With another setting no order by is added, and the database decides the row order.
    return {};
}

// "khjh" is a print prefix and not a document kind, so its title is looked up under "JH".
QString logTitle(const QString& prefix) {
    if (prefix == QLatin1String("khjh")) return DocumentKindOf(QStringLiteral("JH")).title;
    return DocumentKindOf(prefix).title;
}

// Lets callers read a field without checking for a row first: a header or member that was not
// found gives empty texts.
QString text(db::Query& q, const char* field) {
    return q.IsEmpty() ? QString() : q.FieldByName(QString::fromLatin1(field)).AsString();
}

}  // namespace

QString OpenPrintDetail(const QString& number, const QString& prefix) {
    const LineStatement* line = nullptr;
    // The lookup runs for a merged sale too, so an unknown prefix is refused before the log is
    // written.
    for (const LineStatement& l : kLines)
        if (prefix == QLatin1String(l.prefix)) line = &l;
    if (!line)
        throw std::runtime_error(QStringLiteral("单据类型“%1”没有可打印的明细").arg(prefix).toStdString());

    QString sql;
    // The merged select brings its own order by g_sn, so ParamDysx has no effect here. Quantities
    // and amounts are summed per goods, while prices, discount and unit take the group's maximum:
    // batches of 3 and 2 pieces at the same price 10 print as one line of 5 at 10.
    if (prefix == QLatin1String("XS") && ParamEmployts == QLatin1String("1"))
        sql = QString::fromUtf8(kMergedSale).arg(SqlQuote(number));
    else
        sql = QString::fromUtf8(line->sql).arg(SqlQuote(number)) + (line->ordered ? printOrder() : QString());
    // The log row is written when the statement is built, before the caller has opened it.
    WriteLog(QStringLiteral("打印") + logTitle(prefix));
    return sql;
}

// The report gets a pointer to the data module's query, not a copy of the rows, so Q_GoodsPrin has
// to stay open until the report has been rendered.
void OpenPrintLines(report::Report& report, const QString& number, const QString& prefix) {
    OpenQuery(F_DataModule->Q_GoodsPrin, OpenPrintDetail(number, prefix));
    report.AddDataSet(kPrintDataSet, &F_DataModule->Q_GoodsPrin);
}

void ClosePrintLines() {
    F_DataModule->Q_GoodsPrin.Close();
}

// The template is loaded first, so a missing or broken one throws before the lines are opened. The
// number's first two letters choose the title; with letters other than XS or XT it stays empty.
void PreparePosReceipt(report::Report& report, const QString& number) {
    if (!report.Load(report::TemplatePath(QStringLiteral("posxsd.fr3"))))
        throw std::runtime_error(report.ErrorString().toStdString());
    const QString prefix = number.left(2);
    const QString title = prefix == QLatin1String("XS")   ? QStringLiteral("POS销售单")
                          : prefix == QLatin1String("XT") ? QStringLiteral("POS退货单")
                                                          : QString();

    db::Query head(&Db());
    head.Open(QStringLiteral("select pos_yfje,pos_sfje,hy_sn from jxc_posxsd where gl_djh=%1")
                  .arg(SqlQuote(number)));
    // These stay empty when the number has no header row, and yf and sf are then left blank
    // further down instead of being turned into words.
    const QString due = text(head, "pos_yfje");
    const QString paid = text(head, "pos_sfje");
    const QString member = text(head, "hy_sn");

    struct MemberVariable {
        const char* variable;
        const char* column;
    };
    static const MemberVariable kMember[] = {{"hybh", "hy_bh"},
                                             {"hyye", "hy_zhje"},
                                             {"hyjf", "hy_zjf"},
                                             {"hyname", "hy_name"},
                                             {"hymobile", "hy_mobile"}};
    db::Query m(&Db());
    if (!member.isEmpty())
        m.Open(QStringLiteral("select * from jxc_hyxx where hy_sn=%1").arg(SqlQuote(member)));
    // The variables are set even without a member, so each one exists as an empty text and a
    // previous receipt's member does not remain in the report.
    for (const MemberVariable& v : kMember)
        report.SetTextVariable(QString::fromLatin1(v.variable), text(m, v.column));

    // zhdj is the price after the discount factor: 20 at 0.9 gives 18. The join with the header
    // repeats its columns on each line.
    OpenQuery(F_DataModule->Q_GoodsPrin,
              QStringLiteral("select a.g_sn,a.pos_dj,a.pos_dzl,a.pos_sl,a.pos_zje,a.pos_dj*a.pos_dzl as zhdj,"
                             "b.g_name,c.* from jxc_posxssp a,jxc_goods b,jxc_posxsd c where a.g_sn=b.g_sn "
                             "and a.gl_djh=c.gl_djh and a.gl_djh=%1 order by a.id")
                  .arg(SqlQuote(number)));
    report.AddDataSet(kPrintDataSet, &F_DataModule->Q_GoodsPrin);
    report.SetTextVariable(QStringLiteral("sTitle"), title);
    report.SetTextVariable(QStringLiteral("yf"), due.isEmpty() ? QString() : MoneyToCapital(due));
    report.SetTextVariable(QStringLiteral("sf"), paid.isEmpty() ? QString() : MoneyToCapital(paid));
}

void PrintPosReceipt(report::Report& report, const QString& number, QWidget* parent) {
    // The destructor closes the query once Preview returns, and also when PreparePosReceipt or the
    // preview throws.
    struct CloseAfter {
        ~CloseAfter() { ClosePrintLines(); }
    } closeAfter;
    PreparePosReceipt(report, number);
    report.Preview(parent);
}
