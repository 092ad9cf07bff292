#include "pos/till_sale.h"

#include "common/clock.h"
#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/goods_units.h"
#include "common/login_state.h"
#include "common/numbering.h"
#include "common/operator_password.h"
#include "common/rights_log.h"
#include "common/text_format.h"
#include "common/ui/messages.h"
#include "pos/till_return.h"
#include "posting/document_posting.h"
#include "posting/goods_ledger.h"
#include "posting/member_effects.h"
#include "posting/posting_rows.h"
#include "posting/price_suggestion.h"

#include <cmath>
#include <stdexcept>

namespace {

const QString kNoGoodsText = QStringLiteral("仓库里没有所查询的商品信息，请重新输入！");

double dbl(const QVariant& v) {
    return v.isNull() ? 0 : v.toDouble();
}

QString txt(const QVariant& v) {
    return db::ValueToText(v);
}

// Goods and batch columns of the picker rows, the same for every lookup.
const char* const kPickColumns =
    "a.g_sn,a.g_name,a.gg_name,a.g_sccs,a.g_sj,a.g_lsj,a.g_tjsp,c.t_scrq,c.t_sl";

// This sale's take from each batch, in main units.
QString takenJoin() {
    return QStringLiteral(
        "left outer join (select g_sn,t_scrq,sum(ls_zsl) as sl from jxc_lsxssp where gl_djh=?1 and "
        "a_name=?2 group by g_sn,t_scrq) e on e.g_sn=c.g_sn and e.t_scrq=c.t_scrq");
}

using NewLine = TillLineValues;

// A renumbering inside a transaction that then fails is rolled back: the sale keeps the
// number its lines still carry.
class KeptNumber {
public:
    explicit KeptNumber(TillSale& sale) : sale_(sale), before_(sale.number), claimed_(sale.claimed) {}
    ~KeptNumber() {
        if (committed_) return;
        sale_.number = before_;
        sale_.claimed = claimed_;
    }
    KeptNumber(const KeptNumber&) = delete;
    KeptNumber& operator=(const KeptNumber&) = delete;
    void committed() { committed_ = true; }

private:
    TillSale& sale_;
    QString before_;
    QString claimed_;
    bool committed_ = false;
};

qint64 insertLine(TillSale& sale, const NewLine& l) {
    KeptNumber kept(sale);
    db::Transaction tx(Db());
    KeepNumberFree(sale);
    const double cost = l.cost * l.factor;
    const qint64 id = InsertRow(QStringLiteral("jxc_lsxssp"), {{"gl_djh", sale.number},
                                                               {"g_sn", l.goods},
                                                               {"ls_dj", l.price},
                                                               {"ls_dzl", l.discount},
                                                               {"ls_dhdj", l.price * l.discount},
                                                               {"ls_sl", l.qty},
                                                               {"ls_zje", l.amount},
                                                               {"ls_zhje", l.amount},
                                                               {"ls_je", l.amount},
                                                               {"ls_taxdj", l.price},
                                                               {"ls_tax", 0},
                                                               {"ls_taxje", 0},
                                                               {"ls_cksl", l.qty},
                                                               {"ls_zsl", l.qty * l.factor},
                                                               {"ls_lsj", l.retail},
                                                               {"ls_cbj2", l.cost},
                                                               {"ls_cbj", cost},
                                                               {"ls_zcb", cost * l.qty},
                                                               {"dw_name", l.unit},
                                                               {"g_sptm", l.barcode},
                                                               {"g_zhxs", l.factor},
                                                               {"t_scrq", l.batch},
                                                               {"t_zp", l.gift},
                                                               {"a_name", sale.cashier}});
    tx.commit();
    kept.committed();
    return id;
}

// The picker is a query of rows kept in memory: its statement gets the values quoted in one
// pass over the placeholders ?1 … ?9, so that no value is read as a placeholder.
QString withQuotedValues(const QString& sql, const QVariantList& values) {
    QString out;
    out.reserve(sql.size() + 64);
    for (int i = 0; i < sql.size(); ++i) {
        if (sql[i] == QLatin1Char('?') && i + 1 < sql.size() && sql[i + 1].isDigit()) {
            const int n = sql[i + 1].digitValue();
            out += SqlQuote(values.value(n - 1).toString());
            ++i;
        } else {
            out += sql[i];
        }
    }
    return out;
}

bool memberChosen(const TillSale& sale) {
    return !sale.memberCard.trimmed().isEmpty();
}

}  // namespace

qint64 AddTillLine(TillSale& sale, const TillLineValues& line) {
    return insertLine(sale, line);
}

