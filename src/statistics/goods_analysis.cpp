#include "statistics/goods_analysis.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/schema.h"
#include "platform/db/database.h"
#include "platform/db/parted_list.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using NetSales = GoodsAnalysisBuild::Sums;

struct Kind {
    const char *lines, *header, *date, *qty, *amount;
    double sign;
};
const Kind kKinds[] = {{"jxc_lsxssp", "jxc_lsxsd", "ls_xsrq", "ls_sl", "ls_zje", 1},
                       {"jxc_xsthsp", "jxc_xsthd", "th_xsrq", "th_sl", "th_zje", -1}};

QString prefixRange(const QString& column, const QString& prefix) { return db::SqlPrefixRange(column, prefix); }

// Each line's conditions are held out of the index choice: the server then compares the
// dates and codes with their digits as plain texts, not case-blind at every line. The rows
// are the same, and the file engine still walks the headers' date index in its order.
QString perLine(const QString& condition) { return db::FilterOnly(condition); }

// Sales less returns of the year, month and day (periods[0..2], each a prefix of the next) for
// every scope at once over the year's documents whose date meets `part` (an expression of the
// date column as %1): those documents read once per table, each period and scope summed by its
// condition. Every document with a header counts, whatever its status.
using AnalysisScope = GoodsAnalysisBuild::Scope;

// On the server the lines of a join that meets one row per code (`perCode`) are summed per
// code first, and the join and its rows' conditions take the codes rather than every line: a
// year of lines hashed against every goods row cost more than the rest of the window.
void analysisNetSales(const std::vector<AnalysisScope>& scopes, const QString (&periods)[3], const QString& part,
                      const QString& perCode, NetSales* out) {
    // Scopes of one join share a statement.
    std::vector<QString> joins;
    for (const AnalysisScope& s : scopes)
        if (std::find(joins.begin(), joins.end(), s.join) == joins.end()) joins.push_back(s.join);
    auto sumWhen = [](const QStringList& when, const QString& value) {
        return QStringLiteral("sum(%1)").arg(when.isEmpty() ? value
                                                             : QStringLiteral("case when %1 then %2 end")
                                                                   .arg(perLine(when.join(QStringLiteral(" and "))), value));
    };
    for (const Kind& k : kKinds) {
        const QString date = QStringLiteral("y.") + QLatin1String(k.date);
        auto periodWhen = [&](int p) {
            QStringList when;
            if (p > 0) when << prefixRange(date, periods[p]);
            return when;
        };
        // The year's documents by date, each one's lines by its number.
        const QString lines = QStringLiteral(" from %1 y").arg(QLatin1String(k.header)) +
                              JoinByCode(QLatin1String(k.lines), QStringLiteral("x"), QStringLiteral("gl_djh"),
                                         QStringLiteral("y.gl_djh"));
        // The part's range walks the date index; the year's bounds are each line's.
        QString ofYear = QStringLiteral(" where ") + perLine(prefixRange(date, periods[0]));
        if (!part.isEmpty()) ofYear += QStringLiteral(" and ") + part.arg(date);
        for (const QString& join : joins) {
            const bool byCode = Db().isServer() && !join.isEmpty() && join == perCode;
            QStringList sums, perCodeSums;
            std::vector<int> targets;
            for (size_t s = 0; s < scopes.size(); ++s) {
                if (scopes[s].join != join) continue;
                for (int p = 0; p < 3; ++p) {
                    QStringList when = periodWhen(p);
                    if (!scopes[s].condition.isEmpty()) when << scopes[s].condition;
                    for (const char* v : {k.qty, k.amount}) {
                        const QString value = QStringLiteral("x.") + QLatin1String(v);
                        if (!byCode) {
                            sums << QStringLiteral("coalesce(%1,0)").arg(sumWhen(when, value));
                            continue;
                        }
                        // Per code and the last period of the line's date: the sums of every
                        // line, or of the lines that meet the scope's condition; over the groups
                        // of the period, of the codes whose row meets it.
                        const bool lineSum = scopes[s].ofLine && !scopes[s].condition.isEmpty();
                        const QString name = lineSum ? QStringLiteral("s%1%2").arg(s).arg(QLatin1String(v))
                                                     : QStringLiteral("p") + QLatin1String(v);
                        const QString summed = sumWhen(lineSum ? QStringList{scopes[s].condition} : QStringList(),
                                                       value) +
                                               QStringLiteral(" as ") + name;
                        if (!perCodeSums.contains(summed)) perCodeSums << summed;
                        QStringList rowWhen;
                        if (p > 0) rowWhen << QStringLiteral("x.b>=%1").arg(p);
                        if (!scopes[s].ofLine && !scopes[s].condition.isEmpty()) rowWhen << scopes[s].condition;
                        sums << QStringLiteral("coalesce(%1,0)").arg(sumWhen(rowWhen, QStringLiteral("x.") + name));
                    }
                    targets.push_back(static_cast<int>(s) * 3 + p);
                }
            }
            db::Query q(&Db());
            if (byCode) {
                // The last of the periods the line's date is in: each line's date compared once.
                const QString last = QStringLiteral("case when %1 then 2 when %2 then 1 else 0 end")
                                         .arg(perLine(prefixRange(date, periods[2])),
                                              perLine(prefixRange(date, periods[1])));
                // Grouped by the code's exact text: each group meets the row its lines meet.
                q.Open(QStringLiteral("select %1 from (select x.g_sn::text as g_sn,%2 as b,%3%4%5 group by "
                                      "x.g_sn::text,%2) x %6")
                           .arg(sums.join(QLatin1Char(',')), last, perCodeSums.join(QLatin1Char(',')), lines, ofYear,
                                join));
            } else
                q.Open(QStringLiteral("select ") + sums.join(QLatin1Char(',')) + lines + QLatin1Char(' ') + join + ofYear);
            for (size_t i = 0; i < targets.size(); ++i) {
                out[targets[i]].qty += k.sign * q.Fields(static_cast<int>(2 * i)).AsFloat();
                out[targets[i]].amount += k.sign * q.Fields(static_cast<int>(2 * i + 1)).AsFloat();
            }
        }
    }
}

