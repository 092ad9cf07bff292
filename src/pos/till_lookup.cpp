/*
 * Turns a typed or scanned key into a sale line. TillLookup tries a scale barcode, then an exact
 * goods number or barcode, then, with ParamFzdw on, unit and extra barcodes, and last a search by
 * fragment. One hit goes straight to AddPickedLine, while several stay open in the picker for the
 * caller to choose from. AddPickedLine and AddScaleLine both price the goods through MomentPrice
 * and end in AddTillLine, whose result they return.
 */
#include "pos/till_sale.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/goods_units.h"
#include "common/login_state.h"
#include "common/text_format.h"
#include "common/ui/messages.h"
#include "platform/db/query.h"
#include "pos/till_sale_internal.h"
#include "posting/goods_ledger.h"
#include "posting/price_suggestion.h"

// What the cashier typed or scanned turned into a line: the goods lookup, the picker's row
// and the scale barcodes.

using till_internal::dbl;
using till_internal::txt;

namespace {

const QString kNoGoodsText = QStringLiteral("仓库里没有所查询的商品信息，请重新输入！");

// Goods and batch columns of the picker rows, the same for every lookup.
const char* const kPickColumns =
    "a.g_sn,a.g_name,a.gg_name,a.g_sccs,a.g_sj,a.g_lsj,a.g_tjsp,c.t_scrq,c.t_sl";

// This sale's take from each batch, in main units.
QString takenJoin() {
    // ?1 and ?2 are the sale number and the cashier, so a query that joins this text has to pass
    // its values in that order. A batch this sale has not touched gets null from the outer join,
    // which the queries turn into 0 with ifnull.
    return QStringLiteral(
        "left outer join (select g_sn,t_scrq,sum(ls_zsl) as sl from jxc_lsxssp where gl_djh=?1 and "
        "a_name=?2 group by g_sn,t_scrq) e on e.g_sn=c.g_sn and e.t_scrq=c.t_scrq");
}

// The picker is a query of rows kept in memory: its statement gets the values quoted in one
// pass over the placeholders ?1 … ?9, so that no value is read as a placeholder.
QString withQuotedValues(const QString& sql, const QVariantList& values) {
    QString out;
    out.reserve(sql.size() + 64);
    for (int i = 0; i < sql.size(); ++i) {
        if (sql[i] == QLatin1Char('?') && i + 1 < sql.size() && sql[i + 1].isDigit()) {
            // A single digit is read, so ?10 would be taken as ?1 followed by a 0. A number beyond
            // the list is filled with an empty text.
            const int n = sql[i + 1].digitValue();
            out += SqlQuote(values.value(n - 1).toString());
            ++i;
        } else {
            out += sql[i];
        }
    }
    return out;
}

}  // namespace

