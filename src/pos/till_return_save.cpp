#include "pos/till_sale.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/numbering.h"
#include "common/rights_log.h"
#include "common/text_format.h"
#include "pos/till_return.h"
#include "pos/till_sale_internal.h"
#include "posting/document_posting.h"
#include "posting/member_effects.h"
#include "posting/posting_rows.h"

// Writing a till return: the till copy with negative lines and amounts, the checked customer
// return, the member effects, the stored-value refund, the posting and the marks.

using till_internal::dbl;

namespace {

// The return's number is drawn when its window opens: another till may have saved one
// under it since, and then this return moves to a fresh number, taking only its own lines
// (those that point to the sale taken back).
bool keepReturnNumberFree(TillSale& sale, const TillDocumentKind& kind, const QString& returnedSale) {
    db::Database& d = Db();
    const QString n = sale.number;
    const bool taken =
        !d.scalar(QStringLiteral("select 1 from %1 where gl_djh=?1 limit 1").arg(QLatin1String(kind.docHeader)), {n})
             .isNull() ||
        !d.scalar(QStringLiteral("select 1 from %1 where gl_djh=?1 limit 1").arg(QLatin1String(kind.tillHeader)), {n})
             .isNull() ||
        !d.scalar(QStringLiteral("select 1 from %1 where gl_djh=?1 and a_name<>?2 limit 1")
                      .arg(QLatin1String(kind.docLines)),
                  {n, sale.cashier})
             .isNull() ||
        DjhHeldElsewhere(QLatin1String(kind.docLines), n);
    if (!taken) return false;
    // A document posted under the number may hold lines of this name: none of them moves.
    if (!d.scalar(QStringLiteral("select 1 from jxc_goodslist where gl_djh=?1 limit 1"), {n}).isNull() &&
        !d.scalar(QStringLiteral("select 1 from %1 where gl_djh=?1 and a_name=?2 limit 1")
                      .arg(QLatin1String(kind.docHeader)),
                  {n, sale.cashier})
             .isNull())
        throw PostingRefused(QStringLiteral("退货单号%1已被其他单据使用，请重新调入销售单！").arg(n));
    const QString fresh = NewTillReturnNumber();
    const QString lines = QLatin1String(kind.docLines);
    HoldDjh(lines, fresh);
    // The lines under another running program's number are that program's: none of them moves.
    if (!DjhHeldElsewhere(lines, n)) {
        if (returnedSale.isEmpty())
            d.exec(QStringLiteral("update %1 set gl_djh=?1 where gl_djh=?2 and a_name=?3").arg(lines),
                   {fresh, n, sale.cashier});
        else
            d.exec(QStringLiteral("update %1 set gl_djh=?1 where gl_djh=?2 and a_name=?3 and id2 in (select id from "
                                  "jxc_lsxssp where gl_djh=?4)")
                       .arg(lines),
                   {fresh, n, sale.cashier, returnedSale});
        ReleaseDjh(lines, n);
    }
    sale.number = fresh;
    return true;
}

}  // namespace