// The goods' own sales less returns of the year, month and day: its lines found by its code,
// each meeting its document by the number as the engine compares numbers. A few hundred lines
// of a busy shop's goods, where the year's documents are a hundred thousand.
void ownNetSales(const QString& goods, const QString (&periods)[3], NetSales* out) {
    for (const Kind& k : kKinds) {
        const QString date = QStringLiteral("y.") + QLatin1String(k.date);
        QStringList sums;
        for (int p = 0; p < 3; ++p)
            for (const char* v : {k.qty, k.amount}) {
                const QString value = QStringLiteral("x.") + QLatin1String(v);
                sums << QStringLiteral("coalesce(sum(%1),0)")
                            .arg(p == 0 ? value
                                        : QStringLiteral("case when %1 then %2 end")
                                              .arg(perLine(prefixRange(date, periods[p])), value));
            }
        db::Query q(&Db());
        q.Open(QStringLiteral("select %1 from %2 x%3 where x.g_sn=%4 and %5")
                   .arg(sums.join(QLatin1Char(',')), QLatin1String(k.lines),
                        JoinByCode(QLatin1String(k.header), QStringLiteral("y"), QStringLiteral("gl_djh"),
                                   QStringLiteral("x.gl_djh")),
                        SqlQuote(goods), perLine(prefixRange(date, periods[0]))));
        for (int p = 0; p < 3; ++p) {
            out[p].qty += k.sign * q.Fields(2 * p).AsFloat();
            out[p].amount += k.sign * q.Fields(2 * p + 1).AsFloat();
        }
    }
}

double analysisShare(double part, double whole) {
    return whole != 0 ? std::round(part * 100 / whole * 100) / 100 : 0;
}

// The scopes of all goods and of the goods' class, and the join they share when they share one.
struct ShareScopes {
    std::vector<AnalysisScope> scopes;
    QString perCode;
};

ShareScopes shareScopes(const QString& goods) {
    const QString cls =
        Db().scalar(QStringLiteral("select gc_sn from jxc_goods where g_sn=?"), {goods}).toString();
    // A line counts in the class once per goods row of its code there. While no goods code is on
    // two rows, a line meets at most one, and one pass with the goods left-joined sums both
    // scopes; a shared code needs the class's own join. The class stays out of the left join's
    // condition, where the file engine would drop the lines it does not meet.
    const bool codesUnique = CodesUnique(QStringLiteral("jxc_goods"), QStringLiteral("g_sn"));
    const UniqueCodeRow row =
        JoinUniqueCode(QStringLiteral("jxc_goods"), QStringLiteral("z"), QStringLiteral("g_sn"), QStringLiteral("x.g_sn"));
    // A class code of digits alone starts the same codes as a range of them, which compares
    // without a pattern (and as plain text on the server).
    const bool digits = !cls.isEmpty() && std::all_of(cls.begin(), cls.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
    auto classLike = [cls](const QString& alias) {
        return alias + QStringLiteral(".gc_sn like ") + SqlQuote(cls + QLatin1Char('%'));
    };
    auto inClass = [&](const QString& alias) {
        return digits ? prefixRange(alias + QStringLiteral(".gc_sn"), cls) : classLike(alias);
    };
    if (codesUnique)
        return {{{row.join, {}}, {row.join, row.meets(inClass), false}}, row.join};
    const QString ownJoin = QStringLiteral("join jxc_goods z on x.g_sn=z.g_sn and ") + classLike(QStringLiteral("z"));
    return {{{{}, {}}, {ownJoin, {}}}, {}};
}

const char* const kNotes[14] = {nullptr,
                                "全部数量",
                                "全部金额",
                                "本类数量",
                                "本类金额",
                                "销售数量",
                                "销售金额(元)",
                                "销售量占全部商品的百分比(%)",
                                "销售额占全部商品的百分比(%)",
                                "销售量占本类商品的百分比(%)",
                                "销售额占本类商品的百分比(%)",
                                "销售毛利(元)",
                                "销售毛利率(%)",
                                "销售成本(元)"};

}  // namespace

