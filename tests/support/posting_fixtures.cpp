#include "support/posting_fixtures.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/numbering.h"
#include "posting/check_sequence.h"
#include "posting/goods_ledger.h"

#include <QDateTime>
#include <QPair>

namespace fx {

namespace {

using Values = QList<QPair<QString, QVariant>>;

qint64 insert(const QString& table, const Values& values) {
    QStringList columns, marks;
    QVariantList params;
    for (const auto& [column, value] : values) {
        columns << column;
        marks << QStringLiteral("?%1").arg(params.size() + 1);
        params << value;
    }
    Db().exec(
        QStringLiteral("insert into %1 (%2) values (%3)").arg(table, columns.join(','), marks.join(',')),
        params);
    return Db().lastInsertRowId();
}

QString operatorOf(const DocOptions& o) {
    return o.operatorName.isEmpty() ? CurOperatorName : o.operatorName;
}

QString batchOf(const Line& l, const QString& date) {
    return l.batchDate.isEmpty() ? date.left(10) : l.batchDate;
}

// Amounts of a line as the line editors compute them.
struct Amounts {
    double mainQty, net, tax, total, taxPrice;
};
Amounts amountsOf(const Line& l) {
    Amounts a;
    a.mainQty = l.qty * l.factor;
    a.net = l.qty * l.price;
    a.tax = a.net * l.taxRate / 100;
    a.total = a.net + a.tax;
    a.taxPrice = l.price * (1 + l.taxRate / 100);
    return a;
}

double totalOf(const QVector<Line>& lines) {
    double t = 0;
    for (const Line& l : lines) t += amountsOf(l).total;
    return t;
}

QString numberOf(const DocOptions& o, const QString& lineTable, const QString& key, const QString& prefix,
                 const QString& date) {
    return o.number.isEmpty() ? GetNewDjh(lineTable, key, prefix, date.left(10)) : o.number;
}

}  // namespace

void addGoods(const QString& code, const QString& name, double avgCost) {
    insert(QStringLiteral("jxc_goods"), {{"g_sn", code},
                                         {"g_name", name.isEmpty() ? QStringLiteral("商品") + code : name},
                                         {"g_jm", code},
                                         {"dw_name", QStringLiteral("个")},
                                         {"gg_name", ""},
                                         {"color_name", ""},
                                         {"g_pjjj", avgCost},
                                         {"g_kc", 0},
                                         {"g_cgpl", 0},
                                         {"g_xspl", 0},
                                         {"g_jy", 0},
                                         {"g_sptm", code},
                                         {"g_scjj", 0}});
}

void addWarehouse(const QString& code, const QString& name) {
    insert(QStringLiteral("jxc_ckxx"), {{"ck_sn", code},
                                        {"ck_name", name.isEmpty() ? QStringLiteral("仓库") + code : name},
                                        {"ck_asn", ""},
                                        {"ck_default", 0}});
}

void addSupplier(const QString& code, const QString& name) {
    insert(QStringLiteral("jxc_ghsxx"),
           {{"ghs_sn", code},
            {"ghs_name", name.isEmpty() ? QStringLiteral("供货商") + code : name},
            {"ghs_lwje", 0},
            {"ghs_default", 0},
            {"ghs_forbid", 0},
            {"ck_sn", "-1"}});
}

void addCustomer(const QString& code, const QString& name) {
    insert(QStringLiteral("jxc_khxx"), {{"kh_sn", code},
                                        {"kh_name", name.isEmpty() ? QStringLiteral("客户") + code : name},
                                        {"kh_lwje", 0},
                                        {"kh_forbid", 0},
                                        {"kt_sn", "1000"},
                                        {"ck_sn", "-1"}});
}

void addHandler(const QString& code, const QString& name) {
    insert(QStringLiteral("jxc_user"), {{"u_sn", code},
                                        {"u_name", name.isEmpty() ? QStringLiteral("员工") + code : name},
                                        {"u_cgpl", 0},
                                        {"u_xspl", 0},
                                        {"u_cg", 1},
                                        {"u_xs", 1},
                                        {"u_kc", 1},
                                        {"u_jy", 0},
                                        {"ck_sn", "-1"}});
}

QString savePurchase(const QString& date, const QVector<Line>& lines, const DocOptions& o) {
    const QString number =
        numberOf(o, QStringLiteral("jxc_jhsp"), QStringLiteral("j_sn"), QStringLiteral("CJ"), date);
    const QString op = operatorOf(o);
    for (const Line& l : lines) {
        const Amounts a = amountsOf(l);
        insert(QStringLiteral("jxc_jhsp"), {{"j_sn", number},
                                            {"g_sn", l.goods},
                                            {"jh_dj", l.price},
                                            {"jh_sl", l.qty},
                                            {"jh_zsl", a.mainQty},
                                            {"jh_je", a.net},
                                            {"jh_tax", l.taxRate},
                                            {"jh_taxdj", a.taxPrice},
                                            {"jh_taxje", a.tax},
                                            {"jh_zje", a.total},
                                            {"jh_dzl", 1},
                                            {"jh_rksl", o.inStock ? l.qty : 0},
                                            {"jh_qxsl", 0},
                                            {"dw_name", QStringLiteral("个")},
                                            {"g_sptm", l.goods},
                                            {"a_name", op},
                                            {"t_ph", ""},
                                            {"t_scrq", batchOf(l, date)},
                                            {"id2", 0}});
    }
    const double total = totalOf(lines);
    const double paid = o.paid < 0 ? total : o.paid;
    insert(QStringLiteral("jxc_jhd"), {{"j_sn", number},
                                       {"ghs_sn", o.party.isEmpty() ? kSupplier : o.party},
                                       {"ck_sn", o.warehouse},
                                       {"j_jhrq", date},
                                       {"j_yfje", total},
                                       {"j_sfje", paid},
                                       {"u_sn", o.handler},
                                       {"j_note", o.note},
                                       {"j_sn2", ""},
                                       {"a_name", op},
                                       {"j_status", 0},
                                       {"j_checker", ""},
                                       {"j_chkrq", ""},
                                       {"j_yhje", 0},
                                       {"j_fpno", ""},
                                       {"j_fpje", 0},
                                       {"j_yf", 0},
                                       {"j_bzf", 0},
                                       {"j_jsfs", o.settlement},
                                       {"j_kmmc", o.account},
                                       {"j_hkje", 0},
                                       {"j_th", 0},
                                       {"j_qk", o.inStock ? 1 : 0},
                                       {"j_yffs", ""},
                                       {"ht_sn", ""}});
    return number;
}

QString savePurchaseReturn(const QString& date, const QVector<Line>& lines, const DocOptions& o) {
    const QString number =
        numberOf(o, QStringLiteral("jxc_thsp"), QStringLiteral("gl_djh"), QStringLiteral("CT"), date);
    const QString op = operatorOf(o);
    for (const Line& l : lines) {
        const Amounts a = amountsOf(l);
        insert(QStringLiteral("jxc_thsp"), {{"gl_djh", number},
                                            {"g_sn", l.goods},
                                            {"th_dj", l.price},
                                            {"th_sl", l.qty},
                                            {"th_zsl", a.mainQty},
                                            {"th_je", a.net},
                                            {"th_tax", l.taxRate},
                                            {"th_taxdj", a.taxPrice},
                                            {"th_taxje", a.tax},
                                            {"th_zje", a.total},
                                            {"th_dzl", 1},
                                            {"th_bz", ""},
                                            {"id2", 0},
                                            {"dw_name", QStringLiteral("个")},
                                            {"g_sptm", l.goods},
                                            {"a_name", op},
                                            {"t_ph", ""},
                                            {"t_scrq", batchOf(l, date)}});
    }
    // A return stores its header amounts negative.
    const double total = totalOf(lines);
    const double paid = o.paid < 0 ? total : o.paid;
    insert(QStringLiteral("jxc_thd"), {{"gl_djh", number},
                                       {"ghs_sn", o.party.isEmpty() ? kSupplier : o.party},
                                       {"ck_sn", o.warehouse},
                                       {"th_thrq", date},
                                       {"th_yfje", -total},
                                       {"th_sfje", -paid},
                                       {"th_hkje", 0},
                                       {"u_sn", o.handler},
                                       {"th_note", o.note},
                                       {"th_status", 0},
                                       {"th_checker", ""},
                                       {"th_chkrq", ""},
                                       {"th_jsfs", 1},
                                       {"th_kmmc", o.account},
                                       {"th_fpno", ""},
                                       {"th_fpje", 0},
                                       {"a_name", op},
                                       {"th_qk", 0}});
    return number;
}

QString saveSale(const QString& date, const QVector<Line>& lines, const DocOptions& o) {
    const QString number =
        numberOf(o, QStringLiteral("jxc_lsxssp"), QStringLiteral("gl_djh"), QStringLiteral("XS"), date);
    const QString op = operatorOf(o);
    for (const Line& l : lines) {
        const Amounts a = amountsOf(l);
        // The line editor proposes the goods' cost at the date as the line's cost, per line unit.
        const double cost = GetAvgCost(l.goods, o.warehouse, date.left(10)) * l.factor;
        insert(QStringLiteral("jxc_lsxssp"), {{"gl_djh", number},
                                              {"g_sn", l.goods},
                                              {"ls_dj", l.price},
                                              {"ls_sl", l.qty},
                                              {"ls_zsl", a.mainQty},
                                              {"g_zhxs", l.factor},
                                              {"ls_je", a.net},
                                              {"ls_tax", l.taxRate},
                                              {"ls_taxdj", a.taxPrice},
                                              {"ls_taxje", a.tax},
                                              {"ls_zje", a.total},
                                              {"ls_lsj", l.price},
                                              {"ls_cbj", cost},
                                              {"ls_zcb", cost * l.qty},
                                              {"ls_dzl", 1},
                                              {"ls_cksl", o.inStock ? l.qty : 0},
                                              {"ls_qxsl", 0},
                                              {"ls_zhje", 0},
                                              {"ls_bz", ""},
                                              {"id2", 0},
                                              {"a_name", op},
                                              {"t_zp", ""},
                                              {"ghs_sn", ""},
                                              {"dw_name", QStringLiteral("个")},
                                              {"g_sptm", l.goods},
                                              {"t_ph", ""},
                                              {"t_scrq", batchOf(l, date)}});
    }
    const double total = totalOf(lines);
    const double paid = o.paid < 0 ? total : o.paid;
    insert(QStringLiteral("jxc_lsxsd"), {{"gl_djh", number},
                                         {"kh_sn", o.party.isEmpty() ? kCustomer : o.party},
                                         {"ck_sn", o.warehouse},
                                         {"ls_xsrq", date},
                                         {"ls_yfje", total},
                                         {"ls_sfje", paid},
                                         {"u_sn", o.handler},
                                         {"ls_note", o.note},
                                         {"a_name", op},
                                         {"gl_djh2", ""},
                                         {"ls_yhje", 0},
                                         {"ls_hkje", 0},
                                         {"ls_fpno", ""},
                                         {"ls_fpje", 0},
                                         {"ls_yf", 0},
                                         {"ls_bzf", 0},
                                         {"ls_yffs", ""},
                                         {"ls_status", 0},
                                         {"ls_checker", ""},
                                         {"ls_chkrq", ""},
                                         {"ls_jsfs", o.settlement},
                                         {"ls_kmmc", o.account},
                                         {"ls_dhbz", 0},
                                         {"hy_sn", ""}});
    return number;
}

QString saveSalesReturn(const QString& date, const QVector<Line>& lines, const DocOptions& o) {
    const QString number =
        numberOf(o, QStringLiteral("jxc_xsthsp"), QStringLiteral("gl_djh"), QStringLiteral("XT"), date);
    const QString op = operatorOf(o);
    for (const Line& l : lines) {
        const Amounts a = amountsOf(l);
        const double cost = GetAvgCost(l.goods, o.warehouse, date.left(10)) * l.factor;
        insert(QStringLiteral("jxc_xsthsp"), {{"gl_djh", number},
                                              {"g_sn", l.goods},
                                              {"th_dj", l.price},
                                              {"th_sl", l.qty},
                                              {"th_zsl", a.mainQty},
                                              {"g_zhxs", l.factor},
                                              {"th_je", a.net},
                                              {"th_tax", l.taxRate},
                                              {"th_taxdj", a.taxPrice},
                                              {"th_taxje", a.tax},
                                              {"th_zje", a.total},
                                              {"th_lsj", l.price},
                                              {"th_cbj", cost},
                                              {"th_zcb", cost * l.qty},
                                              {"th_dzl", 1},
                                              {"th_bz", ""},
                                              {"id2", 0},
                                              {"a_name", op},
                                              {"dw_name", QStringLiteral("个")},
                                              {"g_sptm", l.goods},
                                              {"t_ph", ""},
                                              {"t_scrq", batchOf(l, date)}});
    }
    // The return window stores the amounts it shows negated.
    const double total = totalOf(lines);
    const double paid = o.paid < 0 ? total : o.paid;
    insert(QStringLiteral("jxc_xsthd"), {{"gl_djh", number},
                                         {"kh_sn", o.party.isEmpty() ? kCustomer : o.party},
                                         {"ck_sn", o.warehouse},
                                         {"th_xsrq", date},
                                         {"th_yfje", -total},
                                         {"th_sfje", -paid},
                                         {"th_hkje", 0},
                                         {"u_sn", o.handler},
                                         {"th_note", o.note},
                                         {"a_name", op},
                                         {"th_qk", 0},
                                         {"th_status", 0},
                                         {"th_checker", ""},
                                         {"th_chkrq", ""},
                                         {"th_jsfs", 1},
                                         {"th_kmmc", o.account},
                                         {"th_fpno", ""},
                                         {"th_fpje", 0},
                                         {"hy_sn", ""}});
    return number;
}

namespace {
QString checked(const QString& number) {
    CheckDocument(number);
    return number;
}
}  // namespace

QString postPurchase(const QString& date, const QVector<Line>& lines, const DocOptions& options) {
    return checked(savePurchase(date, lines, options));
}

QString postPurchaseReturn(const QString& date, const QVector<Line>& lines, const DocOptions& options) {
    return checked(savePurchaseReturn(date, lines, options));
}

QString postSale(const QString& date, const QVector<Line>& lines, const DocOptions& options) {
    return checked(saveSale(date, lines, options));
}

QString postSalesReturn(const QString& date, const QVector<Line>& lines, const DocOptions& options) {
    return checked(saveSalesReturn(date, lines, options));
}

QString addStocktake(const QString& date, const QStringList& goods, bool isChecked,
                     const QString& warehouse) {
    const QString number = GetNewDjh(QStringLiteral("jxc_kcpdsp"), QStringLiteral("gl_djh"),
                                     QStringLiteral("PD"), date.left(10));
    for (const QString& g : goods)
        insert(QStringLiteral("jxc_kcpdsp"), {{"gl_djh", number}, {"g_sn", g}, {"pd_sl", 0}, {"kc_sl", 0}});
    insert(QStringLiteral("jxc_kcpd"), {{"gl_djh", number},
                                        {"pd_rq", date},
                                        {"pd_note", ""},
                                        {"pd_status", isChecked ? 1 : 0},
                                        {"pd_checker", isChecked ? CurOperatorName : QString()},
                                        {"pd_chkrq", ""},
                                        {"ck_sn", warehouse}});
    return number;
}

qint64 addGoodsRow(const QString& flag, const QString& date, const QString& goods, double qty, double price,
                   const QString& warehouse, const QString& number) {
    return insert(QStringLiteral("jxc_goodslist"), {{"gl_flag", flag},
                                                    {"gl_djh", number},
                                                    {"gl_kdrq", date},
                                                    {"g_sn", goods},
                                                    {"gl_sl", qty},
                                                    {"gl_dj", price},
                                                    {"gl_zje", qty * price},
                                                    {"gl_je", qty * price},
                                                    {"gl_sqsl", 0},
                                                    {"gl_sqje", 0},
                                                    {"gl_kc", 0},
                                                    {"gl_pjjj", 0},
                                                    {"gl_kczje", 0},
                                                    {"ck_sn", warehouse},
                                                    {"gl_fdmc", ""},
                                                    {"gl_checker", CurOperatorName},
                                                    {"t_scrq", date.left(10)},
                                                    {"t_ph", ""}});
}

qint64 addPartyRow(const QString& party, const QString& type, const QString& date, double due, double paid,
                   double opening, const QString& number) {
    return insert(QStringLiteral("jxc_ysyfk"), {{"k_type", type},
                                                {"k_ghskh", party},
                                                {"k_rq", date},
                                                {"gl_djh", number},
                                                {"k_yfje", due},
                                                {"k_sfje", paid},
                                                {"k_qcje", opening},
                                                {"k_yhje", 0},
                                                {"k_ljje", 0},
                                                {"k_flag", 1},
                                                {"a_name", CurOperatorName}});
}

qint64 addCashRow(const QString& account, const QString& date, double amount, bool isChecked,
                  const QString& number) {
    return insert(QStringLiteral("jxc_xjyh"), {{"xj_kmmc", account},
                                               {"xj_rq", date},
                                               {"gl_djh", number},
                                               {"xj_dlx", QStringLiteral("进款")},
                                               {"xj_je", amount},
                                               {"xj_ljje", 0},
                                               {"xj_chk", isChecked ? "1" : "0"},
                                               {"a_name", CurOperatorName}});
}

qint64 addInvoiceRow(const QString& party, const QString& type, const QString& date, double due,
                     double invoiced, bool isChecked, const QString& number) {
    return insert(QStringLiteral("jxc_fpdjb"), {{"fp_type", type},
                                                {"fp_ghskh", party},
                                                {"fp_rq", date},
                                                {"gl_djh", number},
                                                {"fp_yfje", due},
                                                {"fp_kpje", invoiced},
                                                {"fp_sfje", 0},
                                                {"fp_qcje", 0},
                                                {"fp_ljje", 0},
                                                {"fp_flag", 1},
                                                {"fp_check", isChecked ? 1 : 0},
                                                {"a_name", CurOperatorName}});
}

GoodsRow goodsRow(qint64 id) {
    db::Statement st(Db(), QStringLiteral("select gl_sqsl,gl_sqje,gl_pjjj,gl_kc,gl_kczje from jxc_goodslist "
                                          "where id=?1"));
    st.bind(1, id);
    GoodsRow r;
    if (st.step()) {
        r.beforeQty = st.value(0).toDouble();
        r.beforeValue = st.value(1).toDouble();
        r.avg = st.value(2).toDouble();
        r.qty = st.value(3).toDouble();
        r.value = st.value(4).toDouble();
    }
    return r;
}

double num(const QString& sql, const QVariantList& params) {
    return Db().scalar(sql, params).toDouble();
}

QString text(const QString& sql, const QVariantList& params) {
    return db::ValueToText(Db().scalar(sql, params));
}

}  // namespace fx

void PostingTest::SetUp() {
    ProgramFolderTest::SetUp();
    SetFixedNow(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
    AmountDecimals = 2;
    QtyDecimals = 2;
    ParamJews = QStringLiteral("2");
    ParamZjews = QStringLiteral("False");
    ParamCs009 = QStringLiteral("False");
    ParamKc = QStringLiteral("True");
    ParamKp = QStringLiteral("True");
}
