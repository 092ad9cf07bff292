/*
 * Suggests a sale price by trying sources in turn until one gives a value. Prices travel as text
 * during the search: "" means not found and lets it go on, while "0" is a price and ends it.
 * ParamXsdj decides whether the last sale or the customer's level is asked, and ParamCs013 whether
 * levels count at all. The two suggestion functions return rounded text; UnitLevelPrice returns an
 * unrounded number and passes over a level price of 0.
 */
#include "posting/price_suggestion.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/text_format.h"

namespace {

// The level that stands for the plain price column g_sj.
const QString kRetail = QStringLiteral("1000");

// First value of a statement as text; "" when there is no row or the value is NULL, so that
// a stored NULL price lets the search go on while a stored 0 is a price.
QString firstText(const QString& sql, const QVariantList& params) {
    return db::ValueToText(Db().scalar(sql, params));
}

// The customer's level for the level prices; an empty type counts as retail.
QString customerLevel(const QString& customer) {
    // With levels switched off every customer is treated as retail, without a read.
    if (!StrIsTrue(ParamCs013)) return kRetail;
    const QString level = firstText(QStringLiteral("select kt_sn from jxc_khxx where kh_sn=?1"), {customer});
    return level.isEmpty() ? kRetail : level;
}

// The column is spliced into the statement, so it must be a column name such as PriceLevelColumn
// returns.
QString goodsPrice(const QString& column, const QString& goods) {
    return firstText(QStringLiteral("select %1 from jxc_goods where g_sn=?1").arg(column), {goods});
}

// A price not found becomes 0 here, so callers cannot tell it from a stored 0. With two decimals
// 7.126 is rounded to 7.13.
QString rounded(const QString& price) {
    return db::FormatReal(RoundHalfUp(price.isEmpty() ? 0 : price.toDouble(), AmountDecimals));
}

}  // namespace

// The fourth character chooses the column: "1003" gives g_sj3, while "1000", "1007" and a level
// shorter than four characters give g_sj. The result is one of six fixed names, so it can be put
// into SQL text.
QString PriceLevelColumn(const QString& level) {
    const QChar c = level.size() >= 4 ? level.at(3) : QChar();
    if (c >= QLatin1Char('1') && c <= QLatin1Char('5')) return QStringLiteral("g_sj") + c;
    return QStringLiteral("g_sj");
}

QString GetKhPriceLevel(const QString& customer) {
    if (!StrIsTrue(ParamCs013)) return kRetail;
    const QString level =
        firstText(QStringLiteral("select kt_sn from jxc_khxx where kh_sn=?1 limit 1"), {customer});
    // An unknown customer ends up here as well, since no row and an empty level both read as "".
    return level.isEmpty() ? kRetail : level;
}

// After the quotation, setting "1" tries the last sale and then the level price, "0" tries the
// level price alone, and another value tries neither. The plain price g_sj is the last resort in
// each case. A quotation of 0 is returned as 0.
QString GetSalePrice(const QString& customer, const QString& goods) {
    // A quotation wins whatever the settings say.
    QString price = firstText(
        QStringLiteral("select kb_bj from jxc_khbj where g_sn=?1 and kh_sn=?2 order by id desc limit 1"),
        {goods, customer});
    if (price.isEmpty() && ParamXsdj == QLatin1String("1")) {
        // The newest checked sale to this customer in the main unit.
        price = firstText(QStringLiteral("select a.ls_dj from jxc_lsxssp a,jxc_lsxsd b,jxc_goods c "
                                         "where a.gl_djh=b.gl_djh and a.g_sn=c.g_sn and a.dw_name=c.dw_name "
                                         "and b.ls_status=1 and b.kh_sn=?1 and a.g_sn=?2 "
                                         "order by a.id desc limit 1"),
                          {customer, goods});
        if (price.isEmpty()) price = goodsPrice(PriceLevelColumn(customerLevel(customer)), goods);
    } else if (price.isEmpty() && ParamXsdj == QLatin1String("0")) {
        const QString level = customerLevel(customer);
        // Retail is skipped because its column is g_sj, which the fallback below reads anyway.
        if (level != kRetail) price = goodsPrice(PriceLevelColumn(level), goods);
    }
    if (price.isEmpty()) price = goodsPrice(QStringLiteral("g_sj"), goods);
    return rounded(price);
}

// Looks at neither quotations nor jxc_goods: when the unit has no row or its level column is NULL,
// the result is 0. The newest sale goes by sale date, with the line id deciding between equal
// dates.
QString GetUnitSalePrice(const QString& customer, const QString& goods, const QString& unit) {
    QString price;
    if (ParamXsdj == QLatin1String("1"))
        price =
            firstText(QStringLiteral("select a.ls_dj from jxc_lsxssp a,jxc_lsxsd b where a.gl_djh=b.gl_djh "
                                     "and a.dw_name=?1 and b.ls_status=1 and b.kh_sn=?2 and a.g_sn=?3 "
                                     "order by b.ls_xsrq desc,a.id desc limit 1"),
                      {unit, customer, goods});
    if (price.isEmpty())
        price = firstText(QStringLiteral("select %1 from jxc_goodsdw where g_sn=?1 and dw_name=?2")
                              .arg(PriceLevelColumn(customerLevel(customer))),
                          {goods, unit});
    return rounded(price);
}

// An empty unit means the main unit, priced in jxc_goods; other units are priced in jxc_goodsdw.
// Goods or units without a row give 0.
double UnitLevelPrice(const QString& goods, const QString& customer, const QString& unit) {
    db::Query q(&Db());
    if (unit.isEmpty())
        q.Open(QStringLiteral("select * from jxc_goods where g_sn=%1").arg(SqlQuote(goods)));
    else
        q.Open(QStringLiteral("select * from jxc_goodsdw where g_sn=%1 and dw_name=%2")
                   .arg(SqlQuote(goods), SqlQuote(unit)));
    if (q.IsEmpty()) return 0;
    double price = q.FieldByName(QStringLiteral("g_sj")).AsFloat();
    const QString level = GetKhPriceLevel(customer);
    const QString column = PriceLevelColumn(level);
    // A level price of 0 counts as not set: at level "1002" with g_sj 10, a g_sj2 of 8.5 gives 8.5
    // but a g_sj2 of 0 gives 10. The field test covers a table without that column.
    if (level != QLatin1String("1000") && q.HasField(column) && q.FieldByName(column).AsFloat() != 0)
        price = q.FieldByName(column).AsFloat();
    return price;
}