GoodsAnalysisBuild::GoodsAnalysisBuild(const QString& goods, const QDate& today)
    : goods_(goods),
      periods_{today.toString(QStringLiteral("yyyy")), today.toString(QStringLiteral("yyyy-MM")),
               today.toString(QStringLiteral("yyyy-MM-dd"))} {
    db::Database& d = Db();
    // The year in parts: each month before today's on its own, then the rest of the year (dates
    // after today's month are few). Each part is a range of the date index, from the year to
    // the next one in texts of digits (which any collation orders as the digits do), each date
    // in one of them; the year's own range stays each line's condition.
    QStringList bounds{SqlQuote(periods_[0])};
    for (int m = 2; m <= today.month(); ++m)
        bounds << SqlQuote(QStringLiteral("%1-%2").arg(today.year()).arg(m, 2, 10, QLatin1Char('0')));
    bounds << SqlQuote(QString::number(today.year() + 1));
    for (int i = 0; i + 1 < bounds.size(); ++i)
        parts_.push_back(QStringLiteral("%1>=") + bounds[i] + QStringLiteral(" and %1<") + bounds[i + 1]);
    ownNetSales(goods, periods_, own_);
    // The average cost of the goods' first stock row; a goods never stocked costs its preset price.
    const QVariant avg = d.scalar(QStringLiteral("select kc_cbj from jxc_kcsp where g_sn=? order by id limit 1"), {goods});
    cost_ = avg.isValid() && !avg.isNull()
                ? avg.toDouble()
                : d.scalar(QStringLiteral("select g_cbj from jxc_goods where g_sn=?"), {goods}).toDouble();
    // rows[item][period]: items 1..13 as stored in ts_dzl; those of all goods and of the class
    // stay empty until the last step.
    QVariant v[14][3];
    for (int p = 0; p < 3; ++p) {
        const double cost = own_[p].qty * cost_;
        v[5][p] = own_[p].qty;
        v[6][p] = own_[p].amount;
        v[13][p] = cost;
        v[11][p] = own_[p].amount - cost;
        v[12][p] = analysisShare(own_[p].amount - cost, own_[p].amount);
    }
    db::Transaction tx(d);
    d.exec(QStringLiteral("delete from jxc_tempspxf where a_name=?"), {CurOperatorName});
    d.exec(QStringLiteral("delete from jxc_tempspxf2 where a_name=?"), {CurOperatorName});
    for (int i = 1; i <= 13; ++i)
        d.exec(QStringLiteral("insert into jxc_tempspxf (ts_note,ts_dj,ts_sl,ts_zje,ts_dzl,a_name,g_sn) values "
                              "(?,?,?,?,?,?,?)"),
               {QString::fromUtf8(kNotes[i]), v[i][0], v[i][1], v[i][2], i, CurOperatorName, goods});
    tx.commit();
}

void GoodsAnalysisBuild::Step() {
    if (Done()) return;
    if (scopes_.empty()) {
        ShareScopes s = shareScopes(goods_);
        scopes_ = std::move(s.scopes);
        perCode_ = s.perCode;
        if (Done()) writeShares();
        return;
    }
    const QString part = parts_[next_];
    ++next_;
    NetSales sums[6];
    analysisNetSales(scopes_, periods_, part, perCode_, sums);
    for (int p = 0; p < 3; ++p) {
        all_[p].qty += sums[p].qty;
        all_[p].amount += sums[p].amount;
        class_[p].qty += sums[3 + p].qty;
        class_[p].amount += sums[3 + p].amount;
    }
    if (Done()) writeShares();
}

void GoodsAnalysisBuild::writeShares() {
    double v[14][3] = {};
    for (int p = 0; p < 3; ++p) {
        v[1][p] = all_[p].qty;
        v[2][p] = all_[p].amount;
        v[3][p] = class_[p].qty;
        v[4][p] = class_[p].amount;
        v[7][p] = analysisShare(own_[p].qty, all_[p].qty);
        v[8][p] = analysisShare(own_[p].amount, all_[p].amount);
        v[9][p] = analysisShare(own_[p].qty, class_[p].qty);
        v[10][p] = analysisShare(own_[p].amount, class_[p].amount);
    }
    db::Database& d = Db();
    db::Transaction tx(d);
    for (int i : {1, 2, 3, 4, 7, 8, 9, 10})
        d.exec(QStringLiteral("update jxc_tempspxf set ts_dj=?,ts_sl=?,ts_zje=? where a_name=? and ts_dzl=?"),
               {v[i][0], v[i][1], v[i][2], CurOperatorName, i});
    tx.commit();
}

void BuildGoodsAnalysis(const QString& goods, const QDate& today) {
    GoodsAnalysisBuild build(goods, today);
    while (!build.Done()) build.Step();
}

void BuildGoodsAnalysis(const QString& goods) {
    BuildGoodsAnalysis(goods, Today());
}
