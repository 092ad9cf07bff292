/*
 * Builds the SQL, the printed statement and the settling step for a partner's checked documents
 * and returns, suppliers and customers differing by the table and column names of a
 * PartyAccountsSide. documentSource writes one kind's select, partyDocuments unites both kinds
 * under period, partner, key and filter, and the public functions use the result as one statement
 * or as a reading in parts. For the latter KeyFromDocumentsAlone rewrites both sources, relying on
 * their conditions beginning with the text of documentJoins. The freight summary has a statement
 * of its own.
 */
#include "documents/party_accounts.h"

#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/schema.h"
#include "common/text_format.h"
#include "common/ui/data_grid.h"
#include "common/ui/form_base.h"
#include "common/ui/messages.h"
#include "common/ui/window_registry.h"
#include "documents/party_ledger.h"
#include "documents/query_page.h"
#include "platform/db/parted_list.h"
#include "platform/report/report.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>

// The values are taken by position, so their order must follow the fields of PartyAccountsSide and
// its nested structs. The receipts end with true for discountAndFreight; the returns leave it at
// false.
const PartyAccountsSide& SupplierAccountsSide() {
    static const PartyAccountsSide side{
        QStringLiteral("TF_WlzwGhs"), QStringLiteral("往来账务(供货商)"), QStringLiteral("请选择供货商！"),
        QStringLiteral("jxc_ghsxx"), QStringLiteral("ghs"), QStringLiteral("zflx"),
        {QStringLiteral("jxc_jhd"), QStringLiteral("j_"), QStringLiteral("j_sn"), QStringLiteral("j_jhrq"),
         QStringLiteral("进货支付"), QStringLiteral("CJ"), true},
        {QStringLiteral("jxc_thd"), QStringLiteral("th_"), QStringLiteral("gl_djh"), QStringLiteral("th_thrq"),
         QStringLiteral("退货还款"), QStringLiteral("CT")},
        QStringLiteral("jxc_jhsp"), QStringLiteral("jh_sl"),
        {QStringLiteral("Q_GhsDzd"), QStringLiteral("ghsdzd.fr3"), QStringLiteral("frxDBDataset1"),
         QStringLiteral("供货商对账单"), QStringLiteral("ghs")},
        QStringLiteral("TF_Yfkgl_Fk")};
    return side;
}

const PartyAccountsSide& CustomerAccountsSide() {
    static const PartyAccountsSide side{
        QStringLiteral("TF_WlzwKh"), QStringLiteral("往来账务(客户)"), QStringLiteral("请选择客户！"),
        QStringLiteral("jxc_khxx"), QStringLiteral("kh"), QStringLiteral("fktype"),
        {QStringLiteral("jxc_lsxsd"), QStringLiteral("ls_"), QStringLiteral("gl_djh"), QStringLiteral("ls_xsrq"),
         QStringLiteral("商品销售付款"), QStringLiteral("XS"), true},
        {QStringLiteral("jxc_xsthd"), QStringLiteral("th_"), QStringLiteral("gl_djh"), QStringLiteral("th_xsrq"),
         QStringLiteral("销售退货支出"), QStringLiteral("XT")},
        QStringLiteral("jxc_lsxssp"), QStringLiteral("ls_sl"),
        {QStringLiteral("Q_KhDzd"), QStringLiteral("khdzd.fr3"), QStringLiteral("khdzd"),
         QStringLiteral("客户对账单"), QStringLiteral("kh")},
        QStringLiteral("TF_Yskgl_Sk")};
    return side;
}

