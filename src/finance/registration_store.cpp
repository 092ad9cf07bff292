/*
 * Creates, changes, deletes and posts rows of jxc_ysyfk_dj, and keeps the settled amount of a
 * linked document in step with them. Changing, deleting, checking and unchecking follow one path:
 * open a transaction, read the row with readStored, return false if its state does not fit, do the
 * work, then commit. The k_check flag read there decides the state, so a checked row has to be
 * unchecked before it can be changed or deleted. Saving a new row does not move the linked
 * document's settled amount; SaveSettlement does that with its own call to AddSettledAmount.
 */
#include "finance/registration_store.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/numbering.h"
#include "common/rights_log.h"
#include "finance/registration_kinds.h"
#include "posting/payment_posting.h"

namespace {

QString amountText(double v) {
    return db::FormatReal(v);
}

// What the row holds before an operation changes it. The defaults describe a missing row: not
// found, not checked, amount 0.
struct Stored {
    bool found = false;
    bool checked = false;
    QString party, linked;
    double amount = 0;
};

// Reads the row with the lowest id under the number. The amount sits in one of two columns: k_sfje
// for the kinds SK and FK, k_yfje for the others, matching how SaveNewRegistration fills them.
Stored readStored(const QString& number) {
    Stored s;
    db::Statement st(Db(), QStringLiteral("select k_check,k_ghskh,gl_djh2,k_sfje,k_yfje,k_djlx from jxc_ysyfk_dj "
                                          "where gl_djh=?1 order by id limit 1"));
    st.bind(1, number);
    if (!st.step()) return s;
    s.found = true;
    s.checked = st.value(0).toInt() != 0;
    s.party = db::ValueToText(st.value(1));
    s.linked = db::ValueToText(st.value(2));
    const QString kind = db::ValueToText(st.value(5)).toUpper();
    s.amount = (kind == QLatin1String("SK") || kind == QLatin1String("FK")) ? st.value(3).toDouble()
                                                                             : st.value(4).toDouble();
    return s;
}

}  // namespace

// Opens no transaction of its own, so callers run it inside theirs to keep the registration and
// the document together. The first two letters choose table and key: "CJ" is looked up by j_sn,
// the other three by gl_djh. ifnull is needed because null plus a number stays null in SQL.
void AddSettledAmount(const QString& document, double delta) {
    if (document.isEmpty() || delta == 0) return;
    const QString prefix = document.left(2).toUpper();
    QString sql;
    if (prefix == QLatin1String("XT"))
        sql = QStringLiteral("update jxc_xsthd set th_hkje=ifnull(th_hkje,0)+?1 where gl_djh=?2");
    else if (prefix == QLatin1String("XS"))
        sql = QStringLiteral("update jxc_lsxsd set ls_hkje=ifnull(ls_hkje,0)+?1 where gl_djh=?2");
    else if (prefix == QLatin1String("CT"))
        sql = QStringLiteral("update jxc_thd set th_hkje=ifnull(th_hkje,0)+?1 where gl_djh=?2");
    else if (prefix == QLatin1String("CJ"))
        sql = QStringLiteral("update jxc_jhd set j_hkje=ifnull(j_hkje,0)+?1 where j_sn=?2");
    else
        return;
    Db().exec(sql, {delta, document});
}

QString SaveNewRegistration(const RegistrationKind& kind, const RegistrationValues& v) {
    // SaveSettlement calls this with its own transaction already open, so this one has to work
    // nested.
    db::Transaction tx(Db());
    const QString number = GetNewDjh(QStringLiteral("jxc_ysyfk"), QStringLiteral("gl_djh"), kind.prefix, v.date);
    // A money kind stores its amount in k_sfje with 0 in k_yfje, the other kinds the reverse: 300
    // collected gives k_yfje 0 and k_sfje 300. k_check starts at 0, which makes the row pending.
    Db().exec(QStringLiteral("insert into jxc_ysyfk_dj (gl_djh,k_rq,k_ghskh,k_type,k_djlx,k_djtxt,k_fkfs,k_yfje,"
                             "k_sfje,k_yhje,k_qcje,k_ljje,k_flag,k_note,u_sn,a_name,k_check,k_checker,k_chkrq,"
                             "gl_djh2) values (?1,?2,?3,?4,?5,?6,?7,?8,?9,0,0,0,?10,?11,?12,?13,0,'','',?14)"),
              {number, v.date, v.party, kind.party->type, kind.prefix, v.djtxt.isEmpty() ? kind.djtxt : v.djtxt,
               kind.money ? v.account : kind.fkfs, kind.money ? 0.0 : v.amount, kind.money ? v.amount : 0.0,
               kind.flag, v.note, v.handler, CurOperatorName, v.linked});
    WriteLog(kind.logAdd + kind.party->nameOf(v.party) + QStringLiteral("，金额：") + amountText(v.amount));
    tx.commit();
    return number;
}

