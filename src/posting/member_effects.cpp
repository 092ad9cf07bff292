/*
 * Books what a till sale or return does to a member: points, spending, visits, stored value and
 * level, and takes it back on cancel. ApplyPosMember picks the direction. apply works out points
 * and cash back from the settings and stores the result on the document, and takeBack subtracts
 * those stored figures instead of computing them anew, so later changes of the settings do not
 * disturb a cancel. Both end a normal run with RefreshMemberBalance, which derives the carried
 * remainder from the spending. The remaining functions find levels and card numbers.
 */
#include "posting/member_effects.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/text_format.h"

#include <QDate>
#include <QRegularExpression>
#include <cmath>
#include <stdexcept>

namespace {

double toNumber(const QString& text) {
    return text.trimmed().isEmpty() ? 0 : text.toDouble();
}

// The amount per point; 0 when members earn no points.
double amountPerPoint() {
    return toNumber(PointsMfje);
}

// A flag that counts as on unless it reads "0" or "False" (an empty flag is on).
bool onUnlessOff(const QString& flag) {
    return flag != QLatin1String("0") && flag != QLatin1String("False");
}

// bcjf and jfye are the points and the cash back that apply stored. They are negative for a
// return, so subtracting them undoes either kind of document.
struct TillHeader {
    bool found = false;
    double czk = 0;  // paid from (on a return: refunded to) the stored value
    double yfje = 0;
    double bcjf = 0;
    double jfye = 0;
    bool earnedNothing = false;  // pos_jfye NULL: the effects stopped before points
    QString date;
};

TillHeader readHeader(const QString& number) {
    TillHeader h;
    db::Statement st(Db(),
                     QStringLiteral("select pos_czk,pos_yfje,pos_xsrq,pos_jfye,pos_bcjf from jxc_posxsd "
                                    "where gl_djh=?1 order by id limit 1"));
    st.bind(1, number);
    if (!st.step()) return h;
    h.found = true;
    h.czk = st.value(0).toDouble();
    h.yfje = st.value(1).toDouble();
    h.date = st.value(2).toString().left(10);
    h.earnedNothing = st.value(3).isNull();
    h.jfye = st.value(3).toDouble();
    h.bcjf = st.value(4).toDouble();
    return h;
}

struct Member {
    double jf = 0;
    double zjf = 0;
    double ye = 0;
    QString sj;  // upgrade by points: "True", "False" or ""
    QString level;
    QString birthday;
    QString scheme;
};

// Points are cut to whole numbers on reading. For an unknown member all numbers are 0 and all
// texts empty.
Member readMember(const QString& member) {
    Member m;
    db::Query q(&Db());
    q.Open(QStringLiteral("select hy_jf,hy_zjf,hy_ye,hy_sj,hl_sn,hy_sr,hh_sn from jxc_hyxx where hy_sn=%1")
               .arg(SqlQuote(member)));
    if (q.IsEmpty()) return m;
    m.jf = std::trunc(q.FieldByName(QStringLiteral("hy_jf")).AsFloat());
    m.zjf = std::trunc(q.FieldByName(QStringLiteral("hy_zjf")).AsFloat());
    m.ye = q.FieldByName(QStringLiteral("hy_ye")).AsFloat();
    m.sj = q.FieldByName(QStringLiteral("hy_sj")).AsString();
    m.level = q.FieldByName(QStringLiteral("hl_sn")).AsString();
    m.birthday = q.FieldByName(QStringLiteral("hy_sr")).AsString();
    m.scheme = q.FieldByName(QStringLiteral("hh_sn")).AsString();
    return m;
}

// Both limits of a band belong to it. If bands overlap, the one with the lowest id wins; if none
// holds the points, the result is empty and the caller chooses what to do.
QString levelHolding(double points) {
    return db::ValueToText(Db().scalar(
        QStringLiteral("select hl_sn from jxc_hyfl where hl_jfxx<=?1 and hl_jfsx>=?1 order by id limit 1"),
        {points}));
}

// The assignments must use ?1 up to ?n for the given params. The member is appended as the next
// one, so with four params the condition reads hy_sn=?5.
void updateMember(const QString& assignments, QVariantList params, const QString& member) {
    params << member;
    Db().exec(QStringLiteral("update jxc_hyxx set %1 where hy_sn=?%2").arg(assignments).arg(params.size()),
              params);
}

// The birthday of this year falls on the sale date, or within the configured days of it.
bool isBirthdayTime(const QString& date, const QString& birthday) {
    // Joins the year of the sale to month and day of the birthday: "2024-05-20" and "1990-05-17"
    // give "2024-05-17". With 3 days allowed the window runs from 05-17 to 05-23, so this sale
    // counts. Texts in this format compare in date order.
    const QString thisYear = date.left(5) + birthday.mid(5, 5);
    if (PointsSrjflx == QLatin1String("0")) return thisYear == date;
    if (PointsSrjflx != QLatin1String("1")) return false;
    const QDate d = QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid()) return false;
    const int days = static_cast<int>(toNumber(PointsSrjfts));
    const QString from = d.addDays(-days).toString(QStringLiteral("yyyy-MM-dd"));
    const QString to = d.addDays(days).toString(QStringLiteral("yyyy-MM-dd"));
    return from <= thisYear && thisYear <= to;
}