LookupResult TillLookup(TillSale& sale, const QString& key, db::Query& picker) {
    if (sale.warehouse.isEmpty()) {
        MsgInfo(QStringLiteral("请添加仓库信息！"));
        return LookupResult::NoWarehouse;
    }
    const TillSettings& s = sale.settings;
    if (s.scaleLayout != 0 && (key.size() == 13 || key.size() == 18) &&
        (key.left(2) == s.weighedPrefix || key.left(2) == s.countedPrefix)) {
        // A result that is not positive does not end the lookup: the whole key then goes on as an
        // ordinary goods key.
        if (AddScaleLine(sale, key) > 0) return LookupResult::Added;
    }
    // The key as typed or in the stored form of master data (quotes and the like full-width).
    const QString safe = SafeSqlText(key);
    // The order fixes the numbers in the statements below: ?1 and ?2 belong to takenJoin, ?3 is
    // the warehouse, ?4 and ?5 are the two forms of the key.
    const QVariantList params{sale.number, sale.cashier, sale.warehouse, key, safe};
    const QString pick = QString::fromLatin1(kPickColumns);
    // Chooses the branch without looking at stock or warehouse. A key that is known exactly but
    // has no room in this warehouse ends as Absent and is not searched as a fragment, so no
    // similar goods are offered in its place.
    const bool known =
        !Db().scalar(QStringLiteral("select g_sn from jxc_goods where g_sptm in (?1,?2) or g_sn in (?1,?2) limit 1"),
                     {key, safe})
             .isNull();
    auto run = [&](const QString& sql, const QVariantList& values) {
        picker.Close();
        picker.Open(withQuotedValues(sql, values));
        return picker.RecordCount();
    };
    int rows = 0;
    if (known) {
        // One more main unit must fit into the batch after this sale's own take: a batch of 5 with
        // 4 taken passes, since 5 >= 4 + 1, but with 5 taken it fails and a later batch is tried.
        // The order by t_scrq with limit 1 gives the earliest batch that has room.
        rows = run(QStringLiteral("select %1,a.dw_name as dwname,a.g_sptm as sptm,1 as zhxs from jxc_goods a "
                                  "inner join jxc_tkc c on a.g_sn=c.g_sn %2 where a.g_sn<>'00000000' and a.g_jy=0 "
                                  "and c.ck_sn=?3 and (a.g_sptm in (?4,?5) or a.g_sn in (?4,?5)) "
                                  "and c.t_sl>=ifnull(e.sl,0)+1 order by c.t_scrq limit 1")
                       .arg(pick, takenJoin()),
                   params);
    } else {
        if (StrIsTrue(ParamFzdw)) {
            // A unit barcode needs room for the whole unit, counted in main units. With g_zhxs 12
            // and a batch of 30, 12 already taken passes as 30 >= 24, while 24 taken would need 36
            // and fails.
            rows = run(QStringLiteral("select %1,d.dw_name as dwname,d.g_sptm as sptm,d.g_zhxs as zhxs from "
                                      "jxc_goods a inner join jxc_tkc c on a.g_sn=c.g_sn inner join jxc_goodsdw d on "
                                      "a.g_sn=d.g_sn %2 where a.g_sn<>'00000000' and a.g_jy=0 and c.ck_sn=?3 and "
                                      "d.g_sptm in (?4,?5) and c.t_sl>=ifnull(e.sl,0)+d.g_zhxs "
                                      "order by c.t_scrq limit 1")
                           .arg(pick, takenJoin()),
                       params);
            // A barcode from jxc_goodstm stands for one main unit, hence zhxs 1 and the unit name
            // of the goods itself.
            if (rows == 0)
                rows = run(QStringLiteral("select %1,a.dw_name as dwname,d.g_sptm as sptm,1 as zhxs from jxc_goods a "
                                          "inner join jxc_tkc c on a.g_sn=c.g_sn inner join jxc_goodstm d on "
                                          "a.g_sn=d.g_sn %2 where a.g_sn<>'00000000' and a.g_jy=0 and c.ck_sn=?3 "
                                          "and d.g_sptm in (?4,?5) and c.t_sl>=ifnull(e.sl,0)+1 "
                                          "order by c.t_scrq limit 1")
                               .arg(pick, takenJoin()),
                           params);
        }
        if (rows == 0) {
            // The fragment as typed and in the stored form.
            QStringList matches;
            QStringList forms{key};
            if (safe != key) forms << safe;
            for (const QString& form : forms) {
                const QString like = SqlQuoteContains(form);
                matches << QStringLiteral("a.g_sn like %1 or a.g_name like %1 or a.g_jm like %1 or a.g_sptm like %1")
                               .arg(like);
            }
            // Each batch in stock is a row of its own, so even a single goods with two batches
            // leads to the picker.
            rows = run(QStringLiteral("select distinct %1,a.dw_name as dwname,a.g_sptm as sptm,1 as zhxs from "
                                      "jxc_goods a,jxc_tkc c where a.g_sn=c.g_sn and a.g_sn<>'00000000' and "
                                      "a.g_jy=0 and c.ck_sn=?1 and (%2) and c.t_sl>0 order by a.g_sn,c.t_scrq")
                           .arg(pick, matches.join(QStringLiteral(" or "))),
                       {sale.warehouse});
        }
    }
    if (rows == 0) {
        MsgInfo(kNoGoodsText);
        return LookupResult::Absent;
    }
    // AddPickedLine reads the picker's current row, so the query is placed on its first row
    // beforehand.
    picker.First();
    if (rows == 1) {
        AddPickedLine(sale, picker);
        return LookupResult::Added;
    }
    return LookupResult::Picker;
}