namespace {

// Ties a document (a) to its partner (b), user (c) and warehouse (d). KeyFromDocumentsAlone cuts
// this text off the front of a source's conditions by its length, so such a source must begin with
// it unchanged.
QString documentJoins(const QString& partyCode) {
    return QStringLiteral("a.%1=b.%1 and a.u_sn=c.u_sn and a.ck_sn=d.ck_sn").arg(partyCode);
}

// One kind's checked documents with the columns the documents page shows, the same for both
// kinds so that the page unites them; dsort puts the documents of a day before the returns.
db::UnitedList::Source documentSource(const PartyAccountsSide& side, const PartyDocumentKind& k,
                                      const char* dsort) {
    const QString p = QStringLiteral("a.") + k.prefix;
    const QString freight = side.documents.prefix;
    const QString code = side.party + QStringLiteral("_sn");
    // For a supplier receipt this becomes a.j_yfje-a.j_sfje-a.j_yhje-a.j_hkje, so yfje 100, sfje
    // 60, yhje 5 and hkje 15 give 20. A return leaves the yhje term out, as it carries no
    // discount.
    QString owed = p + QStringLiteral("yfje-") + p + QStringLiteral("sfje-");
    if (k.discountAndFreight) owed += p + QStringLiteral("yhje-");
    owed += p + QStringLiteral("hkje");
    // Both branches must give four columns in the same order, since a union pairs columns by
    // position. A return fills them under the documents' names: a supplier return gives 0 as j_yf
    // beside the receipt's a.j_yf.
    const QStringList extras =
        k.discountAndFreight
            ? QStringList{p + QStringLiteral("yhje as yhje"), p + QStringLiteral("yf"),
                          p + QStringLiteral("bzf"), p + QStringLiteral("yffs")}
            : QStringList{QStringLiteral("0 as yhje"), QStringLiteral("0 as %1yf").arg(freight),
                          QStringLiteral("0 as %1bzf").arg(freight),
                          QStringLiteral("'' as %1yffs").arg(freight)};
    db::UnitedList::Source s;
    s.columns = QStringList{QStringLiteral("a.%1 as djh").arg(k.number),
                            QStringLiteral("a.") + code,
                            QStringLiteral("a.ck_sn"),
                            QStringLiteral("a.%1 as rq").arg(k.date),
                            QStringLiteral("'%1' as %2").arg(k.payment, side.paymentColumn),
                            p + QStringLiteral("yfje as yfje"),
                            p + QStringLiteral("sfje as sfje"),
                            QStringLiteral("(%1) as wfje").arg(owed),
                            p + QStringLiteral("hkje as hkje")} +
                extras +
                QStringList{p + QStringLiteral("checker as checker"),
                            p + QStringLiteral("chkrq as chkrq"),
                            QStringLiteral("a.u_sn"),
                            QStringLiteral("c.u_name"),
                            QStringLiteral("a.a_name"),
                            p + QStringLiteral("note as dnote"),
                            QStringLiteral("b.%1_name").arg(side.party),
                            QStringLiteral("b.%1_jm").arg(side.party),
                            QStringLiteral("d.ck_name"),
                            QStringLiteral("'%1' as dsort").arg(QLatin1String(dsort))};
    s.tables = QStringLiteral(" from %1 a,%2 b,jxc_user c,jxc_ckxx d").arg(k.table, side.partyTable);
    s.where = documentJoins(code) + QStringLiteral(" and %1status=1").arg(p);
    s.id = QStringLiteral("a.id");
    return s;
}

// keyAlone chooses between two forms of the same list: false keeps the joins and asks for distinct
// rows, true draws the key rows from the documents' table alone. An empty party adds no partner
// condition.
db::UnitedList partyDocuments(const PartyAccountsSide& side, const QueryFilter& f, const QString& party,
                              const QString& filter, bool keyAlone) {
    const QString binding = OperatorWarehouseBinding(QStringLiteral("d"));
    // The binding names alias d, which the key rows of the parted form do not join. With keyAlone
    // it is handed to KeyFromDocumentsAlone instead, which puts it inside the warehouse's own
    // test.
    QString extra = keyAlone ? QString() : binding;
    if (!party.isEmpty())
        extra += QStringLiteral(" and a.") + side.party + QStringLiteral("_sn=") + SqlQuote(party);
    db::UnitedList l;
    for (const auto& [kind, dsort] : {std::pair{&side.documents, "1"}, std::pair{&side.returns, "2"}}) {
        db::UnitedList::Source s = documentSource(side, *kind, dsort);
        s.where += f.period(QStringLiteral("a.") + kind->date) + extra;
        if (!f.key.isEmpty())
            s.where += QStringLiteral(" and a.") + kind->number + QStringLiteral(" like ") + f.likeKey();
        if (keyAlone) KeyFromDocumentsAlone(s, side.partyTable, side.party + QStringLiteral("_sn"), binding);
        l.sources.push_back(std::move(s));
    }
    // These tests stand outside the union because djh, wfje and yhje are names it gives its
    // columns. Rounding keeps a floating remainder from counting: 0.3-0.1-0.2 gives about
    // -2.8e-17, which rounds to 0. A negative wfje still passes the qk test. An unknown filter
    // adds no condition.
    QString where;
    if (filter == side.documents.numberPrefix || filter == side.returns.numberPrefix)
        where = QStringLiteral(" where djh like ") + SqlQuoteContains(filter);
    else if (filter == QLatin1String("qk"))
        where = QStringLiteral(" where round(wfje,6)<>0");
    else if (filter == QLatin1String("yh"))
        where = QStringLiteral(" where round(yhje,6)<>0");
    // dsort rises in both directions, so at the same rq a document precedes a return even when the
    // newest dates lead.
    const QString order = f.sortOrder == 1 ? QStringLiteral(" order by rq desc,dsort,djh desc")
                                           : QStringLiteral(" order by rq,dsort,djh");
    l.alias = QStringLiteral("DERIVEDTBL");
    l.outer = where + order;
    // What the order, the footer's sums and the filters read.
    const QString freight = side.documents.prefix;
    l.key =
        QStringList{QStringLiteral("djh"),          QStringLiteral("rq"),   QStringLiteral("dsort"),
                    QStringLiteral("yfje"),         QStringLiteral("sfje"), QStringLiteral("wfje"),
                    QStringLiteral("hkje"),         QStringLiteral("yhje"), freight + QStringLiteral("yf"),
                    freight + QStringLiteral("bzf")};
    // Each kind's document date has an index to read along; one party's documents are found
    // through the party's index instead, and sorted whole.
    l.portions = party.isEmpty();
    // The server merges each portion's documents by their numbers' lowered texts (their dates
    // compare as the bytes they are).
    if (Db().isServer()) l.orderKeys.emplace_back(QStringLiteral("djh"), ServerCodeKey(QStringLiteral("%1")));
    // A document is one key row as the union made it one row.
    l.distinct = !keyAlone;
    return l;
}

}  // namespace