TillSettings ReadTillSettings() {
    TillSettings s;
    db::Statement st(Db(), QStringLiteral("select pos_qxjk,pos_kxjk,pos_dkqx,pos_tmlx,pos_jzqz,pos_jsqz,pos_jews,"
                                          "pos_djws,pos_zlws from jxc_poscs order by id limit 1"));
    if (!st.step()) return s;
    s.drawerPort = st.value(0).toInt();
    s.displayPort = st.value(1).toInt();
    s.drawerOnPay = StrIsTrue(db::ValueToText(st.value(2), true));
    s.scaleLayout = st.value(3).toInt();
    s.weighedPrefix = txt(st.value(4));
    s.countedPrefix = txt(st.value(5));
    s.amountDecimals = st.value(6).toInt();
    s.priceDecimals = st.value(7).toInt();
    s.qtyDecimals = st.value(8).toInt();
    return s;
}

double getSubStr(const QString& digits, int decimals) {
    if (digits.isEmpty()) return 0;
    QString d = digits;
    if (decimals > 0) {
        if (d.size() < decimals) d = QString(decimals - d.size(), QLatin1Char('0')) + d;
        d.insert(d.size() - decimals, QLatin1Char('.'));
    }
    return d.toDouble();
}

ScaleValues ScaleLineValues(const QString& key, const TillSettings& s, double price, double discount) {
    ScaleValues v;
    v.price = price;
    v.discount = discount > 0 ? discount : 1;
    const QString f1 = key.mid(7, 5);
    const QString f2 = key.mid(12, 5);
    auto perQty = [&v] { v.price = v.qty <= 0 ? v.amount : RoundHalfUp(v.amount / v.qty, 3); };
    switch (s.scaleLayout) {
        case 1:
            v.qty = getSubStr(f1, s.qtyDecimals);
            v.amount = v.qty * v.price * v.discount;
            break;
        case 2:
            v.amount = getSubStr(f1, s.amountDecimals);
            v.discount = 1;
            v.qty = v.price > 0 ? RoundHalfUp(v.amount / v.price, 3) : 1;
            break;
        case 3:
            v.qty = getSubStr(f1, s.qtyDecimals);
            v.amount = getSubStr(f2, s.amountDecimals);
            v.discount = 1;
            perQty();
            break;
        case 4:
            v.qty = getSubStr(f1, s.qtyDecimals);
            v.price = getSubStr(f2, s.priceDecimals);
            v.amount = v.price * v.qty * v.discount;
            break;
        case 5:
            v.amount = getSubStr(f1, s.amountDecimals);
            v.qty = getSubStr(f2, s.qtyDecimals);
            v.discount = 1;
            perQty();
            break;
        case 6:
            v.price = getSubStr(f1, s.priceDecimals);
            v.qty = getSubStr(f2, s.qtyDecimals);
            v.amount = v.price * v.qty * v.discount;
            break;
        default:
            break;
    }
    return v;
}

TillPrice MomentPrice(const TillSale& sale, const QString& goods, double basePrice, bool repricing) {
    TillPrice p{basePrice, 1};
    const bool member = memberChosen(sale);
    if (MemberDayToday == QLatin1String("1")) {
        p.discount = member ? PointsHyrzk.toDouble() : 1;
        if (p.discount <= 0) p.discount = 1;
        return p;
    }
    db::Statement st(Db(), QStringLiteral("select g_tjsp,g_tjqx,g_ks,g_js,g_tj,g_hyj,g_dzll,g_dxdz from jxc_goods "
                                          "where g_sn=?1 order by id limit 1"));
    st.bind(1, goods);
    double special = 0, memberSpecial = 0, own = 1;
    bool perLevel = true;
    if (st.step()) {
        const QString now = Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        const bool on = st.value(0).toInt() != 0;
        const bool limited = st.value(1).toInt() != 0;
        const QString from = txt(st.value(2)), to = txt(st.value(3));
        if (on && (!limited || (from <= now && !(now > to)))) {
            special = dbl(st.value(4));
            memberSpecial = dbl(st.value(5));
        }
        own = st.value(6).isNull() ? 1 : st.value(6).toDouble();
        if (repricing) perLevel = st.value(7).toInt() != 0;
    }
    const double level = sale.levelDiscount.toDouble();
    if (member && !sale.levelDiscount.isEmpty() && level != 1)
        p.discount = level;
    else if (own != 1)
        p.discount = own;
    const QVariant perGoods =
        !perLevel ? QVariant()
        : member ? Db().scalar(QStringLiteral("select a.hl_dxzk from jxc_dxdz a,jxc_hyxx b where a.hl_sn=b.hl_sn and "
                                            "b.hy_bh=?1 and a.g_sn=?2 order by a.id limit 1"),
                             {sale.memberCard.trimmed(), goods})
               : Db().scalar(QStringLiteral("select hl_dxzk from jxc_dxdz where hl_sn='' and g_sn=?1 "
                                            "order by id limit 1"),
                             {goods});
    if (!perGoods.isNull()) {
        p.discount = perGoods.toDouble();
    } else if (member && memberSpecial != 0) {
        p.price = memberSpecial;
        p.discount = 1;
    } else if (!member && special != 0) {
        p.price = special;
        p.discount = 1;
    }
    if (p.discount <= 0) p.discount = 1;
    return p;
}