qint64 AddPickedLine(TillSale& sale, db::Query& picker) {
    TillLineValues l;
    l.goods = picker.FieldByName(QStringLiteral("g_sn")).AsString();
    l.unit = picker.FieldByName(QStringLiteral("dwname")).AsString();
    l.barcode = picker.FieldByName(QStringLiteral("sptm")).AsString();
    l.batch = picker.FieldByName(QStringLiteral("t_scrq")).AsString();
    // The factor is looked up again from goods and unit; the picker's zhxs is not read here. Zero
    // or less is replaced by 1, which makes the line count as main units.
    l.factor = StrIsTrue(ParamFzdw) ? GetUnitFactor(l.goods, l.unit) : 1;
    if (l.factor <= 0) l.factor = 1;
    double base = picker.FieldByName(QStringLiteral("g_sj")).AsFloat();
    l.retail = picker.FieldByName(QStringLiteral("g_lsj")).AsFloat();
    // A unit other than the main one takes both retail and base price from the unit's own data.
    // The suggested price of ParamXsdj applies only at factor 1, and an empty suggestion leaves
    // g_sj in force.
    if (l.factor != 1) {
        l.retail = dbl(Db().scalar(
            QStringLiteral("select g_lsj from jxc_goodsdw where dw_name=?1 and g_sn=?2 order by id limit 1"),
            {l.unit, l.goods}));
        base = GetUnitSalePrice(QStringLiteral("100001"), l.goods, l.unit).toDouble();
    } else if (ParamXsdj == QLatin1String("1")) {
        const QString suggested = GetSalePrice(QStringLiteral("100001"), l.goods);
        if (!suggested.isEmpty()) base = suggested.toDouble();
    }
    const TillPrice p = MomentPrice(sale, l.goods, base);
    l.price = p.price;
    l.discount = p.discount;
    // The amount is worked out without a quantity: 10.00 at a discount of 0.9 gives 9.00.
    l.amount = p.price * p.discount;
    l.cost = GetAvgCost(l.goods, sale.warehouse, TodayText());
    return AddTillLine(sale, l);
}

qint64 AddScaleLine(TillSale& sale, const QString& key) {
    // The goods code follows the two prefix characters: 2012345006789 gives 12345. ScaleLineValues
    // gets the whole key and works out the rest.
    const QString code = key.mid(2, 5);
    TillLineValues l;
    double base = 0;
    {
        // Unit barcodes are asked first, and the main and extra barcodes only when no unit
        // matches. The inner scope ends both statements before the line is priced and added.
        db::Statement unit(Db(), QStringLiteral("select b.g_sn,b.g_sj,b.g_zhxs,b.dw_name,c.t_scrq,b.g_lsj from "
                                                "jxc_goodsdw b,jxc_tkc c where b.g_sn=c.g_sn and c.ck_sn=?1 and "
                                                "b.g_sptm=?2 and c.t_sl>0 order by c.t_scrq limit 1"));
        unit.bindAll({sale.warehouse, code});
        if (unit.step()) {
            l.goods = txt(unit.value(0));
            base = dbl(unit.value(1));
            l.factor = unit.value(2).isNull() ? 1 : unit.value(2).toDouble();
            l.unit = txt(unit.value(3));
            l.batch = txt(unit.value(4));
            l.retail = dbl(unit.value(5));
        } else {
            // The union drops the repeated row when a goods matches by its main and by an extra
            // barcode. Sorting by date and then goods number settles which goods wins when two
            // share a code and a date.
            db::Statement main(
                Db(), QStringLiteral("select * from (select a.g_sn,a.g_sj,a.g_lsj,a.dw_name,c.t_scrq,c.t_sl from "
                                     "jxc_goods a,jxc_tkc c where a.g_sn=c.g_sn and c.ck_sn=?1 and a.g_sptm=?2 and "
                                     "c.t_sl>0 union select a.g_sn,a.g_sj,a.g_lsj,a.dw_name,c.t_scrq,c.t_sl from "
                                     "jxc_goods a,jxc_tkc c,jxc_goodstm b where a.g_sn=c.g_sn and a.g_sn=b.g_sn and "
                                     "c.ck_sn=?1 and b.g_sptm=?2 and c.t_sl>0) derivedtbl order by t_scrq,g_sn "
                                     "limit 1"));
            main.bindAll({sale.warehouse, code});
            if (!main.step()) {
                MsgInfo(kNoGoodsText);
                return 0;
            }
            l.goods = txt(main.value(0));
            base = dbl(main.value(1));
            l.retail = dbl(main.value(2));
            l.unit = txt(main.value(3));
            l.batch = txt(main.value(4));
            l.factor = 1;
        }
    }
    const TillPrice p = MomentPrice(sale, l.goods, base);
    const ScaleValues v = ScaleLineValues(key, sale.settings, p.price, p.discount);
    // Price and discount come from the scale's result, not directly from MomentPrice, so that they
    // belong together with the quantity and amount worked out from the barcode.
    l.price = v.price;
    l.discount = v.discount;
    l.qty = v.qty;
    l.amount = v.amount;
    l.barcode = code;
    l.cost = GetAvgCost(l.goods, sale.warehouse, TodayText());
    return AddTillLine(sale, l);
}
