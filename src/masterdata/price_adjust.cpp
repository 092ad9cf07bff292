/*
 * Reads, compares, checks and writes the price settings of goods, and works out what each kind of
 * customer pays. storedRow is the common reader: PriceChangeText compares an entry with it, and
 * SavePriceSettings writes the entry together with that text as a log line. BuildPricePanel fills
 * a work table with the resulting prices, one set of rows per operator name. SetBulkPrices sets
 * one price column from another by a factor, limited to the columns in the two lists.
 */
#include "masterdata/price_adjust.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"

#include <cmath>

namespace {

const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm");

// Tries minutes, then seconds, then just the first ten characters as a date at midnight:
// "2024-03-05" gives 2024-03-05 00:00. Empty text yields an invalid time.
QDateTime periodTime(const QString& text) {
    QDateTime t = QDateTime::fromString(text, kDateTimeFormat);
    if (!t.isValid()) t = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (!t.isValid()) t = QDateTime(QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    return t;
}

bool sameAmount(double a, double b) {
    return std::fabs(a - b) < 0.005;
}

QString quoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// "caption"由"old"调为"new";
QString valueEntry(const QString& caption, const QString& stored, double entered) {
    // The old value is shown as the text the database holds, the new one as FormatReal writes it.
    return quoted(caption) + QStringLiteral("由") + quoted(stored) + QStringLiteral("调为") +
           quoted(db::FormatReal(entered)) + QLatin1Char(';');
}

// Numbers serve the comparison and texts the log line; both come from one read, so they belong to
// the same state.
struct StoredRow {
    PriceSettings settings;
    QString jj, sj, dzll, tj, hyj;  // the stored texts
};

StoredRow storedRow(const QString& goodsCode) {
    db::Query q(&Db());
    q.Open(QStringLiteral("select * from jxc_goods where g_sn=%1").arg(SqlQuote(goodsCode)));
    StoredRow r;
    // Unknown goods give a default row with empty texts, not an error.
    if (q.IsEmpty()) return r;
    auto text = [&q](const char* f) { return q.FieldByName(QLatin1String(f)).AsString(); };
    auto number = [&q](const char* f) { return q.FieldByName(QLatin1String(f)).AsFloat(); };
    auto flag = [&q](const char* f) { return q.FieldByName(QLatin1String(f)).AsBoolean(); };
    r.jj = text("g_jj");
    r.sj = text("g_sj");
    r.dzll = text("g_dzll");
    r.tj = text("g_tj");
    r.hyj = text("g_hyj");
    PriceSettings& s = r.settings;
    s.purchase = number("g_jj");
    s.sale = number("g_sj");
    s.discount = number("g_dzll");
    s.stopped = flag("g_jy");
    s.special = flag("g_tjsp");
    s.specialPrice = number("g_tj");
    s.memberPrice = number("g_hyj");
    s.period = flag("g_tjqx");
    s.start = periodTime(text("g_ks"));
    s.end = periodTime(text("g_js"));
    return r;
}

}  // namespace

// Replaces the current operator's rows in jxc_sptjtmp with one for ordinary customers and one for
// each member level.
void BuildPricePanel(const QString& goodsCode) {
    db::Database& d = Db();
    db::Transaction tx(d);
    // Only this operator's rows go, so panels of others in the same table are kept.
    d.exec(QStringLiteral("delete from jxc_sptjtmp where a_name=?"), {CurOperatorName});
    db::Query goods(&d);
    goods.Open(QStringLiteral("select g_name,g_sj,g_dzll,g_tjsp,g_tj,g_hyj from jxc_goods where g_sn=%1")
                   .arg(SqlQuote(goodsCode)));
    // Commits even so, because the old rows must vanish when the goods are not found.
    if (goods.IsEmpty()) {
        tx.commit();
        return;
    }
    const QString name = goods.FieldByName(QStringLiteral("g_name")).AsString();
    const double sj = goods.FieldByName(QStringLiteral("g_sj")).AsFloat();
    const double dzll = goods.FieldByName(QStringLiteral("g_dzll")).AsFloat();
    const bool special = goods.FieldByName(QStringLiteral("g_tjsp")).AsBoolean();

    struct Kind {
        QString code, name;
        double discount;
        double specialPrice;
    };
    // Ordinary customers come first, with an empty code, discount 1 and the special price g_tj.
    // The member levels that follow all take g_hyj as their special price.
    std::vector<Kind> kinds{{QString(), QStringLiteral("普通顾客"), 1,
                             goods.FieldByName(QStringLiteral("g_tj")).AsFloat()}};
    db::Query levels(&d);
    levels.Open(QStringLiteral("select hl_sn,hl_name,hl_zk from jxc_hyfl order by id"));
    for (int r = 0; r < levels.RecordCount(); ++r)
        kinds.push_back({levels.CellText(r, 0), levels.CellText(r, 1), levels.Cell(r, 2).toDouble(),
                         goods.FieldByName(QStringLiteral("g_hyj")).AsFloat()});

    db::Statement insert(d, QStringLiteral("insert into jxc_sptjtmp (hl_sn,hl_name,g_name,sp_sj,sp_dzll,sp_zk,sp_dxdz,"
                                           "sp_zzzk,sp_tjsp,sp_tj,sp_zzdj,a_name) values (?,?,?,?,?,?,?,?,?,?,?,?)"));
    for (const Kind& k : kinds) {
        // A discount set for this level and these goods replaces the level's general one. With no
        // such row the variant is invalid, which also yields "无" below.
        const QVariant single =
            d.scalar(QStringLiteral("select hl_dxzk from jxc_dxdz where hl_sn=? and g_sn=?"), {k.code, goodsCode});
        double zk = k.discount;
        double finalDiscount = single.isValid() ? single.toDouble() : k.discount;
        // At a sale price of 100, a level discount of 0.9 gives 90, and a single discount of 0.8
        // for these goods gives 80 instead.
        double finalPrice = finalDiscount * sj;
        // No discount of the customer's kind: the goods' own discount rate counts.
        if (db::FormatReal(finalDiscount) == QLatin1String("1")) {
            // With a sale price of 100 and a rate of 0.95, a customer without a discount pays 95.
            finalDiscount = dzll;
            finalPrice = dzll * sj;
        }
        QString specialText = QStringLiteral("否");
        // Comes last because a special price overrides every discount. Zero means none is set for
        // this kind: with g_tj 80 and g_hyj 0, ordinary customers pay 80 while members keep their
        // discounted price. Both discounts are then shown as 1, as the price is taken as it
        // stands.
        if (special && k.specialPrice != 0) {
            specialText = QStringLiteral("是");
            zk = 1;
            finalDiscount = 1;
            finalPrice = k.specialPrice;
        }
        // The values follow the column order of the prepared insert, so the two must be changed
        // together.
        insert.execute({k.code, k.name, name, sj, dzll, zk,
                        single.isValid() ? db::ValueToText(single) : QStringLiteral("无"), finalDiscount, specialText,
                        k.specialPrice, finalPrice, CurOperatorName});
    }
    tx.commit();
}

PriceSettings StoredPriceSettings(const QString& goodsCode) {
    return storedRow(goodsCode).settings;
}

// Strings together one entry for each difference found, and returns an empty text if there is
// none. A sale price going from 10 to 12 gives "预设售价"由"10"调为"12";
QString PriceChangeText(const QString& goodsCode, const PriceSettings& e) {
    const StoredRow stored = storedRow(goodsCode);
    const PriceSettings& s = stored.settings;
    QString text;
    if (!sameAmount(s.purchase, e.purchase)) text += valueEntry(QStringLiteral("预设进价"), stored.jj, e.purchase);
    if (!sameAmount(s.sale, e.sale)) text += valueEntry(QStringLiteral("预设售价"), stored.sj, e.sale);
    if (!sameAmount(s.discount, e.discount)) text += valueEntry(QStringLiteral("折扣率"), stored.dzll, e.discount);
    if (s.stopped != e.stopped)
        text += e.stopped ? QStringLiteral("由\"使用\"调为\"停止使用\";") : QStringLiteral("由\"停止使用\"调为\"使用\";");
    if (s.special != e.special) {
        // Turning the special price on also names the prices that differ from the stored ones.
        // Turning it off names none, since SavePriceSettings then sets both to 0.
        if (e.special) {
            text += QStringLiteral("调为\"特价商品\";");
            if (!sameAmount(s.specialPrice, e.specialPrice))
                text += valueEntry(QStringLiteral("商品特价"), stored.tj, e.specialPrice);
            if (!sameAmount(s.memberPrice, e.memberPrice))
                text += valueEntry(QStringLiteral("会员价"), stored.hyj, e.memberPrice);
        } else {
            text += QStringLiteral("调为\"非特价商品\";");
        }
    }
    // The limits are written to the minute, the same form in which SavePriceSettings stores them.
    if (s.period != e.period) {
        if (e.period)
            text += QStringLiteral("调为\"有特价期限\";期限从") + quoted(e.start.toString(kDateTimeFormat)) +
                    QStringLiteral("至") + quoted(e.end.toString(kDateTimeFormat)) + QLatin1Char('.');
        else
            text += QStringLiteral("调为\"无特价期限\";");
    }
    return text;
}

// Returns the message to show, or an empty text when the entry is acceptable. For special goods
// one positive price is enough: 0 with a member price of 8 passes, 0 with 0 does not.
// SavePriceSettings does not call this, so the check has to come before it.
QString CheckPriceSettings(const PriceSettings& e) {
    if (e.discount <= 0) return QStringLiteral("商品折扣必须大于0！");
    if (e.special && e.specialPrice <= 0 && e.memberPrice <= 0) return QStringLiteral("商品特价不能为0或负数！");
    return {};
}

void SavePriceSettings(const QString& goodsCode, const PriceSettings& e) {
    const PriceSettings s = StoredPriceSettings(goodsCode);
    // Must be built before the update, because PriceChangeText reads the stored row again and
    // would find no difference afterwards.
    const QString text = PriceChangeText(goodsCode, e);
    // Keeps the stored figure when the entry differs just by rounding: a stored 12.304 entered as
    // 12.30 stays 12.304.
    auto amount = [](double stored, double entered) { return sameAmount(stored, entered) ? stored : entered; };
    // The one purchase price goes into three columns: the preset price, the last purchase price
    // and the average cost.
    const double purchase = amount(s.purchase, e.purchase);
    db::Database& d = Db();
    db::Transaction tx(d);
    // Without the special flag both special prices become 0, and without a period both limits
    // become empty, so no old values linger behind a cleared flag.
    d.exec(QStringLiteral("update jxc_goods set g_jj=?,g_scjj=?,g_pjjj=?,g_sj=?,g_dzll=?,g_jy=?,g_tj=?,g_hyj=?,"
                          "g_tjsp=?,g_ks=?,g_js=?,g_tjqx=? where g_sn=?"),
           {purchase, purchase, purchase, amount(s.sale, e.sale), amount(s.discount, e.discount), e.stopped ? 1 : 0,
            e.special ? amount(s.specialPrice, e.specialPrice) : 0.0,
            e.special ? amount(s.memberPrice, e.memberPrice) : 0.0, e.special ? 1 : 0,
            e.period ? e.start.toString(kDateTimeFormat) : QString(),
            e.period ? e.end.toString(kDateTimeFormat) : QString(), e.period ? 1 : 0, goodsCode});
    // Shares the transaction with the update, so a change and its log line are stored together.
    if (!text.isEmpty())
        d.exec(QStringLiteral("insert into jxc_sptjb (g_sn,tj_rq,tj_nr,a_name) values (?,?,?,?)"),
               {goodsCode, Today().toString(QStringLiteral("yyyy-MM-dd")), text, CurOperatorName});
    tx.commit();
}

// Besides feeding a choice, this is the list of columns SetBulkPrices agrees to write; the
// purchase prices and the average cost are not among them.
const QList<PriceColumn>& BulkPriceTargets() {
    static const QList<PriceColumn> list{
        {QStringLiteral("一级批发价"), QStringLiteral("g_sj1")}, {QStringLiteral("二级批发价"), QStringLiteral("g_sj2")},
        {QStringLiteral("三级批发价"), QStringLiteral("g_sj3")}, {QStringLiteral("四级批发价"), QStringLiteral("g_sj4")},
        {QStringLiteral("五级批发价"), QStringLiteral("g_sj5")}, {QStringLiteral("零售价"), QStringLiteral("g_lsj")},
        {QStringLiteral("预设售价"), QStringLiteral("g_sj")}};
    return list;
}

// Wider than the targets: purchase prices and the average cost may serve as a basis.
const QList<PriceColumn>& BulkPriceSources() {
    static const QList<PriceColumn> list{
        {QStringLiteral("预设售价"), QStringLiteral("g_sj")},   {QStringLiteral("一级批发价"), QStringLiteral("g_sj1")},
        {QStringLiteral("二级批发价"), QStringLiteral("g_sj2")}, {QStringLiteral("三级批发价"), QStringLiteral("g_sj3")},
        {QStringLiteral("四级批发价"), QStringLiteral("g_sj4")}, {QStringLiteral("五级批发价"), QStringLiteral("g_sj5")},
        {QStringLiteral("零售价"), QStringLiteral("g_lsj")},     {QStringLiteral("预设进价"), QStringLiteral("g_jj")},
        {QStringLiteral("上次进价"), QStringLiteral("g_scjj")},  {QStringLiteral("成本均价"), QStringLiteral("g_pjjj")}};
    return list;
}

// Setting g_sj1 from g_sj with factor 0.9 turns a sale price of 100 into a first wholesale price
// of 90.
bool SetBulkPrices(const QString& targetField, const QString& sourceField, double factor, const QString& classCode,
                   bool allGoods) {
    auto known = [](const QList<PriceColumn>& list, const QString& field) {
        for (const PriceColumn& c : list)
            if (c.field == field) return true;
        return false;
    };
    // Column names cannot be bound as parameters and go into the statement as text, so both must
    // be in the lists. False means nothing was written.
    if (factor <= 0 || !known(BulkPriceTargets(), targetField) || !known(BulkPriceSources(), sourceField)) return false;
    db::Transaction tx(Db());
    const QString sql = QStringLiteral("update jxc_goods set %1=%2*?").arg(targetField, sourceField);
    // classCode is ignored for all goods; otherwise it must equal gc_sn exactly. A class without
    // goods changes no row and still returns true.
    if (allGoods)
        Db().exec(sql, {factor});
    else
        Db().exec(sql + QStringLiteral(" where gc_sn=?"), {factor, classCode});
    tx.commit();
    return true;
}