QString NewTillSaleNumber() {
    const QString byHeader =
        GetTodayDjh(QStringLiteral("jxc_lsxsd"), QStringLiteral("gl_djh"), QStringLiteral("XS"));
    const QString byLines =
        GetTodayDjh(QStringLiteral("jxc_lsxssp"), QStringLiteral("gl_djh"), QStringLiteral("XS"));
    return byLines > byHeader ? byLines : byHeader;
}

bool KeepNumberFree(TillSale& sale) {
    db::Database& d = Db();
    const QString n = sale.number;
    const bool mine = !n.isEmpty() && sale.claimed == n;
    const bool taken =
        !d.scalar(mine ? QStringLiteral("select 1 from jxc_lsxssp where gl_djh=?1 and a_name<>?2 limit 1")
                       : QStringLiteral("select 1 from jxc_lsxssp where gl_djh=?1 limit 1"),
                  mine ? QVariantList{n, sale.cashier} : QVariantList{n})
             .isNull() ||
        !d.scalar(QStringLiteral("select 1 from jxc_posxssp where gl_djh=?1 limit 1"), {n}).isNull() ||
        !d.scalar(QStringLiteral("select 1 from jxc_posxsd where gl_djh=?1 limit 1"), {n}).isNull() ||
        !d.scalar(QStringLiteral("select 1 from jxc_lsxsd where gl_djh=?1 limit 1"), {n}).isNull() ||
        !d.scalar(QStringLiteral("select 1 from jxc_lsxssptemp where gl_djh=?1 limit 1"), {n}).isNull();
    if (!taken) {
        sale.claimed = n;
        return false;
    }
    const QString fresh = NewTillSaleNumber();
    // A posted line (its ledger rows point to it by id2) stays with its document.
    if (mine)
        d.exec(QStringLiteral(
                   "update jxc_lsxssp set gl_djh=?1 where gl_djh=?2 and a_name=?3 and ifnull(id2,0)=0"),
               {fresh, n, sale.cashier});
    sale.number = fresh;
    sale.claimed = fresh;
    return true;
}

