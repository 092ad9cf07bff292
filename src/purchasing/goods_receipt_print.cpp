#include "purchasing/goods_receipt_print.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "platform/report/report.h"
#include "posting/print_variables.h"

#include <QPrinter>

void PrepareGoodsReceiptPrint(report::Report& r, db::Query& lines, const QString& number, const QString& mode,
                              const EntryPrintValues* entry) {
    OpenQuery(lines,
              QStringLiteral("select a.*,b.g_name,b.gg_name,b.color_name,b.g_bz from jxc_rksp a,"
                             "jxc_goods b where a.g_sn=b.g_sn and a.g_sn<>'' and a.gl_djh=%1 order by a.id")
                  .arg(SqlQuote(number)));
    r.Load(report::TemplatePath(QStringLiteral("cgrk.fr3")));
    r.AddDataSet(QStringLiteral("frxDBDataset1"), &lines);
    r.SetTextVariable(QStringLiteral("comName"), CompanyName);
    r.SetTextVariable(QStringLiteral("comTele"), CompanyTele);
    r.SetTextVariable(QStringLiteral("comAddress"), CompanyAddress);
    QString supplier;
    if (mode == QLatin1String("1") && entry) {
        r.SetTextVariable(QStringLiteral("ckName"), entry->warehouse);
        r.SetTextVariable(QStringLiteral("jhDate"), entry->date);
        r.SetTextVariable(QStringLiteral("Note"), entry->note);
        r.SetTextVariable(QStringLiteral("uName"), entry->handler);
        supplier = entry->partner;
    } else {
        db::Statement st(Db(),
                         QStringLiteral("select b.ck_name,a.rk_rq,a.rk_note,c.u_name,a.ghs_sn from jxc_rkd a "
                                        "left join jxc_ckxx b on a.ck_sn=b.ck_sn left join jxc_user c on "
                                        "a.u_sn=c.u_sn where a.gl_djh=?1 order by a.id limit 1"));
        st.bind(1, number);
        if (st.step()) {
            r.SetTextVariable(QStringLiteral("ckName"), db::ValueToText(st.value(0)));
            r.SetTextVariable(QStringLiteral("jhDate"), db::ValueToText(st.value(1)));
            r.SetTextVariable(QStringLiteral("Note"), db::ValueToText(st.value(2)));
            r.SetTextVariable(QStringLiteral("uName"), db::ValueToText(st.value(3)));
            supplier = db::ValueToText(st.value(4));
        }
    }
    db::Statement g(
        Db(), QStringLiteral("select ghs_name,ghs_lxr,ghs_tele,ghs_address from jxc_ghsxx where ghs_sn=?1"));
    g.bind(1, supplier);
    const bool found = g.step();
    r.SetTextVariable(QStringLiteral("ghsName"), found ? db::ValueToText(g.value(0)) : QString());
    r.SetTextVariable(QStringLiteral("ghsLxr"), found ? db::ValueToText(g.value(1)) : QString());
    r.SetTextVariable(QStringLiteral("ghsTele"), found ? db::ValueToText(g.value(2)) : QString());
    r.SetTextVariable(QStringLiteral("ghsAddress"), found ? db::ValueToText(g.value(3)) : QString());
}

bool PrintGoodsReceipt(const QString& number, const QString& mode, const EntryPrintValues* entry,
                       QPrinter* printer, QWidget* parent) {
    db::Query lines(&Db(), QStringLiteral("Q_RkPrin"));
    report::Report r;
    PrepareGoodsReceiptPrint(r, lines, number, mode, entry);
    if (!printer) {
        r.Preview(parent, QStringLiteral("商品入库单"));
        return true;
    }
    return r.Print(*printer, printer->copyCount());
}
