/*
 * Adds up a cashier's takings over a stretch of time, stores them as a handover record and finds
 * where a running shift began. ComputeShiftFigures reads sales, returns, cash movements and
 * top-ups with four statements that share the parameters cashier, start and end. SaveShiftHandover
 * writes those figures; CurrentShiftStart later reads the end time of the last record to go on
 * after it. Times are texts of the form yyyy-MM-dd HH:mm:ss, whose order as text is their order in
 * time.
 */
#include "pos/shift_figures.h"

#include "common/data_module.h"
#include "platform/db/functions.h"
#include "posting/posting_rows.h"

#include <QDateTime>

#include <initializer_list>

namespace {

// One statement's sums over the cashier and the period (?1, ?2, ?3) into the figures given,
// in the order of its columns; a sum over no rows is 0.
void readShiftSums(const char* sql, const QString& cashier, const QString& start, const QString& end,
                   std::initializer_list<double*> into) {
    db::Statement st(Db(), QString::fromLatin1(sql));
    st.bind(1, cashier);
    st.bind(2, start);
    st.bind(3, end);
    // Without a row the figures keep the values they came with, 0 in a new ShiftFigures.
    if (!st.step()) return;
    int column = 0;
    // The list is matched to the columns by position alone, so a column added to a statement needs
    // its figure at the same place.
    for (double* figure : into) {
        const QVariant v = st.value(column++);
        *figure = v.isNull() ? 0 : v.toDouble();
    }
}

}  // namespace

ShiftFigures ComputeShiftFigures(const QString& cashier, const QString& start, const QString& end) {
    ShiftFigures f;
    // Sales are the documents with an amount above 0, returns those below it; a document of
    // exactly 0 is in neither.
    readShiftSums("select sum(pos_yfje),sum(pos_xj),sum(pos_czk),sum(pos_yhk),sum(pos_djq),sum(pos_mlje),"
                  "sum(pos_zlje),sum(pos_wxje),sum(pos_zfbje) from jxc_posxsd where a_name=?1 and pos_xsrq>=?2 and "
                  "pos_xsrq<=?3 and pos_yfje>0 and (pos_note<>'gd' or pos_note is null)",
                  cashier, start, end,
                  {&f.sales, &f.cash, &f.storedValue, &f.bankCard, &f.voucher, &f.rounding, &f.change, &f.wechat,
                   &f.alipay});
    // The returned amount is 0 or negative, which is why toHandIn adds it. With sales 500 of which
    // 100 stored value, returns -50 of which -20 stored value, cash in 200, cash out 80 and
    // top-ups 300, it gives 200 - 30 + 400 - 80 + 300 = 790.
    readShiftSums("select sum(pos_yfje),sum(pos_czk) from jxc_posxsd where a_name=?1 and pos_xsrq>=?2 and "
                  "pos_xsrq<=?3 and pos_yfje<0 and (pos_note<>'gd' or pos_note is null)",
                  cashier, start, end, {&f.returns, &f.returnStoredValue});
    readShiftSums("select sum(case when crk_flag='r' then crk_je else 0 end),sum(case when crk_flag='c' then crk_je "
                  "else 0 end) from jxc_crk where a_name=?1 and crk_rq>=?2 and crk_rq<=?3",
                  cashier, start, end, {&f.cashIn, &f.cashOut});
    readShiftSums("select sum(xf_je),sum(xf_xj),sum(xf_wxje),sum(xf_xyk),sum(xf_zfbje),sum(xf_zlje) from jxc_hyxf "
                  "where a_name=?1 and xf_rq>=?2 and xf_rq<=?3",
                  cashier, start, end,
                  {&f.topUps, &f.topUpCash, &f.topUpWechat, &f.topUpBankCard, &f.topUpAlipay, &f.topUpChange});
    return f;
}

qint64 SaveShiftHandover(const QString& cashier, const QString& start, const QString& end, const ShiftFigures& f,
                         double handedIn, const QString& note) {
    db::Transaction tx(Db());
    // The amount due is stored and not left to be worked out later: returnStoredValue has no
    // column in this row, so jb_yjje could not be rebuilt from the others.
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

QString CurrentShiftStart(const QString& cashier, const QDateTime& now) {
    const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    const QString nowText = now.toString(format);
    db::Database& d = Db();
    // The latest record counts by id, not by its end time.
    const QVariant lastEnd =
        d.scalar(QStringLiteral("select jb_endtime from jxc_poshb where a_name=?1 order by id desc limit 1"), {cashier});
    QString from = now.date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
    if (!lastEnd.isNull()) {
        const QDateTime end = db::ParseDateTimeText(db::ValueToText(lastEnd));
        // An end time that cannot be read gives no point to go on from, so the shift starts now.
        if (!end.isValid()) return nowText;
        // The handover counted its last second.
        from = end.addSecs(1).toString(format);
    }
    QString first;
    // The earliest moment of the three tables wins. An empty result means no rows in that table
    // and must not be compared, since an empty text sorts before every time.
    for (const char* sql : {"select min(pos_xsrq) from jxc_posxsd where a_name=?1 and pos_xsrq>=?2 and pos_xsrq<=?3 "
                            "and (pos_note<>'gd' or pos_note is null)",
                            "select min(crk_rq) from jxc_crk where a_name=?1 and crk_rq>=?2 and crk_rq<=?3",
                            "select min(xf_rq) from jxc_hyxf where a_name=?1 and xf_rq>=?2 and xf_rq<=?3"}) {
        const QString t = db::ValueToText(d.scalar(QString::fromLatin1(sql), {cashier, from, nowText}));
        if (!t.isEmpty() && (first.isEmpty() || t < first)) first = t;
    }
    if (first.isEmpty()) return nowText;
    // After a handover at 14:00:00 and a sale at 14:20:00 the shift starts at 14:00:01; with no
    // handover yet and a first sale at 08:05:00 today, it starts at 08:05:00.
    return lastEnd.isNull() ? first : from;
}