LookupResult TillLookup(TillSale& sale, const QString& key, db::Query& picker) {
    if (sale.warehouse.isEmpty()) {
        MsgInfo(QStringLiteral("请添加仓库信息！"));
        return LookupResult::NoWarehouse;
    }
    const TillSettings& s = sale.settings;
    if (s.scaleLayout != 0 && (key.size() == 13 || key.size() == 18) &&
        (key.left(2) == s.weighedPrefix || key.left(2) == s.countedPrefix)) {
        if (AddScaleLine(sale, key) > 0) return LookupResult::Added;
    }
    // The key as typed or in the stored form of master data (quotes and the like full-width).
    const QString safe = SafeSqlText(key);
    const QVariantList params{sale.number, sale.cashier, sale.warehouse, key, safe};
    const QString pick = QString::fromLatin1(kPickColumns);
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
        rows = run(QStringLiteral("select %1,a.dw_name as dwname,a.g_sptm as sptm,1 as zhxs from jxc_goods a "
                                  "inner join jxc_tkc c on a.g_sn=c.g_sn %2 where a.g_sn<>'00000000' and a.g_jy=0 "
                                  "and c.ck_sn=?3 and (a.g_sptm in (?4,?5) or a.g_sn in (?4,?5)) "
                                  "and c.t_sl>=ifnull(e.sl,0)+1 order by c.t_scrq limit 1")
                       .arg(pick, takenJoin()),
                   params);
    } else {
        if (StrIsTrue(ParamFzdw)) {
            rows = run(QStringLiteral("select %1,d.dw_name as dwname,d.g_sptm as sptm,d.g_zhxs as zhxs from "
                                      "jxc_goods a inner join jxc_tkc c on a.g_sn=c.g_sn inner join jxc_goodsdw d on "
                                      "a.g_sn=d.g_sn %2 where a.g_sn<>'00000000' and a.g_jy=0 and c.ck_sn=?3 and "
                                      "d.g_sptm in (?4,?5) and c.t_sl>=ifnull(e.sl,0)+d.g_zhxs "
                                      "order by c.t_scrq limit 1")
                           .arg(pick, takenJoin()),
                       params);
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
    picker.First();
    if (rows == 1) {
        AddPickedLine(sale, picker);
        return LookupResult::Added;
    }
    return LookupResult::Picker;
}

qint64 AddPickedLine(TillSale& sale, db::Query& picker) {
    NewLine l;
    l.goods = picker.FieldByName(QStringLiteral("g_sn")).AsString();
    l.unit = picker.FieldByName(QStringLiteral("dwname")).AsString();
    l.barcode = picker.FieldByName(QStringLiteral("sptm")).AsString();
    l.batch = picker.FieldByName(QStringLiteral("t_scrq")).AsString();
    l.factor = StrIsTrue(ParamFzdw) ? GetUnitFactor(l.goods, l.unit) : 1;
    if (l.factor <= 0) l.factor = 1;
    double base = picker.FieldByName(QStringLiteral("g_sj")).AsFloat();
    l.retail = picker.FieldByName(QStringLiteral("g_lsj")).AsFloat();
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
    l.amount = p.price * p.discount;
    l.cost = GetAvgCost(l.goods, sale.warehouse, TodayText());
    return insertLine(sale, l);
}

qint64 AddScaleLine(TillSale& sale, const QString& key) {
    const QString code = key.mid(2, 5);
    NewLine l;
    double base = 0;
    {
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
    l.price = v.price;
    l.discount = v.discount;
    l.qty = v.qty;
    l.amount = v.amount;
    l.barcode = code;
    l.cost = GetAvgCost(l.goods, sale.warehouse, TodayText());
    return insertLine(sale, l);
}

QString TillTotal(const TillSale& sale) {
    if (StrIsTrue(ParamZjews)) {
        const int n = ParamJews.toInt();
        Db().exec(QStringLiteral("update jxc_lsxssp set ls_zje=round(ls_zje,%1),ls_je=round(ls_je,%1),"
                                 "ls_zcb=round(ls_zcb,%1) where gl_djh=?1 and a_name=?2")
                      .arg(n),
                  {sale.number, sale.cashier});
    }
    return txt(Db().scalar(QStringLiteral("select round(sum(ls_zje),2) as zje from jxc_lsxssp where gl_djh=?1 "
                                          "and a_name=?2"),
                           {sale.number, sale.cashier}));
}

QString TillQuickTotal(const TillSale& sale) {
    const QString t = txt(Db().scalar(QStringLiteral("select sum(ls_zje) as zje from jxc_lsxssp where "
                                                     "g_sn<>'00000000' and gl_djh=?1 and a_name=?2"),
                                      {sale.number, sale.cashier}));
    return t.isEmpty() ? QStringLiteral("0") : t;
}

int TillLineCount(const TillSale& sale) {
    return Db().scalar(QStringLiteral("select count(*) from jxc_lsxssp where gl_djh=?1 and a_name=?2"),
                       {sale.number, sale.cashier})
        .toInt();
}

QString SaveLinePanel(TillSale& sale, qint64 lineId, double price, double qty, bool permanentPrice) {
    if (price < 0) return QStringLiteral("单价不能为负数，请重新输入！");
    if (qty <= 0) return QStringLiteral("数量必须大于0，请重新输入！");
    db::Database& d = Db();
    QString goods, batch;
    double factor = 1;
    {
        db::Statement st(d, QStringLiteral("select g_sn,t_scrq,g_zhxs from jxc_lsxssp where id=?1 and "
                                           "gl_djh=?2 and a_name=?3"));
        st.bindAll({lineId, sale.number, sale.cashier});
        if (!st.step()) return {};
        goods = txt(st.value(0));
        batch = txt(st.value(1));
        factor = st.value(2).isNull() ? 1 : st.value(2).toDouble();
    }
    const QVariantList own{sale.number, sale.cashier, goods, lineId};
    db::Transaction tx(d);
    const double othersOnBatch =
        dbl(d.scalar(QStringLiteral("select sum(ls_sl) as sl from jxc_lsxssp where gl_djh=?1 and a_name=?2 and "
                                    "g_sn=?3 and id<>?4 and t_scrq=?5"),
                     own + QVariantList{batch}));
    const double batchNeed = othersOnBatch + qty;
    double batchStock = 0;
    qint64 batchId = 0;
    {
        db::Statement st(d, QStringLiteral("select id,t_sl from jxc_tkc where t_sl>0 and ck_sn=?1 and g_sn=?2 and "
                                           "t_scrq=?3 order by id limit 1"));
        st.bindAll({sale.warehouse, goods, batch});
        if (st.step()) {
            batchId = st.value(0).toLongLong();
            batchStock = dbl(st.value(1));
        }
    }
    auto setLine = [&](double q, const QString& date) {
        d.exec(QStringLiteral("update jxc_lsxssp set ls_dj=?1,ls_dhdj=?1,ls_taxdj=?1,ls_dzl=1,ls_sl=?2,ls_cksl=?2,"
                              "ls_zsl=?2*g_zhxs,ls_zje=?3,ls_zhje=?3,ls_je=?3,ls_zcb=?2*ls_cbj,t_scrq=?4 "
                              "where id=?5 and a_name=?6"),
               {price, q, price * q, date, lineId, sale.cashier});
    };
    if (batchStock >= batchNeed) {
        setLine(qty, batch);
    } else {
        const double othersOfGoods =
            dbl(d.scalar(QStringLiteral("select sum(ls_sl) as sl from jxc_lsxssp where gl_djh=?1 and a_name=?2 and "
                                        "g_sn=?3 and id<>?4"),
                         own));
        const double available =
            dbl(d.scalar(QStringLiteral("select sum(t_sl) as sl from jxc_tkc where ck_sn=?1 and g_sn=?2 and t_sl>0"),
                         {sale.warehouse, goods}));
        if (available < othersOfGoods + qty) return QStringLiteral("库存数量不足，不能出库！");
        // The line keeps of its batch only the room the sale's other lines leave in it.
        const double room = std::max(0.0, batchStock - othersOnBatch * factor);
        const double kept = std::min(qty, std::floor(room / factor * 1e6 + 0.5) / 1e6);
        double rest = qty - kept;
        bool lineSet = kept > 0;
        if (lineSet) setLine(kept, batch);
        QString mainUnit, mainBarcode;
        double retail = 0;
        {
            db::Statement g(d, QStringLiteral("select dw_name,g_sptm,g_lsj from jxc_goods where g_sn=?1 order by id "
                                              "limit 1"));
            g.bind(1, goods);
            if (g.step()) {
                mainUnit = txt(g.value(0));
                mainBarcode = txt(g.value(1));
                retail = dbl(g.value(2));
            }
        }
        const double avg = GetAvgCost(goods, sale.warehouse, TodayText());
        db::Statement batches(
            d, QStringLiteral("select c.t_scrq,c.t_sl,ifnull(e.sl,0) from jxc_tkc c left outer join (select g_sn,"
                              "t_scrq,sum(ls_zsl) as sl from jxc_lsxssp where gl_djh=?1 and a_name=?2 and id<>?3 "
                              "group by g_sn,t_scrq) e on e.g_sn=c.g_sn and e.t_scrq=c.t_scrq where c.ck_sn=?4 and "
                              "c.g_sn=?5 and c.id<>?6 and c.t_sl>ifnull(e.sl,0) order by c.t_scrq"));
        batches.bindAll({sale.number, sale.cashier, lineId, sale.warehouse, goods, batchId});
        struct Take {
            QString date;
            double qty;
        };
        std::vector<Take> takes;
        while (rest > 1e-9 && batches.step()) {
            const double take = std::min(dbl(batches.value(1)) - dbl(batches.value(2)), rest);
            if (take <= 0) continue;
            takes.push_back({txt(batches.value(0)), take});
            rest -= take;
        }
        batches.reset();
        for (const Take& t : takes) {
            if (!lineSet) {
                // The line's own batch had no room left: the line moves to the first batch that has.
                setLine(t.qty, t.date);
                lineSet = true;
                continue;
            }
            NewLine l;
            l.goods = goods;
            l.unit = mainUnit;
            l.barcode = mainBarcode;
            l.batch = t.date;
            l.price = price;
            l.qty = t.qty;
            l.amount = price * t.qty;
            l.retail = retail;
            l.cost = avg;
            insertLine(sale, l);
        }
    }
    if (permanentPrice) d.exec(QStringLiteral("update jxc_goods set g_sj=?1 where g_sn=?2"), {price, goods});
    tx.commit();
    return {};
}

void SetGiftLine(const TillSale& sale, qint64 lineId) {
    Db().exec(QStringLiteral("update jxc_lsxssp set t_zp=?1,ls_dj=0,ls_taxdj=0,ls_zje=0,ls_zhje=0,ls_je=0,ls_dhdj=0 "
                             "where id=?2 and gl_djh=?3 and a_name=?4"),
              {QStringLiteral("(赠品)"), lineId, sale.number, sale.cashier});
}

void DeleteTillLine(const TillSale& sale, qint64 lineId) {
    Db().exec(QStringLiteral("delete from jxc_lsxssp where id=?1 and gl_djh=?2 and a_name=?3"),
              {lineId, sale.number, sale.cashier});
}

void DeleteAllTillLines(const TillSale& sale) {
    Db().exec(QStringLiteral("delete from jxc_lsxssp where gl_djh=?1 and a_name=?2"), {sale.number, sale.cashier});
}

void ClearExpiredSpecialPrices() {
    Db().exec(QStringLiteral("update jxc_goods set g_tjsp=0,g_tjqx=0,g_ks=null,g_js=null where g_tjsp<>0 and "
                             "g_tjqx<>0 and g_js<?1"),
              {TodayText()});
}

void PurgeHeldSales() {
    if (ParamPoshooktoday == QLatin1String("0") || ParamPoshooktoday == QLatin1String("False")) return;
    db::Transaction tx(Db());
    Db().exec(QStringLiteral("delete from jxc_posxssp where gl_djh in (select gl_djh from jxc_posxsd where "
                             "pos_note='gd' and pos_xsrq<?1)"),
              {TodayText()});
    Db().exec(QStringLiteral("delete from jxc_posxsd where pos_note='gd' and pos_xsrq<?1"), {TodayText()});
    tx.commit();
}

QString MemberOfCard(const QString& card) {
    if (card.trimmed().isEmpty()) return {};
    return txt(Db().scalar(QStringLiteral("select hy_sn from jxc_hyxx where hy_bh=?1 order by id limit 1"),
                           {card.trimmed()}));
}

// ---- the writer

const TillDocumentKind& TillSaleKind() {
    static const TillDocumentKind k{"XS", "jxc_posxsd", "jxc_posxssp", "jxc_lsxsd", "jxc_lsxssp", "XS", &CheckSpxs};
    return k;
}

const TillDocumentKind& TillReturnKind() {
    static const TillDocumentKind k{"XT",         "jxc_posxsd", "jxc_posxssp", "jxc_xsthd", "jxc_xsthsp",
                                    "XT",         &CheckXsth,   true};
    return k;
}

QString TillSaleReturnedText() {
    return QStringLiteral("该销售单已经退货，不能重复退货！");
}

QString TillFailureText(const std::exception& e) {
    if (const auto* d = dynamic_cast<const db::DbError*>(&e)) {
        if (d->code() == db::errc::Busy || d->code() == db::errc::Connection) return d->message();
        qWarning("till step failed: %s [%s]", qPrintable(d->message()), qPrintable(d->sql()));
    } else {
        qWarning("till step failed: %s", e.what());
    }
    return QStringLiteral("数据库操作失败，本次操作没有保存，请重试！");
}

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
             .isNull();
    if (!taken) return false;
    const QString fresh = NewTillReturnNumber();
    if (returnedSale.isEmpty())
        d.exec(QStringLiteral("update %1 set gl_djh=?1 where gl_djh=?2 and a_name=?3")
                   .arg(QLatin1String(kind.docLines)),
               {fresh, n, sale.cashier});
    else
        d.exec(
            QStringLiteral("update %1 set gl_djh=?1 where gl_djh=?2 and a_name=?3 and id2 in (select id from "
                           "jxc_lsxssp where gl_djh=?4)")
                .arg(QLatin1String(kind.docLines)),
            {fresh, n, sale.cashier, returnedSale});
    sale.number = fresh;
    return true;
}

QString writeTillReturn(const TillDocumentKind& kind, TillSale& sale, const TillPayment& p) {
    db::Database& d = Db();
    const QString th = QString::fromLatin1(kind.tillHeader);
    const QString tl = QString::fromLatin1(kind.tillLines);
    const QString dh = QString::fromLatin1(kind.docHeader);
    const QString dl = QString::fromLatin1(kind.docLines);
    KeptNumber kept(sale);
    db::Transaction tx(d);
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
    tx.commit();
    kept.committed();
    return number;
}

}  // namespace

