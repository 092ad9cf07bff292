/*
 * Books money onto member cards and moves it between them, changing the member row, the
 * stored-value rows and the cash journal inside one transaction. CreditMember reads the member's
 * scheme, derives bonus and points from the payment, writes the rows, then reads the new balance
 * back before it commits. TransferBalance shares the numbering and the stored-value table but adds
 * no bonus, points or cash journal row. RechargeSmsText reads the member row afresh, so it has to
 * run after the credit it reports.
 */
#include "members/member_credit.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/numbering.h"
#include "common/operator_password.h"
#include "common/sms.h"
#include "common/text_format.h"
#include "posting/balances.h"
#include "posting/member_effects.h"

#include <cmath>

namespace {

// Both the journal row and the recalculation in CreditMember use this name, so the two stay on the
// same account.
const QString kCash = QStringLiteral("现金");

QString nowText() {
    return Now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

}  // namespace

MemberScheme ReadMemberScheme(const QString& scheme) {
    MemberScheme s;
    db::Statement st(Db(),
                     QStringLiteral("select hh_zl,hh_yh1 from jxc_hyyh where hh_sn=?1 order by id limit 1"));
    st.bind(1, scheme);
    if (!st.step()) return s;
    // A NULL kind counts as no scheme (-1) and a NULL coefficient as 1, so an incomplete row gives
    // no bonus.
    s.kind = st.value(0).isNull() ? -1 : st.value(0).toInt();
    s.coefficient = st.value(1).isNull() ? 1 : st.value(1).toDouble();
    return s;
}

double SchemeBonus(const MemberScheme& scheme, double amount, std::optional<double> actual) {
    switch (scheme.kind) {
        case 0:
            // With a coefficient of 1.1 a payment of 200 earns 200 * 0.1 = 20; an actual amount of
            // 230 gives 230 - 200 = 30 and the coefficient is ignored.
            return actual ? *actual - amount : amount * (scheme.coefficient - 1);
        case 2: {
            // The rule must match the payment exactly: with a single rule for 100, a payment of
            // 200 gets nothing rather than twice the gift.
            const QVariant gift = Db().scalar(
                QStringLiteral("select hs_zsje from jxc_hyczzs where hs_czje=?1 order by id limit 1"),
                {amount});
            return gift.isValid() && !gift.isNull() ? gift.toDouble() : 0;
        }
        default:
            return 0;
    }
}

int TopUpPoints(double amount) {
    if (PointsJfgz != QLatin1String("0")) return 0;
    // Text that is no number converts to 0 and ends at the next check, which also prevents a
    // division by zero. At 10 per point, 58 gives trunc(5.8) = 5 points.
    const double per = PointsMfje.trimmed().toDouble();
    if (per <= 0) return 0;
    return static_cast<int>(std::trunc(amount / per));
}

CreditResult CreditMember(const CreditRequest& r) {
    CreditResult out;
    db::Transaction tx(Db());
    db::Statement m(Db(),
                    QStringLiteral("select hh_sn,hy_name from jxc_hyxx where hy_sn=?1 order by id limit 1"));
    m.bind(1, r.member);
    // An unknown member stops the credit here, before a number is drawn or a row is written.
    if (!m.step()) throw db::DbError(QStringLiteral("会员不存在：%1").arg(r.member));
    const QString scheme = m.value(0).toString();
    const QString name = m.value(1).toString();
    out.bonus = SchemeBonus(ReadMemberScheme(scheme), r.amount, r.actual);
    out.points = TopUpPoints(r.amount);
    const QString today = Today().toString(QStringLiteral("yyyy-MM-dd"));
    out.number = GetNewDjh(QStringLiteral("jxc_hyxf"), QStringLiteral("gl_djh"), QStringLiteral("XF"), today);
    // An opening deposit carries this text as the note of its stored-value row and leaves the cash
    // row's note empty; the request's own note is used only for a later top-up.
    const QString kind = r.opening ? QStringLiteral("会员开户时充值") : QStringLiteral("储值卡续费");
    Db().exec(QStringLiteral(
                  "insert into jxc_hyxf (gl_djh,hy_sn,xf_rq,xf_je,xf_yhje,xf_xj,xf_xyk,xf_wxje,xf_zfbje,"
                  "xf_zlje,xf_czk,xf_djq,xf_note,xf_zt,a_name) values (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,0,0,"
                  "?11,'储值卡续费',?12)"),
              {out.number, r.member, nowText(), r.amount, out.bonus, r.tenders.cash, r.tenders.card,
               r.tenders.wechat, r.tenders.alipay, r.tenders.change, r.opening ? kind : r.note.trimmed(),
               CurOperatorName});
    QString level;
    // This runs before the update below adds the points to the member row, so the earned points
    // are passed in. Without points the level stays empty, and the update then keeps the present
    // hl_sn.
    if (out.points != 0) level = UpdateMemberLevel(r.member, out.points);
    // ifnull is needed because NULL plus a number is NULL in SQL, which would lose the credit. A
    // balance of 50 with a payment of 200 and a bonus of 20 becomes 270; the points go to both
    // hy_jf and hy_zjf.
    Db().exec(QStringLiteral(
                  "update jxc_hyxx set hy_zhje=ifnull(hy_zhje,0)+?1,hy_jf=ifnull(hy_jf,0)+?2,"
                  "hy_zjf=ifnull(hy_zjf,0)+?2,hl_sn=case when ?3='' then hl_sn else ?3 end where hy_sn=?4"),
              {r.amount + out.bonus, out.points, level, r.member});
    // The journal takes the payment without the bonus, since no money came in for that. The full
    // amount goes to the one cash account, however the tenders split it.
    Db().exec(QStringLiteral(
                  "insert into jxc_xjyh (xj_rq,gl_djh,xj_dlx,xj_je,u_name,ghs_name,ghs_sn,ck_name,a_name,"
                  "xj_note,xj_kmmc,xj_chk,xj_ljje) values (?1,?2,?3,?4,'',?5,?6,'',?7,?8,?9,'1',0)"),
              {today, out.number, kind, r.amount, name, r.member, CurOperatorName,
               r.opening ? QString() : r.note.trimmed(), kCash});
    // Must directly follow the journal insert: another insert in between would change
    // lastInsertRowId and start the recalculation at the wrong row.
    RecalcCashAccountFrom(kCash, today, Db().lastInsertRowId());
    db::Statement after(
        Db(), QStringLiteral("select hy_zhje,hy_jf from jxc_hyxx where hy_sn=?1 order by id limit 1"));
    after.bind(1, r.member);
    // Read inside the transaction, so the result shows the balance and points with this credit
    // included.
    if (after.step()) {
        out.balance = after.value(0).toDouble();
        out.pointsAfter = after.value(1).toDouble();
    }
    tx.commit();
    return out;
}

QString RechargeSmsText(const QString& member, double amount, int points) {
    db::Query q(&Db());
    q.Open(QStringLiteral("select hy_name,hy_bh,hy_sr,hy_zhje,hy_jf from jxc_hyxx where hy_sn=%1")
               .arg(SqlQuote(member)));
    const QString tpl = SmsRechargeNote.isEmpty() ? DefaultSmsRechargeNote() : SmsRechargeNote;
    // The amount and points of this top-up come from the caller, while balance and total points
    // come from the row just read. The amount is the payment as passed, without a bonus.
    return WithSmsSign(FillSmsTemplate(
        tpl, {{QStringLiteral("{hyname}"), q.FieldByName(QStringLiteral("hy_name")).AsString()},
              {QStringLiteral("{hybh}"), q.FieldByName(QStringLiteral("hy_bh")).AsString()},
              {QStringLiteral("{hysr}"), q.FieldByName(QStringLiteral("hy_sr")).AsString()},
              {QStringLiteral("{czje}"), db::FormatReal(amount)},
              {QStringLiteral("{bcjf}"), QString::number(points)},
              {QStringLiteral("{czkje}"), q.FieldByName(QStringLiteral("hy_zhje")).AsString()},
              {QStringLiteral("{zjf}"), q.FieldByName(QStringLiteral("hy_jf")).AsString()}}));
}

QString TransferBalance(const QString& source, const QString& target, double amount) {
    db::Transaction tx(Db());
    auto card = [](const QString& sn) {
        return db::ValueToText(Db().scalar(
            QStringLiteral("select hy_bh from jxc_hyxx where hy_sn=?1 order by id limit 1"), {sn}));
    };
    const QString from = card(source);
    const QString to = card(target);
    // Taken once so that both rows and their notes carry the same time.
    const QString now = nowText();
    const QString number = GetNewDjh(QStringLiteral("jxc_hyxf"), QStringLiteral("gl_djh"),
                                     QStringLiteral("XF"), Today().toString(QStringLiteral("yyyy-MM-dd")));
    const QString a = db::FormatReal(amount);
    const QString sql = QStringLiteral(
        "insert into jxc_hyxf "
        "(gl_djh,hy_sn,xf_rq,xf_je,xf_yhje,xf_xj,xf_czk,xf_xyk,xf_djq,a_name,xf_note,xf_zt) "
        "values (?1,?2,?3,?4,0,?4,0,0,0,?5,?6,'会员转帐')");
    // Moving 100 writes -100 for the source and +100 for the target under the same number, so the
    // pair sums to zero. The note of each row names the other member's card.
    Db().exec(sql,
              {number, source, now, -amount, CurOperatorName,
               now + QStringLiteral(":向会员") + to + QStringLiteral("转出") + a + QStringLiteral("元")});
    Db().exec(sql,
              {number, target, now, amount, CurOperatorName,
               now + QStringLiteral(":由会员") + from + QStringLiteral("转入") + a + QStringLiteral("元")});
    Db().exec(QStringLiteral("update jxc_hyxx set hy_zhje=ifnull(hy_zhje,0)-?1 where hy_sn=?2"),
              {amount, source});
    Db().exec(QStringLiteral("update jxc_hyxx set hy_zhje=ifnull(hy_zhje,0)+?1 where hy_sn=?2"),
              {amount, target});
    tx.commit();
    return number;
}

bool MemberPasswordMatches(const QString& stored, const QString& typed) {
    // PasswordText gets the untrimmed text because the member editor also passes its field
    // untrimmed when it stores a password.
    return stored == typed.trimmed() || stored == PasswordText(typed);
}

QString CardHolder(const QString& typedCard, const QString& exceptMember) {
    const QString card = typedCard.trimmed();
    // Both spellings are searched because the editor stores the card after SafeNoteText, which may
    // differ from what was typed. exceptMember keeps a member being edited from being found as the
    // holder of his own card.
    return db::ValueToText(Db().scalar(
        QStringLiteral(
            "select hy_sn from jxc_hyxx where (hy_bh=?1 or hy_bh=?2) and hy_sn<>?3 order by id limit 1"),
        {card, SafeNoteText(card), exceptMember}));
}