void takeBack(const QString& number, const QString& member, bool sale) {
    const TillHeader h = readHeader(number);
    if (!h.found) return;
    const QString visit = sale ? QStringLiteral("-1") : QStringLiteral("+1");
    if (h.earnedNothing) {
        // Only the visit, the spending and the card were booked, and only with a card payment.
        if (h.czk != 0)
            updateMember(QStringLiteral("hy_cs=ifnull(hy_cs,0)%1,hy_zje=ifnull(hy_zje,0)-?1,"
                                        "hy_zhje=ifnull(hy_zhje,0)+?1")
                             .arg(visit),
                         {h.czk}, member);
        return;
    }
    // The reverse of apply for a sale: a card payment of 50 with 10 cash back had changed hy_zhje
    // by -50+10, and here it gets +50-10. The visit count moves against the original direction.
    updateMember(
        QStringLiteral("hy_zjf=ifnull(hy_zjf,0)-?1,hy_jf=ifnull(hy_jf,0)-?1,hy_zje=ifnull(hy_zje,0)-?2,"
                       "hy_cs=ifnull(hy_cs,0)%1,hy_zhje=ifnull(hy_zhje,0)+?3-?4")
            .arg(visit),
        {h.bcjf, h.yfje, h.czk, h.jfye}, member);
    // The level follows the accumulated points again, whether or not the member upgrades.
    const Member m = readMember(member);
    // The member is read after the update, so the level follows the lowered points. At a total of
    // 0 the present level stays.
    if (m.zjf != 0)
        Db().exec(QStringLiteral("update jxc_hyxx set hl_sn=?1 where hy_sn=?2"),
                  {GetMemberLevel(db::FormatReal(m.zjf)), member});
    RefreshMemberBalance(member);
}

