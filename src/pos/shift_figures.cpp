#include "pos/shift_figures.h"

#include "common/data_module.h"
#include "posting/posting_rows.h"

namespace {

double shiftNum(const QVariant& v) {
    return v.isNull() ? 0 : v.toDouble();
}

}  // namespace

ShiftFigures ComputeShiftFigures(const QString& cashier, const QString& start, const QString& end) {
    ShiftFigures f;
    db::Database& d = Db();
    {
        db::Statement st(d, QStringLiteral("select sum(pos_yfje),sum(pos_xj),sum(pos_czk),sum(pos_yhk),sum(pos_djq),"
                                           "sum(pos_mlje),sum(pos_zlje),sum(pos_wxje),sum(pos_zfbje) from jxc_posxsd "
                                           "where a_name=?1 and pos_xsrq>=?2 and pos_xsrq<=?3 and pos_yfje>0 and "
                                           "(pos_note<>'gd' or pos_note is null)"));
        st.bind(1, cashier);
        st.bind(2, start);
        st.bind(3, end);
        if (st.step()) {
            f.sales = shiftNum(st.value(0));
            f.cash = shiftNum(st.value(1));
            f.storedValue = shiftNum(st.value(2));
            f.bankCard = shiftNum(st.value(3));
            f.voucher = shiftNum(st.value(4));
            f.rounding = shiftNum(st.value(5));
            f.change = shiftNum(st.value(6));
            f.wechat = shiftNum(st.value(7));
            f.alipay = shiftNum(st.value(8));
        }
    }
    {
        db::Statement st(d, QStringLiteral("select sum(pos_yfje),sum(pos_czk) from jxc_posxsd where a_name=?1 and "
                                           "pos_xsrq>=?2 and pos_xsrq<=?3 and pos_yfje<0 and (pos_note<>'gd' or "
                                           "pos_note is null)"));
        st.bind(1, cashier);
        st.bind(2, start);
        st.bind(3, end);
        if (st.step()) {
            f.returns = shiftNum(st.value(0));
            f.returnStoredValue = shiftNum(st.value(1));
        }
    }
    {
        db::Statement st(d, QStringLiteral("select sum(case when crk_flag='r' then crk_je else 0 end),sum(case when "
                                           "crk_flag='c' then crk_je else 0 end) from jxc_crk where a_name=?1 and "
                                           "crk_rq>=?2 and crk_rq<=?3"));
        st.bind(1, cashier);
        st.bind(2, start);
        st.bind(3, end);
        if (st.step()) {
            f.cashIn = shiftNum(st.value(0));
            f.cashOut = shiftNum(st.value(1));
        }
    }
    {
        db::Statement st(d, QStringLiteral("select sum(xf_je),sum(xf_xj),sum(xf_wxje),sum(xf_xyk),sum(xf_zfbje),"
                                           "sum(xf_zlje) from jxc_hyxf where a_name=?1 and xf_rq>=?2 and xf_rq<=?3"));
        st.bind(1, cashier);
        st.bind(2, start);
        st.bind(3, end);
        if (st.step()) {
            f.topUps = shiftNum(st.value(0));
            f.topUpCash = shiftNum(st.value(1));
            f.topUpWechat = shiftNum(st.value(2));
            f.topUpBankCard = shiftNum(st.value(3));
            f.topUpAlipay = shiftNum(st.value(4));
            f.topUpChange = shiftNum(st.value(5));
        }
    }
    return f;
}

qint64 SaveShiftHandover(const QString& cashier, const QString& start, const QString& end, const ShiftFigures& f,
                         double handedIn, const QString& note) {
    db::Transaction tx(Db());
    const qint64 id = InsertRow(QStringLiteral("jxc_poshb"), {{"jb_begintime", start},
                                                              {"jb_endtime", end},
                                                              {"a_name", cashier},
                                                              {"jb_xsje", f.sales},
                                                              {"jb_xjje", f.cash},
                                                              {"jb_czkje", f.storedValue},
                                                              {"jb_yhkje", f.bankCard},
                                                              {"jb_djqje", f.voucher},
                                                              {"jb_wxje", f.wechat},
                                                              {"jb_zfbje", f.alipay},
                                                              {"jb_mlje", f.rounding},
                                                              {"jb_zlje", f.change},
                                                              {"jb_thje", f.returns},
                                                              {"jb_rkje", f.cashIn},
                                                              {"jb_ckje", f.cashOut},
                                                              {"jb_xfje", f.topUps},
                                                              {"jb_xjje2", f.topUpCash},
                                                              {"jb_yhkje2", f.topUpBankCard},
                                                              {"jb_wxje2", f.topUpWechat},
                                                              {"jb_zfbje2", f.topUpAlipay},
                                                              {"jb_zlje2", f.topUpChange},
                                                              {"jb_yjje", f.toHandIn()},
                                                              {"jb_sjje", handedIn},
                                                              {"jb_note", note}});
    tx.commit();
    return id;
}
