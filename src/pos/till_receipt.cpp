/*
 * Fills a receipt template from a stored till document and hands it to the printer, a preview or a
 * substitute output. PrintTillReceipt reads the settings first, as they choose the template, then
 * sets the header and member values as report variables and attaches the lines as a data set.
 * OutputTillReport makes the final choice of destination, for receipts and for other till prints
 * alike. The substitute set by SetTillReceiptOutput is shared by the whole program and stays until
 * it is replaced.
 */
#include "pos/till_receipt.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "platform/report/report.h"

namespace {

// A static inside the function is built on first use, so it is ready whatever the order in which
// other static objects start up. It begins empty, which means no substitute.
TillReceiptOutput& receiptOutput() {
    static TillReceiptOutput out;
    return out;
}

// Makes a string literal for the report, doubling inner quotes so that they do not end it early:
// O'K becomes 'O''K'.
QString quoted(const QString& value) {
    return QLatin1Char('\'') + QString(value).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

}  // namespace

// An empty function brings back the preview or the printer.
void SetTillReceiptOutput(TillReceiptOutput output) {
    receiptOutput() = std::move(output);
}

QString TillPaymentText(double cash, double storedValue, double bankCard, double voucher, double wechat,
                        double alipay) {
    QString text = cash > 0 ? QStringLiteral("现金结账") : QString();
    const std::pair<double, const char*> others[] = {{storedValue, "储值卡结账"}, {bankCard, "银行卡结账"},
                                                     {voucher, "代金券结账"},     {wechat, "微信结账"},
                                                     {alipay, "支付宝结账"}};
    for (const auto& [amount, name] : others) {
        if (!(amount > 0)) continue;
        // The first positive tender gives its own name and any further one turns the text into the
        // combined name, so cash 20 with WeChat 30 reads "联合结账". With no positive tender the text
        // stays empty.
        text = text.isEmpty() ? QString::fromUtf8(name) : QStringLiteral("联合结账");
    }
    return text;
}

void PrintTillReceipt(report::Report& r, const QString& number, int copies) {
    db::Database& d = Db();
    QString bt1, bt2, jz1, jz2, kd;
    bool preview = false;
    {
        db::Statement st(d, QStringLiteral("select pp_bt1,pp_bt2,pp_jz1,pp_jz2,pp_kd,pp_bzxx from jxc_posprint "
                                           "order by id limit 1"));
        if (st.step()) {
            bt1 = db::ValueToText(st.value(0));
            bt2 = db::ValueToText(st.value(1));
            jz1 = db::ValueToText(st.value(2));
            jz2 = db::ValueToText(st.value(3));
            kd = db::ValueToText(st.value(4));
            preview = StrIsTrue(db::ValueToText(st.value(5), true));
        }
    }
    // Only a width setting of "0" selects the 58 mm template; a missing settings row therefore
    // gives the 80 mm one.
    r.Load(report::TemplatePath(kd == QLatin1String("0") ? QStringLiteral("posxp58.fr3")
                                                          : QStringLiteral("posxp.fr3")));
    r.ClearVariables();
    auto set = [&r](const char* name, const QString& value) { r.SetVariable(QString::fromLatin1(name), quoted(value)); };
    set("bt1", bt1);
    set("bt2", bt2);
    set("jz1", jz1);
    set("jz2", jz2);
    QString member;
    {
        // Left joins: a header whose customer or salesman record is gone still prints whole.
        db::Statement st(
            d, QStringLiteral("select a.pos_xsrq,b.kh_name,a.pos_yfje,a.pos_sfje,a.pos_zlje,a.pos_mlje,"
                              "a.pos_xj,a.pos_czk,a.pos_yhk,a.pos_djq,a.pos_wxje,a.pos_zfbje,c.u_name,a.pos_bcjf,"
                              "a.pos_zjf,a.pos_note,a.hy_sn from jxc_posxsd a left outer join jxc_khxx b on "
                              "a.kh_sn=b.kh_sn left outer join jxc_user c on a.u_sn=c.u_sn where a.gl_djh=?1 "
                              "order by a.id limit 1"));
        st.bind(1, number);
        // A number without a header does not stop the print: the texts come out blank and the sums
        // as 0.
        const bool found = st.step();
        auto v = [&st, found](int i) { return found ? db::ValueToText(st.value(i)) : QString(); };
        auto n = [&st, found](int i) { return found ? st.value(i).toDouble() : 0.0; };
        // The sum prints as fkje, while the single tenders decide the wording of zffs. For sfje a
        // sale adds the change back to the stored amount, so 87 with 13 change prints 100; a
        // return, known by its XT number, prints the stored amount alone.
        const double tenders = n(6) + n(7) + n(8) + n(9) + n(10) + n(11);
        // An empty hy_sn also blanks both points values and skips the member query below.
        member = v(16);
        set("jhDate", v(0));
        set("khName", v(1));
        set("yfje", v(2));
        set("sfje", db::FormatReal(number.startsWith(QLatin1String("XT")) ? n(3) : n(3) + n(4)));
        set("mlje", v(5));
        set("fkje", db::FormatReal(tenders));
        set("zlje", n(4) > 0 ? v(4) : QString());
        set("zffs", TillPaymentText(n(6), n(7), n(8), n(9), n(10), n(11)));
        set("uName", v(12));
        set("bcjf", member.isEmpty() ? QString() : v(13));
        // The member's points after this document, as the member effects wrote them.
        set("zjf", member.isEmpty() ? QString() : db::FormatReal(n(14)));
        set("Note", v(15));
    }
    QString hy[6];
    if (!member.isEmpty()) {
        db::Statement st(d, QStringLiteral("select hy_bh,hy_zhje,hy_jf,hy_tele,hy_mobile,hy_name from jxc_hyxx "
                                           "where hy_sn=?1 order by id limit 1"));
        st.bind(1, member);
        if (st.step())
            for (int i = 0; i < 6; ++i) hy[i] = db::ValueToText(st.value(i));
    }
    // The names follow the column order of the member query, so both must change together. All six
    // are set even without a member, leaving no variable undefined in the template.
    const char* names[] = {"hybh", "hyye", "hyjf", "hytele", "hymobile", "hyname"};
    for (int i = 0; i < 6; ++i) set(names[i], hy[i]);

    // This query object belongs to the data module and is shared, so it is closed before it is
    // opened here and again after printing. In the merged form, lines of 1 and 2 pieces become one
    // row of 3 with their amounts added and the higher price shown; gifts stay apart because t_zp
    // is part of the grouping.
    db::Query& lines = F_DataModule->Q_GoodsPrin;
    // With "POS前端同一条码的商品合并打印" the receipt shows one row per goods and unit; the
    // till copy keeps every line.
    const QString sql =
        StrIsTrue(ParamPossk)
            ? QStringLiteral("select max(a.id) as id,a.g_sn,max(a.pos_dj) as pos_dj,sum(a.pos_sl) as pos_sl,"
                             "sum(a.pos_zje) as pos_zje,max(a.pos_dzl) as pos_dzl,a.dw_name,a.g_zhxs,a.t_zp,"
                             "max(b.g_name||ifnull(a.t_zp,'')) as g_name,max(b.g_sccs) as g_sccs,"
                             "max(b.gg_name) as gg_name,max(b.color_name) as color_name from jxc_posxssp a,"
                             "jxc_goods b where a.g_sn=b.g_sn and a.gl_djh=%1 group by a.g_sn,a.dw_name,"
                             "a.g_zhxs,a.t_zp order by min(a.id)")
            : QStringLiteral("select a.*,(b.g_name||ifnull(a.t_zp,'')) as g_name,b.g_sccs,b.gg_name,b.color_name "
                             "from jxc_posxssp a,jxc_goods b where a.g_sn=b.g_sn and a.gl_djh=%1 order by a.id");
    lines.Close();
    lines.Open(sql.arg(db::SqlQuote(number)));
    // The report is given a pointer to the open query, so the query must stay open until the
    // output is finished and is closed only after the data set is removed.
    r.AddDataSet(QStringLiteral("frxDBDataset1"), &lines);
    OutputTillReport(r, copies, preview);
    r.RemoveDataSet(QStringLiteral("frxDBDataset1"));
    lines.Close();
}

// The substitute comes first and is called even for zero copies. A preview ignores the number of
// copies, and without a preview zero or fewer copies print nothing.
void OutputTillReport(report::Report& r, int copies, bool preview) {
    if (receiptOutput()) {
        receiptOutput()(r, copies, preview);
    } else if (preview) {
        r.Preview();
    } else if (copies > 0) {
        r.Print({}, copies, false);
    }
}