void apply(const QString& number, const QString& member, bool sale) {
    const TillHeader h = readHeader(number);
    if (!h.found) return;
    const Member m = readMember(member);
    const double perPoint = amountPerPoint();
    // Return amounts are turned around so that the steps below work with a positive figure; the
    // sign comes back only when the result is booked.
    double amount = sale ? h.yfje : -h.yfje;
    double points = 0;
    bool birthday = false;

    if (perPoint != 0) {
        // Points were earned when the card was topped up: card payments earn none again.
        if (PointsJfgz == QLatin1String("0")) amount -= std::fabs(h.czk);
        double eligible = 0;
        // With the setting at "0" or "False", only goods with g_tjsp=0 earn points, and their sum
        // becomes an upper limit. An amount of 100 with 60 of such goods counts as 60. When the
        // setting is on, eligible stays 0, which means no limit.
        if (!onUnlessOff(ParamTjcyjf)) {
            const QVariant v = Db().scalar(
                QStringLiteral("select sum(%1a.pos_zje) from jxc_posxssp a,jxc_goods b where a.g_sn=b.g_sn "
                               "and b.g_tjsp=0 and a.gl_djh=?1")
                    .arg(sale ? QString() : QStringLiteral("-1*")),
                {number});
            if (v.isNull())
                amount = 0;  // special-price goods only
            else
                eligible = v.toDouble();
        }
        // The remainder is spending that did not reach a full point before. At 10 per point, a
        // remainder of 4 and a sale of 27 make 31 and so 3 points instead of 2. Returns do not use
        // it.
        const double remainder = StrIsTrue(PointsYelj) ? m.ye : 0;
        if (amount > eligible && eligible != 0) amount = eligible;
        amount = sale ? std::trunc(amount + remainder) : std::trunc(amount);
        // Nothing to earn on: only a card payment is booked, and the function ends before points,
        // level and cash back.
        if (amount == 0) {
            if (h.czk != 0)
                updateMember(sale ? QStringLiteral("hy_cs=ifnull(hy_cs,0)+1,hy_zje=ifnull(hy_zje,0)+?1,"
                                                   "hy_zhje=ifnull(hy_zhje,0)-?1")
                                  : QStringLiteral("hy_cs=ifnull(hy_cs,0)-1,hy_zje=ifnull(hy_zje,0)+?1"),
                             {h.czk}, member);
            // Marks the document as having earned nothing, for the cancel.
            Db().exec(QStringLiteral("update jxc_posxsd set pos_jfye=NULL where gl_djh=?1"), {number});
            return;
        }
        // A sale truncates, a return rounds.
        points = sale ? std::trunc(amount / perPoint) : std::trunc(RoundHalfUp(amount / perPoint, 0));
        const double birthdayTimes = toNumber(PointsSrjfbs);
        if (birthdayTimes != 0 && isBirthdayTime(h.date, m.birthday)) {
            // Remembered so that the period multiplier further down is not applied on top of the
            // birthday one.
            birthday = true;
            points *= birthdayTimes;
        }
    }

    double cash = 0;
    {
        db::Statement st(Db(), QStringLiteral("select hh_yh2,hh_yh3 from jxc_hyyh where hh_sn=?1 limit 1"));
        st.bind(1, m.scheme);
        if (st.step()) {
            const double per = st.value(0).toDouble();
            const double back = st.value(1).toDouble();
            // Cash back is given for full steps only: 250 at 5 per 100 gives 2 steps and 10 back.
            // The amount is the one already reduced by the point rules above. Both scheme values
            // must be non-zero, which also prevents a division by zero.
            if (per != 0 && back != 0) cash = std::trunc(std::trunc(amount / per) * back);
        }
    }

    const double periodTimes = toNumber(PointsDbjf);
    // Both ends of the period belong to it, and the dates are compared as text.
    if (periodTimes != 0 && !birthday && PointsDbrq1 <= h.date && h.date <= PointsDbrq2)
        points *= periodTimes;
    // Multipliers may have decimals, so the points are cut once more: 3 times 1.5 is 4.5 and books
    // 4.
    points = std::trunc(points);
    const double sign = sale ? 1 : -1;
    const double newPoints = m.jf + sign * points;
    const double newTotal = m.zjf + sign * points;

    QString level = m.level;
    // The level is chosen by the accumulated total after this document. If no band holds it, the
    // member keeps the present level instead of getting an empty one.
    if (onUnlessOff(m.sj)) {
        const QString found = levelHolding(newTotal);
        if (!found.isEmpty()) level = found;
    }

    if (sale) {
        updateMember(QStringLiteral("hy_zjf=ifnull(hy_zjf,0)+?1,hy_jf=ifnull(hy_jf,0)+?1,hl_sn=?2,"
                                    "hy_zje=ifnull(hy_zje,0)+?3,hy_cs=ifnull(hy_cs,0)+1,"
                                    "hy_zhje=ifnull(hy_zhje,0)-?4+?5"),
                     {points, level, h.yfje, h.czk, cash}, member);
    } else {
        // pos_yfje is added here as in the sale branch, because a return carries it as a negative
        // amount. Points and cash are positive at this stage and are subtracted.
        updateMember(QStringLiteral("hy_zjf=ifnull(hy_zjf,0)-?1,hy_jf=ifnull(hy_jf,0)-?1,hl_sn=?2,"
                                    "hy_zje=ifnull(hy_zje,0)+?3,hy_cs=ifnull(hy_cs,0)-1,"
                                    "hy_zhje=ifnull(hy_zhje,0)-?4"),
                     {points, level, h.yfje, cash}, member);
    }
    // These are the figures takeBack relies on. Writing 0.0 - x instead of -x stores a plain 0 for
    // a return without points, where negation would give a negative zero.
    Db().exec(QStringLiteral("update jxc_posxsd set pos_bcjf=?1,pos_zjf=?2,pos_jfye=?3 where gl_djh=?4"),
              {sale ? points : 0.0 - points, newPoints, sale ? cash : 0.0 - cash, number});
    RefreshMemberBalance(member);
}

}  // namespace