QString StoredValueShortText() {
    return QStringLiteral("该会员卡余额不足，不能保存！");
}

QString WriteTillDocument(const TillDocumentKind& kind, TillSale& sale, const TillPayment& p) {
    if (kind.refund) return writeTillReturn(kind, sale, p);
    db::Database& d = Db();
    const QString th = QString::fromLatin1(kind.tillHeader);
    const QString tl = QString::fromLatin1(kind.tillLines);
    const QString dh = QString::fromLatin1(kind.docHeader);
    const QString dl = QString::fromLatin1(kind.docLines);
    KeptNumber kept(sale);
    db::Transaction tx(d);
    KeepNumberFree(sale);
    const QString number = sale.number;
    const QVariantList mine{number, sale.cashier};
    const QString member = MemberOfCard(sale.memberCard);
    if (!member.isEmpty() && p.storedValue > 0) {
        const double balance =
            dbl(d.scalar(QStringLiteral("select hy_zhje from jxc_hyxx where hy_sn=?1"), {member}));
        if (RoundHalfUp(p.storedValue - balance, 2) > 0) throw PostingRefused(StoredValueShortText());
    }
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
    const double lineDiscounts = dbl(
        d.scalar(QStringLiteral("select sum(ls_dj*ls_sl-ls_zje) as yhzkje from %1 where gl_djh=?1 and a_name=?2")
                     .arg(dl),
                 mine));
    const QString time = Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const double paid = RoundHalfUp(p.payable - p.rounding, 6);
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
    const double profit = dbl(d.scalar(QStringLiteral("select sum(a.pos_zje-a.pos_sl*b.g_pjjj) as lr from %1 a,"
                                                      "jxc_goods b where a.g_sn=b.g_sn and a.gl_djh=?1")
                                           .arg(tl),
                                       {number}));
    const QString date = StrIsTrue(ParamCs014) ? time : TodayText();
    d.exec(QStringLiteral("insert into %1 (gl_djh,kh_sn,ck_sn,ls_xsrq,ls_yfje,ls_sfje,u_sn,ls_note,a_name,ls_yhje,"
                          "ls_th,ls_qk,ls_lr,hy_sn,pos_zffs,pos_xj,pos_czk,pos_yhk,pos_djq,pos_rjid,ls_jsfs,ls_kmmc,"
                          "ls_status,ls_checker,ls_chkrq,ls_dhbz,ls_hkje,ls_fpno,ls_fpje,ls_yf,ls_bzf) select "
                          "gl_djh,kh_sn,ck_sn,?2,?3,pos_sfje,u_sn,pos_note,a_name,?4,0,0,?5,?6,pos_zffs,pos_xj,"
                          "pos_czk,pos_yhk,pos_djq,pos_rjid,0,'现金',1,a_name,?7,1,0,'',0,0,0 from %2 where "
                          "gl_djh=?1")
               .arg(dh, th),
           {number, date, p.payable, p.rounding, RoundHalfUp(profit, 6), member, TodayText()});
    if (p.rounding != 0) SetXsDiscountLine(number, paid, p.payable);
    kind.post(number);
    d.exec(QStringLiteral("update jxc_goodslist set gl_fdmc='99' where gl_djh=?1"), {number});
    tx.commit();
    kept.committed();
    return number;
}

