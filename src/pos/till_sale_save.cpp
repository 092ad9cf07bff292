/*
 * Turns the lines of a sale into stored documents. WriteTillDocument is the entry: it checks the
 * login, opens the one transaction and hands over to writeTillSale or, for a refund kind, to
 * WriteTillReturn. The sale branch settles the number, refreshes the lines, copies them to the
 * till tables, builds the document header from the till header and then posts. Steps depend on the
 * rows written by earlier ones, so their order matters. An exception at any step leaves the
 * database and the sale's number as they were, and TillFailureText gives the words for the
 * cashier.
 */
#include "pos/till_sale.h"

#include "common/clock.h"
#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/login_claim.h"
#include "common/login_state.h"
#include "common/numbering.h"
#include "common/text_format.h"
#include "platform/db/db_errors.h"
#include "pos/till_sale_internal.h"
#include "posting/document_posting.h"
#include "posting/member_effects.h"
#include "posting/posting_rows.h"

// The sale's save: the document kinds, the payment's writes in one transaction and the
// words a failed step is reported in (a busy or lost database, a full disk or a database that
// cannot be written in the system's words, anything else without the engine's text).

using till_internal::dbl;

// The sale's docLines is the very table the lines are entered in, so saving needs no copy of them
// into the document, only one into the till tables. The omitted last member leaves refund false.
const TillDocumentKind& TillSaleKind() {
    static const TillDocumentKind k{"XS", "jxc_posxsd", "jxc_posxssp", "jxc_lsxsd", "jxc_lsxssp", "XS", &CheckSpxs};
    return k;
}

// Shares the till tables with the sale but has its own document tables; refund true is what sends
// WriteTillDocument to WriteTillReturn.
const TillDocumentKind& TillReturnKind() {
    static const TillDocumentKind k{"XT",         "jxc_posxsd", "jxc_posxssp", "jxc_xsthd", "jxc_xsthsp",
                                    "XT",         &CheckXsth,   true};
    return k;
}

QString TillSaleReturnedText() {
    return QStringLiteral("该销售单已经退货，不能重复退货！");
}

// Tests go from the particular to the general: a lost connection, then failures already worded for
// the user, then everything else. Only this last group is logged, with the engine's message and
// statement, while the cashier gets the general text.
QString TillFailureText(const std::exception& e) {
    if (const auto* d = dynamic_cast<const db::DbError*>(&e)) {
        if (d->code() == db::errc::Connection)
            return QStringLiteral("与数据库服务器的连接已断开，本次操作没有保存，请检查网络后再试！");
        // Already in the system's words, naming the folder or the server.
        if (db::IsWordedFailure(*d)) return d->message();
        qWarning("till step failed: %s [%s]", qPrintable(d->message()), qPrintable(d->sql()));
    } else {
        qWarning("till step failed: %s", e.what());
    }
    return QStringLiteral("数据库操作失败，本次操作没有保存，请重试！");
}

QString TillLinesPostedText(const QString& number) {
    return QStringLiteral("单号%1的商品已随其他单据审核，不能保存！请清除后重新录入。").arg(number);
}

QString TillSaleEmptyText() {
    return QStringLiteral("没有销售商品，不能保存！");
}

QString StoredValueShortText() {
    return QStringLiteral("该会员卡余额不足，不能保存！");
}

