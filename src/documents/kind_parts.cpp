/*
 * Builds the parts that several document kinds have in common: the partner descriptor, the header
 * and line column maps, a flag test and the query for a document's lines. The builders return a
 * fresh value on every call, so a kind can overwrite single fields of its own copy without
 * affecting another kind. A column that a kind does not have is given as an empty name.
 */
#include "documents/kind_parts.h"

#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "documents/party_box.h"

// The partner lists' own fields come from the partner box's descriptors.
DocParty SupplierDocParty() {
    DocParty p = SupplierListParty();
    p.addWindow = QStringLiteral("TF_Ghsgl_Add");
    p.modifyWindow = QStringLiteral("TF_Ghsgl_Modi");
    // The functions themselves are stored, not their results, so the default partner is asked for
    // when it is needed and not when the descriptor is built.
    p.defaultCode = &GetDefaultGhsSn;
    p.defaultName = &GetDefaultGhsName;
    return p;
}

DocParty CustomerDocParty() {
    DocParty p = CustomerListParty();
    p.addWindow = QStringLiteral("TF_Khgl_Add");
    p.modifyWindow = QStringLiteral("TF_Khgl_Modi");
    p.defaultCode = &GetDefaultKhSn;
    p.defaultName = &GetDefaultKhName;
    p.balanceCaption = QStringLiteral("应收金额");
    p.editRight = 3;
    p.addRunMode = QStringLiteral("xs");
    return p;
}

// The prefix must bring its own underscore, since it is joined to the column endings as it stands.
// Date and partner columns are passed whole because they do not follow the prefix.
DocHeaderMap PrefixedHeaderMap(const QString& prefix, const QString& date, const QString& party) {
    DocHeaderMap h;
    h.date = date;
    h.party = party;
    h.warehouse = QStringLiteral("ck_sn");
    h.handler = QStringLiteral("u_sn");
    h.due = prefix + QStringLiteral("yfje");
    h.paid = prefix + QStringLiteral("sfje");
    h.settledLater = prefix + QStringLiteral("hkje");
    h.settleMode = prefix + QStringLiteral("jsfs");
    h.account = prefix + QStringLiteral("kmmc");
    h.note = prefix + QStringLiteral("note");
    h.invoiceNo = prefix + QStringLiteral("fpno");
    h.invoiceAmount = prefix + QStringLiteral("fpje");
    h.operatorName = QStringLiteral("a_name");
    return h;
}

DocLineMap PrefixedLineMap(const QString& prefix) {
    DocLineMap l;
    l.qty = prefix + QStringLiteral("sl");
    l.price = prefix + QStringLiteral("dj");
    l.amount = prefix + QStringLiteral("je");
    l.taxRate = prefix + QStringLiteral("tax");
    l.taxPrice = prefix + QStringLiteral("taxdj");
    l.taxAmount = prefix + QStringLiteral("taxje");
    l.total = prefix + QStringLiteral("zje");
    l.discount = prefix + QStringLiteral("dzl");
    l.baseQty = prefix + QStringLiteral("zsl");
    l.received.clear();
    l.remark = prefix + QStringLiteral("bz");
    l.orderLink.clear();
    l.orderLineLink.clear();
    return l;
}

// The comparison is exact: an empty flag or a lower-case "false" does not count as off.
bool KindFlagOff(const QString& flag) {
    return flag == QLatin1String("0") || flag == QLatin1String("False");
}

// The join drops a line whose goods number is not in jxc_goods. Only the number is quoted; table
// and key go in as they are and must come from the kind's descriptor.
QString KindLinesSql(const DocWindowKind& k, const QString& number) {
    return QStringLiteral(
               "select a.*,b.g_name,b.gg_name,b.color_name from %1 a,jxc_goods b where a.g_sn=b.g_sn and "
               "a.%2=%3 order by a.id")
        .arg(k.lineTable, k.key, SqlQuote(number));
}