void HoldTillSale(const TillSale& sale, double total, const QString& salesman) {
    db::Database& d = Db();
    const QVariantList mine{sale.number, sale.cashier};
    db::Transaction tx(d);
    d.exec(QStringLiteral("insert into jxc_posxssp (gl_djh,g_sn,pos_dj,pos_sl,pos_zje,pos_dzl,pos_zhje,a_name,t_scrq,"
                          "pos_cbj,pos_zcb,pos_lsj,pos_zsl,dw_name,g_sptm,g_zhxs,t_zp) select gl_djh,g_sn,ls_dj,"
                          "ls_sl,ls_zje,ls_dzl,ls_zhje,a_name,t_scrq,ls_cbj,ls_zcb,ls_lsj,ls_zsl,dw_name,g_sptm,"
                          "g_zhxs,t_zp from jxc_lsxssp where gl_djh=?1 and a_name=?2 order by id"),
           mine);
    d.exec(QStringLiteral("insert into jxc_posxsd (gl_djh,hy_sn,pos_xsrq,pos_yfje,pos_sfje,pos_note,a_name,u_sn,ck_sn) "
                          "values (?1,?2,?3,?4,0,'gd',?5,?6,?7)"),
           {sale.number, MemberOfCard(sale.memberCard), TodayText(), total, sale.cashier, salesman, sale.warehouse});
    d.exec(QStringLiteral("delete from jxc_lsxssp where gl_djh=?1 and a_name=?2"), mine);
    tx.commit();
}

