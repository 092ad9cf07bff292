/*
 * Lets one date dialog serve two kinds of pending document by choosing their tables and columns
 * from the number's prefix. A sale uses the full SaleKind, while a customer return gets a reduced
 * kind with the fields set here. KindFor passes the first two characters to KindOfPrefix, so a
 * number starting with XT leads to jxc_xsthd.
 */
#include "sales/sale_date_form.h"

#include "common/login_state.h"
#include "sales/sale_kinds.h"

TF_ModiDateXs* F_ModiDateXs = nullptr;

namespace {

// A pending customer return as far as its date change reads and writes it.
DocWindowKind returnDateKind() {
    DocWindowKind k;
    k.doc = FindDocumentKind(QStringLiteral("XT"));
    k.prefix = QStringLiteral("XT");
    k.className = QStringLiteral("TF_Xsth");
    k.headerTable = QStringLiteral("jxc_xsthd");
    k.lineTable = QStringLiteral("jxc_xsthsp");
    k.key = QStringLiteral("gl_djh");
    k.status = QStringLiteral("th_status");
    DocHeaderMap& h = k.header;
    h.date = QStringLiteral("th_xsrq");
    h.party = QStringLiteral("kh_sn");
    h.warehouse = QStringLiteral("ck_sn");
    h.handler = QStringLiteral("u_sn");
    h.invoiceNo = QStringLiteral("th_fpno");
    h.invoiceAmount = QStringLiteral("th_fpje");
    h.operatorName = QStringLiteral("a_name");
    h.negated = true;
    k.party = CustomerParty();
    k.handlerFlag = QStringLiteral("u_xs");
    k.warehouseLabel = QStringLiteral("出货仓库：");
    k.warehouseBinding = &ParamCgyh;
    // Goods come back into the warehouse chosen: each must be known there.
    k.dateChecksGoods = true;
    return k;
}

}  // namespace

TF_ModiDateXs::TF_ModiDateXs() : DocDateDialog(QStringLiteral("TF_ModiDateXs")) {}

const DocWindowKind* TF_ModiDateXs::KindOfPrefix(const QString& prefix) {
    // Static, so the kind is built once and the pointer handed out stays valid after the call.
    static const DocWindowKind returns = returnDateKind();
    if (prefix == QLatin1String("XS")) return &SaleKind();
    if (prefix == QLatin1String("XT")) return &returns;
    // An unknown prefix, or a number shorter than two characters, ends here with null.
    return nullptr;
}

const DocWindowKind* TF_ModiDateXs::KindFor(DocHost&, const QString& number) const {
    return KindOfPrefix(number.left(2));
}