// Needs s.where to begin with documentJoins(partyCode), then " and " and a further condition. It
// rewrites s in place: rowPart keeps the full joins, tables shrinks to the documents, and where
// trades the joins for existence tests.
void KeyFromDocumentsAlone(db::UnitedList::Source& s, const QString& partyTable, const QString& partyCode,
                           const QString& binding) {
    const QString joins = documentJoins(partyCode);
    // The 5 skips the " and " after the joins, so rest starts at the status test, such as
    // a.j_status=1.
    const QString rest = s.where.mid(joins.size() + 5);
    s.rowPart = s.tables + QStringLiteral(" where ") + joins + QStringLiteral(" and ");
    // Keeps the text before the first comma, " from jxc_jhd a" for the supplier receipts. rowPart
    // is filled first because it needs the list of four tables.
    s.tables = s.tables.section(QLatin1Char(','), 0, 0);
    if (!Db().isServer()) {
        // An exists test cannot multiply a document, so a key row needs no distinct. rest is
        // appended after arg has run, because a search key in it may hold text like %1, which arg
        // would replace.
        s.where = QStringLiteral("exists (select 1 from %1 b where b.%2=a.%2) and exists (select 1 from jxc_user c "
                                 "where c.u_sn=a.u_sn) and exists (select 1 from jxc_ckxx d where d.ck_sn=a.ck_sn%3) "
                                 "and ")
                      .arg(partyTable, partyCode, binding) +
                  rest;
        return;
    }
    // The server's case-blind look-up lowered both codes at every step of the index, three
    // look-ups a document, most of a portion's time: a code spelt as its row spells it is found
    // among the rows' plain texts, hashed once, and only another spelling looked up case-blind.
    const QString code = QStringLiteral("a.") + partyCode;
    s.where = CodeAmong(code, partyTable, QStringLiteral("b"), partyCode) + QStringLiteral(" and ") +
              CodeAmong(QStringLiteral("a.u_sn"), QStringLiteral("jxc_user"), QStringLiteral("c"),
                        QStringLiteral("u_sn")) +
              QStringLiteral(" and ") +
              CodeAmong(QStringLiteral("a.ck_sn"), QStringLiteral("jxc_ckxx"), QStringLiteral("d"),
                        QStringLiteral("ck_sn"), binding) +
              QStringLiteral(" and ") + rest;
}

db::UnitedList PartyDocumentsList(const PartyAccountsSide& side, const QueryFilter& f, const QString& party,
                                  const QString& filter) {
    return partyDocuments(side, f, party, filter, false);
}

QString PartyDocumentsSql(const PartyAccountsSide& side, const QueryFilter& f, const QString& party,
                          const QString& filter) {
    return PartyDocumentsList(side, f, party, filter).Sql();
}

db::DeferredRead PartyDocumentsReading(const PartyAccountsSide& side, const QueryFilter& f, const QString& party,
                                       const QString& filter) {
    return partyDocuments(side, f, party, filter, true).Read();
}

void OpenPartyDocuments(db::Query& q, const PartyAccountsSide& side, const QueryFilter& f,
                        const QString& party, const QString& filter) {
    q.SetSql(PartyDocumentsSql(side, f, party, filter), PartyDocumentsReading(side, f, party, filter));
    q.Open();
}