// ---- members at the counter

namespace {

const char* const kMemberColumns =
    "select a.hy_sn,a.hy_bh,a.hy_name,a.hy_jf,a.hl_sn,b.hl_name,b.hl_zk,a.hy_zhje,a.hy_dqrq,a.hy_mm from jxc_hyxx a,"
    "jxc_hyfl b where a.hl_sn=b.hl_sn";

void readMemberRow(db::Statement& st, TillMember& m) {
    m.sn = txt(st.value(0));
    m.card = txt(st.value(1));
    m.name = txt(st.value(2));
    m.points = txt(st.value(3));
    m.level = txt(st.value(4));
    m.levelName = txt(st.value(5));
    m.levelDiscount = txt(st.value(6));
    m.balance = txt(st.value(7));
}

}  // namespace

QString FindTillMember(const QString& key, const QString& password, TillMember& member) {
    const QString typed = key.trimmed();
    const QString stored = SafeNoteText(typed);
    db::Statement st(Db(), QString::fromLatin1(kMemberColumns) +
                               QStringLiteral(" and a.hy_status<>0 and (a.hy_bh in (?1,?2) or a.hy_tele in (?1,?2) "
                                              "or a.hy_mobile in (?1,?2)) order by a.id"));
    st.bind(1, typed);
    st.bind(2, stored);
    bool found = false;
    QString expiry;
    while (st.step()) {
        if (!PasswordMatches(txt(st.value(9)), password)) continue;
        readMemberRow(st, member);
        expiry = txt(st.value(8));
        found = true;
        break;
    }
    if (!found) return QStringLiteral("会员不存在或密码错误，请重新输入！");
    if (!expiry.isEmpty() && TodayText() > expiry) return QStringLiteral("该会员已到期，不能使用！");
    return {};
}

bool ReadTillMember(const QString& card, TillMember& member) {
    db::Statement st(Db(), QString::fromLatin1(kMemberColumns) + QStringLiteral(" and a.hy_bh=?1 order by a.id"));
    st.bind(1, card);
    if (!st.step()) return false;
    readMemberRow(st, member);
    return true;
}