bool ModifyRegistration(const RegistrationKind& kind, const QString& number, const RegistrationValues& v) {
    db::Transaction tx(Db());
    // Read before the update, because the old amount is needed for the difference and is
    // overwritten below.
    const Stored s = readStored(number);
    if (!s.found || s.checked) return false;
    if (kind.money) {
        Db().exec(QStringLiteral("update jxc_ysyfk_dj set a_name=?1,k_fkfs=?2,u_sn=?3,k_sfje=?4,k_note=?5,k_rq=?6 "
                                 "where gl_djh=?7"),
                  {CurOperatorName, v.account, v.handler, v.amount, v.note, v.date, number});
        // The document counts what its collections hold, so it follows the new amount.
        AddSettledAmount(s.linked, v.amount - s.amount);
    } else {
        // The amount goes to k_yfje here, and the settled amount of a linked document is not
        // touched.
        Db().exec(QStringLiteral("update jxc_ysyfk_dj set a_name=?1,u_sn=?2,k_yfje=?3,k_note=?4,k_rq=?5 "
                                 "where gl_djh=?6"),
                  {CurOperatorName, v.handler, v.amount, v.note, v.date, number});
    }
    WriteLog(kind.logModi + kind.party->nameOf(s.party) + QStringLiteral("，金额：") + amountText(v.amount));
    tx.commit();
    return true;
}

bool DeleteRegistration(const QString& number) {
    db::Transaction tx(Db());
    const Stored s = readStored(number);
    if (!s.found || s.checked) return false;
    Db().exec(QStringLiteral("delete from jxc_ysyfk_dj where gl_djh=?1"), {number});
    // Uses the link and amount read before the delete, as the row no longer exists. Both changes
    // commit together, so the document does not go on counting a registration that is gone.
    AddSettledAmount(s.linked, -s.amount);
    tx.commit();
    return true;
}

// A number without a row also gives false, so false alone does not prove that a pending
// registration exists.
bool RegistrationChecked(const QString& number) {
    return readStored(number).checked;
}

bool CheckRegistration(const QString& number) {
    // The posting is chosen by the number's own prefix, not by the stored k_djlx. Another prefix
    // returns false before the commit.
    const QString prefix = number.left(2).toUpper();
    db::Transaction tx(Db());
    const Stored s = readStored(number);
    if (!s.found || s.checked) return false;
    if (prefix == QLatin1String("YS"))
        CheckYs(number);
    else if (prefix == QLatin1String("YF"))
        CheckYf(number);
    else if (prefix == QLatin1String("SK"))
        CheckSk(number);
    else if (prefix == QLatin1String("FK"))
        CheckFk(number);
    else
        return false;
    tx.commit();
    return true;
}

bool UncheckRegistration(const QString& number) {
    const QString prefix = number.left(2).toUpper();
    db::Transaction tx(Db());
    const Stored s = readStored(number);
    // The reverse condition of CheckRegistration: only a checked row has a post to remove.
    if (!s.found || !s.checked) return false;
    if (prefix == QLatin1String("YS"))
        UncheckYs(number);
    else if (prefix == QLatin1String("YF"))
        UncheckYf(number);
    else if (prefix == QLatin1String("SK"))
        UncheckSk(number);
    else if (prefix == QLatin1String("FK"))
        UncheckFk(number);
    else
        return false;
    tx.commit();
    return true;
}
