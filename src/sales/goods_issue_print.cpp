#include "sales/goods_issue_print.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "platform/report/report.h"
#include "posting/print_variables.h"

#include <QPrinter>

void PrepareGoodsIssuePrint(report::Report& r, db::Query& lines, const QString& number, const QString& mode,
                            const EntryPrintValues* entry) {
    OpenQuery(lines,
              QStringLiteral("select a.*,b.g_name,b.gg_name,b.color_name,b.g_bz from jxc_cksp a,"
                             "jxc_goods b where a.g_sn=b.g_sn and a.g_sn<>'' and a.gl_djh=%1 order by a.id")
                  .arg(SqlQuote(number)));
    r.Load(report::TemplatePath(QStringLiteral("spck.fr3")));
    r.AddDataSet(QStringLiteral("frxDBDataset1"), &lines);
    r.SetTextVariable(QStringLiteral("comName"), CompanyName);
    r.SetTextVariable(QStringLiteral("comTele"), CompanyTele);
    r.SetTextVariable(QStringLiteral("comAddress"), CompanyAddress);
    QString customer;
    QString customerName;
    if (mode == QLatin1String("1") && entry) {
        r.SetTextVariable(QStringLiteral("ckName"), entry->warehouse);
        r.SetTextVariable(QStringLiteral("jhDate"), entry->date);
        r.SetTextVariable(QStringLiteral("Note"), entry->note);
        r.SetTextVariable(QStringLiteral("uName"), entry->handler);
        r.SetTextVariable(QStringLiteral("chkName"), QString());
        customer = entry->partner;
        customerName = entry->partnerName.trimmed();
    } else {
        db::Statement st(
            Db(), QStringLiteral("select b.ck_name,a.ck_rq,a.ck_note,c.u_name,a.kh_sn,a.ck_checker from "
                                 "jxc_ckd a left join jxc_ckxx b on a.ck_sn=b.ck_sn left join jxc_user c "
                                 "on a.u_sn=c.u_sn where a.gl_djh=?1 order by a.id limit 1"));
        st.bind(1, number);
        if (st.step()) {
            r.SetTextVariable(QStringLiteral("ckName"), db::ValueToText(st.value(0)));
            r.SetTextVariable(QStringLiteral("jhDate"), db::ValueToText(st.value(1)));
            r.SetTextVariable(QStringLiteral("Note"), db::ValueToText(st.value(2)));
            r.SetTextVariable(QStringLiteral("uName"), db::ValueToText(st.value(3)));
            r.SetTextVariable(QStringLiteral("chkName"), db::ValueToText(st.value(5)));
            customer = db::ValueToText(st.value(4));
        }
    }
    db::Statement k(Db(),
                    QStringLiteral("select kh_name,kh_lxr,kh_tele,kh_address from jxc_khxx where kh_sn=?1"));
    k.bind(1, customer);
    const bool found = k.step();
    if (customerName.isEmpty() && found) customerName = db::ValueToText(k.value(0));
    r.SetTextVariable(QStringLiteral("khName"), customerName);
    r.SetTextVariable(QStringLiteral("khLxr"), found ? db::ValueToText(k.value(1)) : QString());
    r.SetTextVariable(QStringLiteral("khTele"), found ? db::ValueToText(k.value(2)) : QString());
    r.SetTextVariable(QStringLiteral("khAddress"), found ? db::ValueToText(k.value(3)) : QString());
}

bool PrintGoodsIssue(const QString& number, const QString& mode, const EntryPrintValues* entry,
                     QPrinter* printer, QWidget* parent) {
    db::Query lines(&Db(), QStringLiteral("Q_GoodsPrin"));
    report::Report r;
    PrepareGoodsIssuePrint(r, lines, number, mode, entry);
    if (!printer) {
        r.Preview(parent, QStringLiteral("商品出库单"));
        return true;
    }
    return r.Print(*printer, printer->copyCount());
}