void RepriceTillLines(const TillSale& sale) {
    db::Database& d = Db();
    const QVariantList mine{sale.number, sale.cashier};
    const bool memberDay = MemberDayToday == QLatin1String("1");
    db::Transaction tx(d);
    if (memberChosen(sale)) {
        const double rate = memberDay ? PointsHyrzk.toDouble() : sale.levelDiscount.toDouble();
        d.exec(QStringLiteral("update jxc_lsxssp set ls_dzl=?3,ls_dhdj=ls_dj*?3,ls_zje=ls_sl*ls_dj*?3,"
                              "ls_zhje=ls_sl*ls_dj*?3 where gl_djh=?1 and a_name=?2"),
               {sale.number, sale.cashier, rate});
    } else {
        d.exec(QStringLiteral("update jxc_lsxssp set ls_dzl=1,ls_zje=ls_sl*ls_dj,ls_zhje=ls_sl*ls_dj,ls_dhdj=ls_dj "
                              "where (t_zp='' or t_zp is null) and gl_djh=?1 and a_name=?2"),
               mine);
    }
    if (!memberDay) {
        db::Statement goods(d, QStringLiteral("select distinct a.g_sn,b.g_sj from jxc_lsxssp a,jxc_goods b where "
                                              "a.g_sn=b.g_sn and (a.t_zp='' or a.t_zp is null) and a.gl_djh=?1 "
                                              "and a.a_name=?2"));
        goods.bind(1, sale.number);
        goods.bind(2, sale.cashier);
        std::vector<std::pair<QString, double>> items;
        while (goods.step()) items.emplace_back(txt(goods.value(0)), dbl(goods.value(1)));
        for (const auto& [g, base] : items) {
            const TillPrice p = MomentPrice(sale, g, base, true);
            d.exec(QStringLiteral("update jxc_lsxssp set ls_dj=?4,ls_dzl=?5,ls_dhdj=?6,ls_zje=ls_sl*?6,ls_zhje=ls_sl*?6 "
                                  "where g_zhxs=1 and (t_zp='' or t_zp is null) and g_sn=?3 and gl_djh=?1 and "
                                  "a_name=?2"),
                   {sale.number, sale.cashier, g, p.price, p.discount, p.price * p.discount});
            d.exec(QStringLiteral("update jxc_lsxssp set ls_dzl=?4,ls_dhdj=ls_dj*?4,ls_zje=ls_sl*ls_dj*?4,"
                                  "ls_zhje=ls_sl*ls_dj*?4 where g_zhxs>1 and (t_zp='' or t_zp is null) and g_sn=?3 "
                                  "and gl_djh=?1 and a_name=?2"),
                   {sale.number, sale.cashier, g, p.discount});
        }
    }
    tx.commit();
}

// ---- held sales

QString HeldSaleGoneText() {
    return QStringLiteral("该挂单已不存在，可能已在其他收银台解挂！");
}

QString RecallHeldSale(const QString& number, const QString& cashier, QString& member) {
    db::Database& d = Db();
    db::Transaction tx(d);
    const QVariant held =
        d.scalar(QStringLiteral("select hy_sn from jxc_posxsd where gl_djh=?1 and pos_note='gd' order by id limit 1"),
                 {number});
    if (held.isNull()) return HeldSaleGoneText();
    member = txt(held);
    d.exec(QStringLiteral("insert into jxc_lsxssp (gl_djh,ls_dj,ls_sl,ls_zje,g_sn,a_name,ls_dzl,ls_zhje,t_zp,ls_je,"
                          "ls_tax,ls_taxdj,ls_taxje,ls_lsj,ls_cksl,ls_cbj,ls_zcb,ls_dhdj,t_scrq,ls_zsl,dw_name,g_sptm,"
                          "g_zhxs) select gl_djh,pos_dj,pos_sl,pos_zje,g_sn,?2,pos_dzl,pos_zje,t_zp,pos_zje,0,pos_dj,0,"
                          "pos_lsj,pos_sl,pos_cbj,pos_zcb,pos_dj*pos_dzl,t_scrq,pos_zsl,dw_name,g_sptm,g_zhxs from "
                          "jxc_posxssp where gl_djh=?1 order by id"),
           {number, cashier});
    d.exec(QStringLiteral("delete from jxc_posxssp where gl_djh=?1"), {number});
    d.exec(QStringLiteral("delete from jxc_posxsd where gl_djh=?1"), {number});
    tx.commit();
    return {};
}

QString DeleteHeldSale(const QString& number) {
    db::Database& d = Db();
    db::Transaction tx(d);
    if (d.scalar(QStringLiteral("select 1 from jxc_posxsd where gl_djh=?1 and pos_note='gd' limit 1"), {number})
            .isNull())
        return HeldSaleGoneText();
    d.exec(QStringLiteral("delete from jxc_posxsd where gl_djh=?1"), {number});
    d.exec(QStringLiteral("delete from jxc_posxssp where gl_djh=?1"), {number});
    tx.commit();
    return {};
}
