/*
 * Reads a sale, a purchase receipt or a return into one common shape and books a settlement
 * against it. ReadSettledDocument works out the table, key column and column prefix from the
 * number, and SaveSettlement reuses them to write the note back, so a document should come from
 * the reader before it is saved. A settlement normally creates a linked registration, while
 * clearing alone changes just the document. In both cases the settled amount and the note change
 * in the same transaction.
 */
#include "finance/settlement.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "finance/registration_kinds.h"
#include "finance/registration_store.h"
#include "posting/payment_posting.h"

SettledDocument ReadSettledDocument(const QString& number, bool customer) {
    SettledDocument d;
    d.number = number;
    d.customer = customer;
    // The prefix picks the table within the given side, and the side itself comes from the caller.
    // On the supplier side "CT" leads to jxc_thd with gl_djh and "th_", while "CJ" leads to
    // jxc_jhd with j_sn and "j_".
    const QString prefix = number.left(2).toUpper();
    if (customer) {
        const bool ret = prefix == QLatin1String("XT");
        d.table = ret ? QStringLiteral("jxc_xsthd") : QStringLiteral("jxc_lsxsd");
        d.key = QStringLiteral("gl_djh");
        d.column = ret ? QStringLiteral("th_") : QStringLiteral("ls_");
    } else {
        const bool ret = prefix == QLatin1String("CT");
        d.table = ret ? QStringLiteral("jxc_thd") : QStringLiteral("jxc_jhd");
        d.key = ret ? QStringLiteral("gl_djh") : QStringLiteral("j_sn");
        d.column = ret ? QStringLiteral("th_") : QStringLiteral("j_");
    }
    const PartySide& side = customer ? CustomerSide() : SupplierSide();
    // Both return tables use "th_" and are read without a discount column. A literal 0 takes its
    // place in the select, so the positions read below stay the same for all four tables.
    const bool hasDiscount = d.column != QLatin1String("th_");
    const QString c = d.column;
    // The left joins keep the document when its party or handler has no matching row; the names
    // then come back empty. Table and column names cannot be bound as parameters, so they are
    // inserted as text, while the number is bound.
    const QString sql =
        QStringLiteral("select a.%1,b.%2,c.u_name,a.%3kmmc,a.%3yfje,a.%3sfje,%4,a.%3hkje,a.%3note from %5 a "
                       "left join %6 b on a.%1=b.%1 left join jxc_user c on a.u_sn=c.u_sn where a.%7=?1")
            .arg(side.code, side.name, c, hasDiscount ? QStringLiteral("a.") + c + QStringLiteral("yhje")
                                                      : QStringLiteral("0"),
                 d.table, side.table, d.key);
    db::Statement st(Db(), sql);
    st.bind(1, number);
    // For an unknown number the result still carries the table, key and column names, but found
    // stays false and the amounts stay 0. Callers must test found.
    if (!st.step()) return d;
    d.found = true;
    d.party = db::ValueToText(st.value(0));
    d.partyName = db::ValueToText(st.value(1));
    d.handlerName = db::ValueToText(st.value(2));
    d.account = db::ValueToText(st.value(3));
    d.due = st.value(4).toDouble();
    d.paid = st.value(5).toDouble();
    d.discount = st.value(6).toDouble();
    d.settled = st.value(7).toDouble();
    d.note = db::ValueToText(st.value(8));
    return d;
}

QString SaveSettlement(const SettledDocument& doc, const SettlementValues& v) {
    const QString amount = db::FormatReal(v.amount);
    db::Transaction tx(Db());
    QString number;
    QString text;
    if (!v.clearOnly) {
        const RegistrationKind& kind = doc.customer ? CollectionKind() : PaymentKind();
        RegistrationValues r;
        r.date = v.date;
        r.party = doc.party;
        r.handler = v.handler;
        r.account = v.account;
        r.amount = v.amount;
        r.linked = doc.number;
        r.note = QStringLiteral("单据【") + doc.number + (doc.customer ? QStringLiteral("】收款 ")
                                                                         : QStringLiteral("】付款 ")) +
                 v.note;
        r.djtxt = doc.customer ? QStringLiteral("单据收款") : QStringLiteral("单据付款");
        // Saved first because the text for the note contains the new number. This call stores the
        // link but does not raise the document's settled amount.
        number = SaveNewRegistration(kind, r);
        // The new row is known to be pending and its kind follows from the side, so it is posted
        // directly, without the state check of CheckRegistration.
        if (StrIsTrue(ParamShdj)) {
            if (doc.customer)
                CheckSk(number);
            else
                CheckFk(number);
        }
        text = doc.customer ? QStringLiteral(" 收款:") + number + QStringLiteral("金额:") + amount +
                                  QStringLiteral("，收款日期：") + v.date + QLatin1Char(' ') + v.note
                            : QStringLiteral(" 付款:") + number + QStringLiteral("金额:") + amount +
                                  QStringLiteral("，付款日期：") + v.date + QLatin1Char(' ') + v.note;
    } else {
        text = QStringLiteral("单据清款:") + amount + QStringLiteral("，清款日期：") + v.date + QLatin1Char(' ') +
               v.note;
    }
    // Runs once for both ways. After a collection of 100, deleting its pending registration later
    // takes the 100 off again through the link; a clearing leaves no registration that could do
    // so.
    AddSettledAmount(doc.number, v.amount);
    // The note keeps what it said and gains the settlement.
    Db().exec(QStringLiteral("update %1 set %2note=ifnull(%2note,'')||?1 where %3=?2")
                  .arg(doc.table, doc.column, doc.key),
              {text, doc.number});
    tx.commit();
    return number;
}