// Lines are summed per document first (n), then each header (m) meets its one total and is grouped
// by partner and yffs. Joining headers straight to lines would repeat the amounts: a document with
// three lines and yf 20 would count 60. A document without lines drops out.
QString PartyFreightSql(const PartyAccountsSide& side, const QueryFilter& f, const QString& party) {
    // Bound through each document's own warehouse, as the document list is.
    const PartyDocumentKind& k = side.documents;
    const QString code = side.party + QStringLiteral("_sn");
    // Two templates are filled separately, with the period and binding text between them, so the
    // numbering restarts: %3 is the partner's code column in the first and the documents' table in
    // the second.
    QString sql =
        QStringLiteral(
            "select a.%1_name,b.* from %2 a,(select m.%3,m.%4yffs,sum(m.%4yfje) as yfje,sum(m.%4sfje) as sfje,"
            "sum(m.%4yhje) as yhje,sum(m.%4yf) as yf,sum(m.%4bzf) as bzf,sum(n.sl2) as sl from (select y.%5,"
            "sum(y.%6) as sl2 from %7 x,%8 y,jxc_ckxx z where x.%5=y.%5 and x.ck_sn=z.ck_sn and x.%4status=1")
            .arg(side.party, side.partyTable, code, k.prefix, k.number, side.linesQty, k.table, side.linesTable) +
        f.period(QStringLiteral("x.") + k.date) + OperatorWarehouseBinding(QStringLiteral("z")) +
        QStringLiteral(" and (x.%1yf>0 or x.%1bzf>0) group by y.%2) n,%3 m where m.%2=n.%2 group by m.%4,m.%1yffs) "
                       "b where a.%4=b.%4")
            .arg(k.prefix, k.number, k.table, code);
    if (!party.isEmpty()) sql += QStringLiteral(" and a.%1=").arg(code) + SqlQuote(party);
    // The key is matched here against the partner's code, jm and name; the document list matches
    // it against the document number.
    if (!f.key.isEmpty())
        sql += QStringLiteral(" and (a.%1_sn like %2 or a.%1_jm like %2 or a.%1_name like %2)")
                   .arg(side.party, f.likeKey());
    return sql + QStringLiteral(" order by a.") + code;
}

void PreviewPartyStatement(const PartyAccountsSide& side, const QueryFilter& f, const QString& party,
                           const QString& who, const QString& filter, QWidget* parent) {
    // What the list shows: its statement with the filter in force.
    db::Query rows(&Db(), side.statement.query);
    OpenQuery(rows, PartyDocumentsSql(side, f, party, filter));
    report::Report r;
    r.Load(report::TemplatePath(side.statement.templateName));
    r.AddDataSet(side.statement.dataSet, &rows);
    r.SetTextVariable(QStringLiteral("bTitle"),
                      (party.isEmpty() ? QStringLiteral("所有") : who) + side.statement.title);
    r.SetTextVariable(QStringLiteral("date1"), f.fromText);
    r.SetTextVariable(QStringLiteral("date2"), f.toText);
    // The balance depends on ledger type, partner and end date alone. Filter and search key do not
    // reach it, so it need not equal the sum of the printed rows. Fifteen significant digits hide
    // a binary tail: 0.1+0.2 would print as 0.3.
    r.SetTextVariable(
        QStringLiteral("sLjjeAll"),
        QString::number(RoundAmount(PartyClosingBalance(side.statement.ledgerType, party, f.toText)), 'g', 15));
    r.Preview(parent, side.statement.title);
}

// The window gets the document number through SelectedKey and answers through FormParam8, where
// any text means something was settled. FormParam8 is emptied first so that an earlier answer is
// not taken for this one, and SelectedKey afterwards so that the number does not linger.
bool SettlePartyDocument(const PartyAccountsSide& side, DataGrid* docs) {
    SelectedKey = docs->CurrentText(QStringLiteral("djh"));
    FormParam8.clear();
    ShowModalForm(WindowInstance(side.settleWindow));
    SelectedKey.clear();
    return !FormParam8.isEmpty();
}

// The menu is a child of the button because setMenu does not take ownership. Each handler holds
// its own copies of apply and filter, so items may be a temporary.
QMenu* NewDocumentFilterMenu(QPushButton* button, const std::vector<DocumentFilterItem>& items,
                             const std::function<void(const QString&)>& apply) {
    auto* menu = new QMenu(button);
    for (const DocumentFilterItem& item : items) {
        QAction* a = menu->addAction(QString::fromUtf8(item.caption));
        a->setObjectName(QLatin1String(item.name));
        const QString filter = QLatin1String(item.filter);
        QObject::connect(a, &QAction::triggered, button, [apply, filter] { apply(filter); });
    }
    button->setMenu(menu);
    return menu;
}
