/*
 * Finds members in jxc_hyxx together with their level from jxc_hyfl. Two lookups share one column
 * list and one row reader: FindTillMember checks status, password and expiry, while ReadTillMember
 * matches the card alone.
 */
#include "pos/till_sale.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/operator_password.h"
#include "common/text_format.h"
#include "pos/till_sale_internal.h"

// Members at the counter: found by card, telephone or mobile number, read by card.

using till_internal::txt;

QString MemberOfCard(const QString& card) {
    if (card.trimmed().isEmpty()) return {};
    return txt(Db().scalar(QStringLiteral("select hy_sn from jxc_hyxx where hy_bh=?1 order by id limit 1"),
                           {card.trimmed()}));
}

namespace {

// The text ends inside its where clause, so callers append " and ...". readMemberRow and
// FindTillMember read columns by position, so a new column belongs at the end. A member whose
// level has no row in jxc_hyfl is not found.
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

// Returns the message to show, empty on success. An expired member has already been copied into
// member by then, so callers must go by the returned text.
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
        // Several members may share a telephone number: the first by id whose password matches is
        // taken.
        if (!PasswordMatches(txt(st.value(9)), password)) continue;
        readMemberRow(st, member);
        expiry = txt(st.value(8));
        found = true;
        break;
    }
    if (!found) return QStringLiteral("会员不存在或密码错误，请重新输入！");
    // Compared as text. The expiry day itself is still accepted, and an empty expiry never ends.
    if (!expiry.isEmpty() && TodayText() > expiry) return QStringLiteral("该会员已到期，不能使用！");
    return {};
}

bool ReadTillMember(const QString& card, TillMember& member) {
    db::Statement st(Db(), QString::fromLatin1(kMemberColumns) + QStringLiteral(" and a.hy_bh=?1 order by a.id"));
    // The card must match as given, untrimmed. When there is no match, member is left untouched.
    st.bind(1, card);
    if (!st.step()) return false;
    readMemberRow(st, member);
    return true;
}