// The mode carries two choices: XS or XT for sale or return, and the prefix "un" for taking it
// back. Anything else is rejected before the transaction opens.
void ApplyPosMember(const QString& number, const QString& member, const QString& mode) {
    const bool sale = mode == QLatin1String("XS") || mode == QLatin1String("unXS");
    const bool undo = mode == QLatin1String("unXS") || mode == QLatin1String("unXT");
    if (!sale && mode != QLatin1String("XT") && mode != QLatin1String("unXT"))
        throw std::runtime_error(QStringLiteral("会员消费处理方式不正确：%1").arg(mode).toStdString());
    db::Transaction tx(Db());
    if (undo)
        takeBack(number, member, sale);
    else
        apply(number, member, sale);
    tx.commit();
}

// Must run after hy_zje has changed, as the remainder is computed from it: 127.8 spent at 10 per
// point leaves 7. Rounding to 6 places removes the binary noise fmod can leave. If the carry is
// switched off or no points are earned, hy_ye is left alone.
void RefreshMemberBalance(const QString& member) {
    const double perPoint = amountPerPoint();
    if (!StrIsTrue(PointsYelj) || perPoint == 0) return;
    const double spent =
        Db().scalar(QStringLiteral("select hy_zje from jxc_hyxx where hy_sn=?1"), {member}).toDouble();
    // fmod keeps an amount per point with decimals working: 102 over 2.5 leaves 2.
    const double remainder = RoundHalfUp(std::fmod(std::trunc(spent), perPoint), 6);
    Db().exec(QStringLiteral("update jxc_hyxx set hy_ye=?1 where hy_sn=?2"), {remainder, member});
}

// Unlike levelHolding it does not return an empty level: points outside every band give "100001".
QString GetMemberLevel(const QString& points) {
    const QString level = levelHolding(toNumber(points));
    return level.isEmpty() ? QStringLiteral("100001") : level;
}

// Only reports the level the member would have with the extra points and writes nothing. The
// result is empty for an unknown member, for one whose upgrade flag is not true, and when no band
// fits.
QString UpdateMemberLevel(const QString& member, int points) {
    db::Query q(&Db());
    q.Open(QStringLiteral("select hy_zjf,hy_jf,hy_sj from jxc_hyxx where hy_sn=%1").arg(SqlQuote(member)));
    if (q.IsEmpty() || !StrIsTrue(q.FieldByName(QStringLiteral("hy_sj")).AsString())) return {};
    return levelHolding(std::trunc(q.FieldByName(QStringLiteral("hy_zjf")).AsFloat()) + points);
}

// Table and column become part of the SQL text and cannot be bound as parameters, so they must be
// plain identifiers.
QString GetNewMemberNo(const QString& table, const QString& column) {
    static const QRegularExpression name(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!name.match(table).hasMatch() || !name.match(column).hasMatch())
        throw std::runtime_error(
            QStringLiteral("会员卡号的表名或列名不正确：%1.%2").arg(table, column).toStdString());
    const QString top = db::ValueToText(Db().scalar(
        QStringLiteral("select max(%2) as sn from %1 where len(%2)=6 and isnumeric(%2)").arg(table, column)));
    const QString next = top.isEmpty() ? QString() : QString::number(top.toLongLong() + 1);
    // "100234" leads to "100235". Without any six-character number, or when leading zeros make the
    // result shorter ("000123" gives "124"), numbering starts at "100001".
    return next.size() < 6 ? QStringLiteral("100001") : next;
}
