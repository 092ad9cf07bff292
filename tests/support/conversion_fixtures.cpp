/*
 * Writes stocktakes, splits and bundles for tests as rows of a line table and a header table. Each
 * save function settles the document number, inserts the line rows, then a header with status 0;
 * the matching post function saves the same way and passes the number to CheckDocument. Splits and
 * bundles share one routine, which differs between them in tables, column prefix and number
 * prefix. The operator name falls back on the global CurOperatorName, so the login state has to be
 * set before saving without one.
 */
#include "support/conversion_fixtures.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/numbering.h"
#include "common/text_format.h"
#include "posting/check_sequence.h"
#include "posting/posting_rows.h"

namespace fx {

namespace {

// Hands the number back so that saving, checking and returning fit in one expression. If the check
// throws, the caller gets no number.
QString checkedDocument(const QString& number) {
    CheckDocument(number);
    return number;
}

// A number given in the options is used as it is. Otherwise both tables are asked for their next
// number and the greater is taken, so lines stored without a header still push the number on. The
// comparison goes character by character, so it ranks by count only for numbers of equal length:
// "10" sorts before "9".
QString numberFor(const QString& prefix, const QString& header, const QString& lines, const QString& date,
                  const DocOptions& o) {
    if (!o.number.isEmpty()) return o.number;
    // The date may carry a time: "2024-01-05 10:30:00" is cut to "2024-01-05".
    QString n = GetNewDjh(header, QStringLiteral("gl_djh"), prefix, date.left(10));
    const QString byLines = GetNewDjh(lines, QStringLiteral("gl_djh"), prefix, date.left(10));
    return byLines > n ? byLines : n;
}

QString conversion(bool split, const QString& date, const Converted& c, const QVector<Line>& lines,
                   const DocOptions& o) {
    const QString p = split ? QStringLiteral("cf_") : QStringLiteral("kb_");
    const QString header = split ? QStringLiteral("jxc_cfd") : QStringLiteral("jxc_kbd");
    const QString lineTable = split ? QStringLiteral("jxc_cfsp") : QStringLiteral("jxc_kbsp");
    const QString number = numberFor(split ? QStringLiteral("CF") : QStringLiteral("KB"), header, lineTable, date, o);
    const QString op = o.operatorName.isEmpty() ? CurOperatorName : o.operatorName;
    // Only the lines follow inWarehouse. With warehouse "01" and inWarehouse "02" the lines get 02
    // and the header 01.
    const QString lineWarehouse = o.inWarehouse.isEmpty() ? o.warehouse : o.inWarehouse;
    // The amount is rounded per line: 3 at 0.333 gives 0.999, stored as 1.00. Without lines the
    // header is still written.
    for (const Line& l : lines)
        InsertRow(lineTable, {{"gl_djh", number},
                              {"g_sn", l.goods},
                              {p + "dj", l.price},
                              {p + "sl", l.qty},
                              {p + "zje", RoundHalfUp(l.qty * l.price, 2)},
                              {"ck_sn", lineWarehouse},
                              {"a_name", op},
                              {"t_scrq", l.batchDate.isEmpty() ? date.left(10) : l.batchDate}});
    // Quantity and cost come from the caller and are not compared with the lines. The document
    // date keeps its time here, while the batch date falls back on the date part.
    InsertRow(header, {{"gl_djh", number},
                       {"ck_sn", o.warehouse},
                       {split ? "cf_cfrq" : "kb_kbrq", date},
                       {"g_sn", c.goods},
                       {p + "cbj", c.cost},
                       {p + "sl", c.qty},
                       {p + "note", o.note},
                       {"u_sn", o.handler},
                       {"a_name", op},
                       {p + "status", 0},
                       {p + "checker", ""},
                       {p + "chkrq", ""},
                       {"t_scrq", c.batchDate.isEmpty() ? date.left(10) : c.batchDate}});
    return number;
}

}  // namespace

QString saveStocktake(const QString& date, const QVector<CountLine>& lines, const DocOptions& o) {
    const QString number = numberFor(QStringLiteral("PD"), QStringLiteral("jxc_kcpd"), QStringLiteral("jxc_kcpdsp"), date, o);
    const QString op = o.operatorName.isEmpty() ? CurOperatorName : o.operatorName;
    double counted = 0, book = 0;
    for (const CountLine& l : lines) {
        // The amount is signed: book 10, counted 8 at cost 2.5 gives -5.00, a shortage. An empty
        // batch date stays empty here, unlike in a conversion.
        InsertRow(QStringLiteral("jxc_kcpdsp"), {{"gl_djh", number},
                                                 {"g_sn", l.goods},
                                                 {"t_scrq", l.batchDate},
                                                 {"kc_sl", l.book},
                                                 {"pd_sl", l.counted},
                                                 {"pd_dj", l.cost},
                                                 {"pd_zje", RoundHalfUp(l.cost * (l.counted - l.book), 2)},
                                                 {"kc_zsl", l.book},
                                                 {"a_name", op},
                                                 {"t_ph", ""}});
        counted += l.counted;
        book += l.book;
    }
    // The header carries sums over the lines: books of 10 and 5 with counts of 8 and 6 store 15
    // and 14.
    InsertRow(QStringLiteral("jxc_kcpd"), {{"gl_djh", number},
                                           {"pd_rq", date},
                                           {"ck_sn", o.warehouse},
                                           {"u_sn", o.handler},
                                           {"pd_sl", counted},
                                           {"kc_sl", book},
                                           {"pd_note", o.note},
                                           {"pd_status", 0},
                                           {"pd_checker", ""},
                                           {"pd_chkrq", ""},
                                           {"a_name", op}});
    return number;
}

QString postStocktake(const QString& date, const QVector<CountLine>& lines, const DocOptions& options) {
    return checkedDocument(saveStocktake(date, lines, options));
}

QString saveSplit(const QString& date, const Converted& source, const QVector<Line>& products, const DocOptions& o) {
    return conversion(true, date, source, products, o);
}

QString postSplit(const QString& date, const Converted& source, const QVector<Line>& products, const DocOptions& o) {
    return checkedDocument(saveSplit(date, source, products, o));
}

// The bundle goes to the header and the components to the lines, just as a split stores its source
// and products.
QString saveBundle(const QString& date, const Converted& bundle, const QVector<Line>& components, const DocOptions& o) {
    return conversion(false, date, bundle, components, o);
}

QString postBundle(const QString& date, const Converted& bundle, const QVector<Line>& components,
                   const DocOptions& o) {
    return checkedDocument(saveBundle(date, bundle, components, o));
}

}  // namespace fx
