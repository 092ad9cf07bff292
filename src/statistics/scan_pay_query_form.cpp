/*
 * Lists rows of jxc_wxfk in a single view on a StatPage, and lets the user delete one row or
 * preview the list as a report. The constructor describes the view and hands it callbacks. The
 * statement callback builds the SQL from the page's filter and the payment-kind box, while
 * printing and deleting work on the page's query and grid for view 0. FormActivate resets the
 * filters before it searches, and a deletion ends with a new search.
 */
#include "statistics/scan_pay_query_form.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/ui/data_grid.h"
#include "common/ui/list_report.h"
#include "common/ui/messages.h"
#include "platform/db/database.h"
#include "platform/report/report.h"
#include "statistics/stat_columns.h"
#include "statistics/stat_page.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TF_Wxcx* F_Wxcx = nullptr;

using namespace statcol;

// The statement callback reads comKind when it runs, not when it is stored, so no search may run
// before the box is created further down.
TF_Wxcx::TF_Wxcx() : FormBase(QStringLiteral("TF_Wxcx"), QStringLiteral("微信支付宝业务查询")) {
    auto* lay = new QVBoxLayout(this);
    StatPageOptions o;
    o.query.periodCaption = QStringLiteral("查询日期：");
    o.query.keyCaption = QStringLiteral("单号/操作员：");
    StatView v;
    v.name = QStringLiteral("wxfk");
    v.master = {QStringLiteral("Q_Wxfk"),
                QStringLiteral("Q_Wxfk"),
                {text("gl_djh", "单据号", 120), text("auth_code", "授权码", 130), amount("xsje", "交易额"),
                 text("trade_type", "交易类型", 110), text("wx_flag", "业务类型", 60),
                 text("mch_create_ip", "操作员IP", 100), text("wx_time", "时间", 140),
                 text("a_name", "操作员"), text("err_msg", "提示信息", 100),
                 text("transaction_id", "机器订单号", 140), text("out_transaction_id", "第三方订单号", 140)},
                QStringLiteral("gl_djh")};
    // Amounts are kept in fen; an empty trade type is a WeChat payment.
    v.statement = [this](const StatFilter& f) {
        // Dividing by 100.0 keeps the fraction: a total_fee of 1250 gives an xsje of 12.5. Rows
        // without a gl_djh never appear.
        QString sql = QStringLiteral(
                          "select *,total_fee/100.0 as xsje,refund_fee/100.0 as thje from jxc_wxfk where "
                          "gl_djh is not null") +
                      f.period(QStringLiteral("wx_time")) +
                      f.keyAny({QStringLiteral("gl_djh"), QStringLiteral("a_name")});
        // The indexes follow the order in which the entries are added to comKind. Index 0 adds no
        // condition, so a row whose trade_type is neither kind shows up only there.
        if (comKind->currentIndex() == 1)
            sql += QStringLiteral(" and (trade_type like '%weixin%' or trade_type='' or trade_type is null)");
        else if (comKind->currentIndex() == 2)
            sql += QStringLiteral(" and trade_type like '%alipay%'");
        return sql + QStringLiteral(" order by id desc");
    };
    v.ownPrint = [this] { PrintList(); };
    page_ = new StatPage(o, {v}, this);
    page_->AddFilter(new QLabel(QStringLiteral("支付方式："), page_));
    comKind = new QComboBox(page_);
    comKind->setObjectName(QStringLiteral("comKind"));
    comKind->addItems({QStringLiteral("全部"), QStringLiteral("微信支付"), QStringLiteral("支付宝支付")});
    page_->AddFilter(comKind);
    BindKey(Qt::Key_F2, page_->SearchButton());
    page_->AddCommand(QStringLiteral("btnDel"), QStringLiteral("删除"), [this] { btnDelClick(); });
    page_->AddCommand(QStringLiteral("btnExit"), QStringLiteral("退出"), [this] { reject(); });
    lay->addWidget(page_, 1);
    resize(1000, 560);
}

// The box is set back to index 0 before the search because the statement reads it.
void TF_Wxcx::FormActivate() {
    page_->Reset();
    comKind->setCurrentIndex(0);
    page_->ApplyRights();
    page_->Search();
}

void TF_Wxcx::FormClose() {
    page_->CloseQueries();
}

void TF_Wxcx::btnDelClick() {
    DataGrid* g = page_->MasterGrid(0);
    if (g->CurrentRow() < 0) return;
    // The id has no column in the view; it is in the result because the statement selects *.
    const qint64 id = g->Cell(g->CurrentRow(), QStringLiteral("id")).toLongLong();
    if (!MsgAsk(QStringLiteral("您确定要删除该信息吗！"))) return;
    db::Transaction tx(Db());
    Db().exec(QStringLiteral("delete from jxc_wxfk where id=?1"), {id});
    tx.commit();
    // Searching after the commit reloads the list without the deleted row.
    page_->Search();
}

// Prints the rows already loaded by the last search; with no open query or no rows it does
// nothing.
void TF_Wxcx::PrintList() {
    db::Query& q = page_->MasterQuery(0);
    if (!q.Active() || q.RecordCount() == 0) return;
    ListReport list;
    list.title = QStringLiteral("微信支付宝付款信息表");
    list.printTime = true;
    list.landscape = true;
    list.columns = {{QStringLiteral("单据号"), QStringLiteral("gl_djh"), 36},
                    {QStringLiteral("发生金额"), QStringLiteral("xsje"), 26, 2, true},
                    {QStringLiteral("交易类型"), QStringLiteral("trade_type"), 30},
                    {QStringLiteral("发生时间"), QStringLiteral("wx_time"), 40},
                    {QStringLiteral("操作员"), QStringLiteral("a_name"), 24},
                    {QStringLiteral("机器订单号"), QStringLiteral("transaction_id"), 60},
                    {QStringLiteral("授权码"), QStringLiteral("auth_code"), 50}};
    report::Template t = ListReportTemplate(list);
    // Only objects whose whole text equals the total caption are relabelled, and this must happen
    // before the template is handed to the report.
    for (report::Band& b : t.bands)
        for (report::ReportObject& obj : b.objects)
            if (obj.text == QStringLiteral("合计")) obj.text = QStringLiteral("金额合计：");
    report::Report r;
    r.SetDefinition(t);
    const QueryFilter f = page_->Filter();
    r.SetTextVariable(QStringLiteral("PrintDate"), Now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    // The single quotes are part of the value passed, unlike PrintDate, which is set as plain
    // text.
    r.SetVariable(QStringLiteral("date1"), QLatin1Char('\'') + f.fromText + QLatin1Char('\''));
    r.SetVariable(QStringLiteral("date2"), QLatin1Char('\'') + f.toText + QLatin1Char('\''));
    r.AddDataSet(QStringLiteral("List"), &q);
    r.Preview(this);
}