QString till_internal::WriteTillReturn(const TillDocumentKind& kind, TillSale& sale, const TillPayment& p) {
    db::Database& d = Db();
    const auto [th, tl, dh, dl] = till_internal::TablesOf(kind);
    const QString shown = sale.number;
    keepReturnNumberFree(sale, kind, p.returnedSale);
    const QString number = sale.number;
    const QVariantList mine{number, sale.cashier};
    // Another till may have taken back the same lines since this return was loaded.
    const QString refusal = TillReturnQtyRefusal(number, sale.cashier, p.returnedSale);
    if (!refusal.isEmpty()) throw PostingRefused(refusal);
    if (d.scalar(QStringLiteral("select count(*) from %1 where gl_djh=?1 and a_name=?2").arg(dl), mine)
            .toLongLong() == 0)
        throw PostingRefused(QStringLiteral("没有退货商品，不能保存！"));
    d.exec(QStringLiteral("insert into %1 (gl_djh,g_sn,pos_dj,pos_sl,pos_zje,pos_dzl,pos_zhje,a_name,t_scrq,pos_cbj,"
                          "pos_zcb,pos_lsj,pos_zsl,dw_name,g_sptm,g_zhxs,t_zp) select gl_djh,g_sn,th_dj,-th_sl,"
                          "-th_zje,th_dzl,-th_zje,a_name,t_scrq,th_cbj,-th_zcb,th_lsj,-th_zsl,dw_name,g_sptm,g_zhxs,'' "
                          "from %2 where gl_djh=?1 and a_name=?2 order by id")
               .arg(tl, dl),
           mine);
    const double discount = -dbl(d.scalar(
        QStringLiteral("select sum(th_dj*th_sl-th_zje) from %1 where gl_djh=?1 and a_name=?2").arg(dl), mine));
    const double total = -p.payable;
    InsertRow(th, {{"gl_djh", number},
                   {"hy_sn", p.member},
                   {"kh_sn", p.customer},
                   {"ck_sn", sale.warehouse},
                   {"u_sn", p.salesman},
                   {"pos_xsrq", Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
                   {"pos_yfje", total},
                   {"pos_sfje", total},
                   {"pos_mlje", 0},
                   {"pos_yhje", 0},
                   {"pos_yhzkje", RoundHalfUp(discount, 6)},
                   {"a_name", sale.cashier},
                   {"pos_note", p.note},
                   {"pos_zffs", 1},
                   {"pos_xj", -p.cash},
                   {"pos_czk", -p.storedValue},
                   {"pos_yhk", -p.bankCard},
                   {"pos_djq", -p.voucher},
                   {"pos_wxje", -p.wechat},
                   {"pos_zfbje", -p.alipay},
                   {"pos_zlje", p.change},
                   {"pos_rjid", ""},
                   {"pos_zjf", 0},
                   {"pos_bcjf", 0},
                   {"pos_jfye", 0}});
    // The card part is on the return as on the till header, so its posting leaves it off the cash row.
    InsertRow(dh, {{"gl_djh", number},
                   {"hy_sn", p.member},
                   {"kh_sn", p.customer},
                   {"ck_sn", sale.warehouse},
                   {"u_sn", p.salesman},
                   {"th_xsrq", TodayText()},
                   {"th_yfje", total},
                   {"th_sfje", total},
                   {"th_fpje", total},
                   {"th_note", ""},
                   {"th_fpno", ""},
                   {"a_name", sale.cashier},
                   {"th_status", 1},
                   {"th_checker", sale.cashier},
                   {"th_chkrq", TodayText()},
                   {"th_jsfs", 1},
                   {"th_hkje", 0},
                   {"th_kmmc", QStringLiteral("现金")},
                   {"th_qk", 1},
                   {"pos_zffs", 1},
                   {"pos_xj", -p.cash},
                   {"pos_czk", -p.storedValue},
                   {"pos_yhk", -p.bankCard},
                   {"pos_djq", -p.voucher}});
    if (!p.member.isEmpty()) {
        ApplyPosMember(number, p.member, QString::fromLatin1(kind.memberMode));
        if (p.storedValue != 0)
            d.exec(QStringLiteral("update jxc_hyxx set hy_zhje=ifnull(hy_zhje,0)+?1 where hy_sn=?2"),
                   {p.storedValue, p.member});
    }
    kind.post(number);
    d.exec(QStringLiteral("update jxc_goodslist set gl_fdmc='99' where gl_djh=?1"), {number});
    // Marked as the back office marks a returned sale, so that it is not taken back twice.
    if (!p.returnedSale.isEmpty())
        d.exec(QStringLiteral("update jxc_lsxsd set ls_th=1,ls_fdmc=?1 where gl_djh=?2"), {number, p.returnedSale});
    if (!p.authoriser.isEmpty())
        WriteLog(QStringLiteral("柜长") + p.authoriser + QStringLiteral("授权退货") + number);
    // Saved: the number is the return's now, no longer one this run holds for its lines.
    ReleaseDjh(dl, shown);
    ReleaseDjh(dl, number);
    return number;
}