namespace {

// The sale's writes, inside the transaction WriteTillDocument holds.
QString writeTillSale(const TillDocumentKind& kind, TillSale& sale, const TillPayment& p) {
    db::Database& d = Db();
    const auto [th, tl, dh, dl] = till_internal::TablesOf(kind);
    // The number before KeepNumberFree may replace it; needed for the comparison, the refusal text
    // and the release at the end.
    const QString shown = sale.number;
    const auto ownLines = [&](const QString& n) {
        return d.scalar(QStringLiteral("select count(*) from %1 where gl_djh=?1 and a_name=?2").arg(dl),
                        {n, sale.cashier})
            .toLongLong();
    };
    // Counted before a renumbering can move the lines. If 5 stood under the old number and only 3
    // arrive under the new one, the save is refused rather than storing a part.
    const qint64 lines = ownLines(shown);
    KeepNumberFree(sale);
    const QString number = sale.number;
    // The sale is written with every line the cashier sees, or not at all.
    if (lines == 0 || (number != shown && ownLines(number) != lines))
        throw PostingRefused(lines == 0 ? TillSaleEmptyText() : TillLinesPostedText(shown));
    const QVariantList mine{number, sale.cashier};
    const QString member = MemberOfCard(sale.memberCard);
    if (!member.isEmpty() && p.storedValue > 0) {
        // Read inside the transaction; a missing or null balance counts as 0. The excess is
        // rounded to two decimals before the test, so paying 50 from 49.996 passes and from 49.99
        // is refused.
        const double balance =
            dbl(d.scalar(QStringLiteral("select hy_zhje from jxc_hyxx where hy_sn=?1"), {member}));
        if (RoundHalfUp(p.storedValue - balance, 2) > 0) throw PostingRefused(StoredValueShortText());
    }
    // Brings the derived columns in line with quantity, price and amount, and must precede the
    // copy, which takes ls_zcb and ls_zsl. Quantity 3, factor 12 and cost 30 give ls_zsl 36,
    // ls_zcb 90 and ls_cbj2 2.5.
    d.exec(QStringLiteral("update %1 set ls_cksl=ls_sl,ls_zcb=ls_cbj*ls_sl,ls_zsl=ls_sl*g_zhxs,ls_je=ls_zje,"
                          "ls_taxdj=ls_dj,ls_cbj2=ls_cbj/g_zhxs where gl_djh=?1 and a_name=?2")
               .arg(dl),
           mine);
    d.exec(QStringLiteral("insert into %1 (gl_djh,g_sn,pos_dj,pos_sl,pos_zje,pos_dzl,pos_zhje,a_name,t_scrq,pos_cbj,"
                          "pos_zcb,pos_lsj,pos_zsl,dw_name,g_sptm,g_zhxs,t_zp) select gl_djh,g_sn,ls_dj,ls_sl,ls_zje,"
                          "ls_dzl,ls_zhje,a_name,t_scrq,ls_cbj,ls_zcb,ls_lsj,ls_zsl,dw_name,g_sptm,g_zhxs,t_zp from %2 "
                          "where gl_djh=?1 and a_name=?2 order by id")
               .arg(tl, dl),
           mine);
    d.exec(QStringLiteral("update %1 set t_zp='' where t_zp is null and gl_djh=?1").arg(tl), {number});
    // What the lines give away against price times quantity: price 10, quantity 2 and amount 18
    // count as 2. Together with a rounding of 0.5, pos_yhzkje becomes 2.5.
    const double lineDiscounts = dbl(
        d.scalar(QStringLiteral("select sum(ls_dj*ls_sl-ls_zje) as yhzkje from %1 where gl_djh=?1 and a_name=?2")
                     .arg(dl),
                 mine));
    const QString time = Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Payable 100.3 less rounding 0.3 is stored as 100; the six decimals only remove binary noise.
    const double paid = RoundHalfUp(p.payable - p.rounding, 6);
    // This row is written first because the document header below is selected from it.
    InsertRow(th, {{"gl_djh", number},
                   {"hy_sn", member},
                   {"pos_xsrq", time},
                   {"kh_sn", GetDefaultKhSn()},
                   {"ck_sn", sale.warehouse},
                   {"pos_yfje", paid},
                   {"pos_sfje", paid},
                   {"pos_mlje", p.rounding},
                   {"pos_yhje", p.rounding},
                   {"pos_yhzkje", RoundHalfUp(p.rounding + lineDiscounts, 6)},
                   {"a_name", sale.cashier},
                   {"u_sn", p.salesman},
                   {"pos_note", p.note},
                   {"pos_zffs", 5},
                   {"pos_xj", p.cash},
                   {"pos_czk", p.storedValue},
                   {"pos_yhk", p.bankCard},
                   {"pos_djq", p.voucher},
                   {"pos_wxje", p.wechat},
                   {"pos_zfbje", p.alipay},
                   {"pos_zlje", p.change},
                   {"pos_rjid", ""},
                   {"pos_bcjf", 0},
                   {"pos_zjf", 0},
                   {"pos_jfye", 0}});
    if (!member.isEmpty()) ApplyPosMember(number, member, QString::fromLatin1(kind.memberMode));
    // Amount less quantity times g_pjjj, summed over the till copy: amount 18, quantity 2 and
    // g_pjjj 6 give 6. Lines whose goods are not in jxc_goods drop out of the join.
    const double profit = dbl(d.scalar(QStringLiteral("select sum(a.pos_zje-a.pos_sl*b.g_pjjj) as lr from %1 a,"
                                                      "jxc_goods b where a.g_sn=b.g_sn and a.gl_djh=?1")
                                           .arg(tl),
                                       {number}));
    // With ParamCs014 on, the document carries the same date and time as the till copy.
    const QString date = StrIsTrue(ParamCs014) ? time : TodayText();
    // Here ls_yfje is the payable before rounding, unlike pos_yfje in the till header: 100.3 due,
    // 100 in ls_sfje and 0.3 in ls_yhje. The cashier is entered as checker too.
    d.exec(QStringLiteral("insert into %1 (gl_djh,kh_sn,ck_sn,ls_xsrq,ls_yfje,ls_sfje,u_sn,ls_note,a_name,ls_yhje,"
                          "ls_th,ls_qk,ls_lr,hy_sn,pos_zffs,pos_xj,pos_czk,pos_yhk,pos_djq,pos_rjid,ls_jsfs,ls_kmmc,"
                          "ls_status,ls_checker,ls_chkrq,ls_dhbz,ls_hkje,ls_fpno,ls_fpje,ls_yf,ls_bzf) select "
                          "gl_djh,kh_sn,ck_sn,?2,?3,pos_sfje,u_sn,pos_note,a_name,?4,0,0,?5,?6,pos_zffs,pos_xj,"
                          "pos_czk,pos_yhk,pos_djq,pos_rjid,0,'现金',1,a_name,?7,1,0,'',0,0,0 from %2 where "
                          "gl_djh=?1")
               .arg(dh, th),
           {number, date, p.payable, p.rounding, RoundHalfUp(profit, 6), member, TodayText()});
    if (p.rounding != 0) SetXsDiscountLine(number, paid, p.payable);
    // Gets nothing but the number, so whatever it needs of this sale must be in the tables by now.
    kind.post(number);
    // Has to follow the posting, as an update reaches only ledger rows that already exist.
    d.exec(QStringLiteral("update jxc_goodslist set gl_fdmc='99' where gl_djh=?1"), {number});
    // Saved: the number is the sale's now, no longer one this run holds for its lines.
    ReleaseDjh(dl, shown);
    ReleaseDjh(dl, number);
    return number;
}

}  // namespace

QString WriteTillDocument(const TillDocumentKind& kind, TillSale& sale, const TillPayment& p) {
    // A login lost to another workstation saves nothing under the cashier.
    if (const QString lost = LostLoginRefusal(); !lost.isEmpty()) throw PostingRefused(lost);
    // Covers both branches, since either may change sale.number; it outlives the transaction, so
    // the number goes back after the rollback.
    till_internal::KeptNumber kept(sale);
    db::Transaction tx(Db());
    const QString number =
        kind.refund ? till_internal::WriteTillReturn(kind, sale, p) : writeTillSale(kind, sale, p);
    tx.commit();
    kept.committed();
    return number;
}
