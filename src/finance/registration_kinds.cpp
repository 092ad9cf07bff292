#include "finance/registration_kinds.h"

#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/login_state.h"

QString& PartySide::current() const {
    return customer ? CurKhSn : CurGhsSn;
}

void PartySide::openList() const {
    if (customer)
        OpenKhListByCk();
    else
        OpenGhsListByCk();
}

QString PartySide::nameOf(const QString& partyCode) const {
    db::Statement st(Db(), QStringLiteral("select %1 from %2 where %3=?1").arg(name, table, code));
    st.bind(1, partyCode);
    return st.step() ? db::ValueToText(st.value(0)) : QString();
}

QString PartySide::source() const {
    if (!WarehouseBindingApplies()) return table;
    return QStringLiteral(
               "(select distinct m.* from %1 m,jxc_ckxx n where (m.ck_sn=n.ck_sn or m.ck_sn='-1') and "
               "m.%2=0 and n.ck_asn like %3)")
        .arg(table, forbid, SqlQuote(QLatin1Char('%') + CurOperatorSn + QLatin1Char('%')));
}

const PartySide& CustomerSide() {
    static const PartySide s{"kh", "jxc_khxx", "kh_sn", "kh_name", "kh_jm", "kh_forbid", "客户", "请选择客户！",
                             true};
    return s;
}

const PartySide& SupplierSide() {
    static const PartySide s{"ghs",     "jxc_ghsxx", "ghs_sn", "ghs_name",        "ghs_jm",
                             "ghs_forbid", "供货商",   "请选择供货商！", false};
    return s;
}

namespace {

RegistrationKind customerKind(RegistrationKind k) {
    k.party = &CustomerSide();
    k.partyBox = QStringLiteral("tKhName1");
    k.keyBox = QStringLiteral("tkey");
    k.pickerPanel = QStringLiteral("RzPanel_Kh");
    k.pickerGrid = QStringLiteral("cxGridKhView");
    k.pickerOk = QStringLiteral("btnKhOK");
    k.pickerExit = QStringLiteral("btnKhExit");
    return k;
}

RegistrationKind supplierKind(RegistrationKind k) {
    k.party = &SupplierSide();
    k.partyBox = QStringLiteral("tkey");
    k.keyBox = QStringLiteral("tkey2");
    k.pickerPanel = QStringLiteral("RzPanel_Ghs1");
    k.pickerGrid = QStringLiteral("cxGridGhsView");
    k.pickerOk = QStringLiteral("btnGhs1OK");
    k.pickerExit = QStringLiteral("btnGhs1Exit");
    return k;
}

}  // namespace

const RegistrationKind& ReceivableEntryKind() {
    static const RegistrationKind k = [] {
        RegistrationKind r;
        r.prefix = "YS";
        r.listClass = "TF_Yskdj";
        r.entryClass = "TF_Yskdj_Sele";
        r.caption = "应收款登记";
        r.djtxt = "增加应收款";
        r.fkfs = "应收款";
        r.openRight = 1;
        r.checkRight = 7;
        r.amountCaption = "应收金额";
        r.zeroAmount = "应收款不能为0！";
        r.askCheck = "您确定要审核该应收款信息吗！";
        r.askCancel = "您确定要取消审核该应收款信息吗！";
        r.askDelete = "您确定要删除该应收款信息吗！";
        r.logAdd = "增加应收款，客户：";
        r.logModi = "修改应收款，客户：";
        r.addCaption = "增加应收款";
        r.modiCaption = "修改应收款";
        r.balanceLabel = "kh_ye";
        r.templateFile = "ysyfysk.fr3";
        r.reportTitle = "应收款登记表";
        return customerKind(r);
    }();
    return k;
}

const RegistrationKind& PayableEntryKind() {
    static const RegistrationKind k = [] {
        RegistrationKind r;
        r.prefix = "YF";
        r.listClass = "TF_Yfkdj";
        r.entryClass = "TF_Yfkdj_Sele";
        r.caption = "应付款登记";
        r.djtxt = "增加应付款";
        r.fkfs = "应付款";
        r.openRight = 4;
        r.checkRight = 9;
        r.amountCaption = "应付金额";
        r.zeroAmount = "应付款不能为0！";
        r.askCheck = "您确定要审核该应付款信息吗！";
        r.askCancel = "您确定要取消审核该应付款信息吗！";
        r.askDelete = "您确定要删除该应付款信息吗！";
        r.logAdd = "增加未审核应付款，供货商：";
        r.logModi = "修改未审核应付款，供货商：";
        r.addCaption = "增加应付款";
        r.modiCaption = "修改应付款";
        r.balanceLabel = "yfye";
        r.templateFile = "ysyfyfk.fr3";
        r.reportTitle = "应付款登记表";
        return supplierKind(r);
    }();
    return k;
}

const RegistrationKind& CollectionKind() {
    static const RegistrationKind k = [] {
        RegistrationKind r;
        r.prefix = "SK";
        r.listClass = "TF_Ysksk";
        r.entryClass = "TF_Ysksk_Sele";
        r.caption = "收款登记";
        r.money = true;
        r.djtxt = "收款";
        r.flag = -1;
        r.openRight = 2;
        r.checkRight = 8;
        r.amountCaption = "收款金额";
        r.accountCaption = "收款方式";
        r.accountLabel = "收款账户";
        r.zeroAmount = "收款不能为0！";
        r.noAccount = "收款账户不能为空！";
        r.askCheck = "您确定要审核该收款信息吗！";
        r.askCancel = "您确定要取消审核该收款信息吗！";
        r.askDelete = "您确定要删除该收款信息吗！";
        r.logAdd = "增加收款，客户：";
        r.logModi = "修改收款，客户：";
        r.addCaption = "增加收款";
        r.modiCaption = "修改收款";
        r.balanceLabel = "kh_ye";
        r.templateFile = "ysyfskd.fr3";
        r.reportTitle = "收款登记表";
        return customerKind(r);
    }();
    return k;
}

const RegistrationKind& PaymentKind() {
    static const RegistrationKind k = [] {
        RegistrationKind r;
        r.prefix = "FK";
        r.listClass = "TF_Yfkfk";
        r.entryClass = "TF_Yfkfk_Sele";
        r.caption = "付款登记";
        r.money = true;
        r.djtxt = "付款";
        r.flag = -1;
        r.openRight = 5;
        r.checkRight = 10;
        r.amountCaption = "付款金额";
        r.accountCaption = "付款方式";
        r.accountLabel = "付款账户";
        r.zeroAmount = "付款不能为0！";
        r.noAccount = "付款账户不能为空！";
        r.askCheck = "您确定要审核该付款信息吗！";
        r.askCancel = "您确定要取消审核该付款信息吗！";
        r.askDelete = "您确定要删除该付款信息吗！";
        r.logAdd = "增加付款，供货商：";
        r.logModi = "修改付款，供货商：";
        r.addCaption = "增加付款";
        r.modiCaption = "修改付款";
        r.balanceLabel = "yfye";
        r.templateFile = "ysyffkd.fr3";
        r.reportTitle = "付款登记表";
        return supplierKind(r);
    }();
    return k;
}

const RegistrationKind* FindRegistrationKind(const QString& prefixOrNumber) {
    const QString prefix = prefixOrNumber.left(2).toUpper();
    for (const RegistrationKind* k : {&ReceivableEntryKind(), &PayableEntryKind(), &CollectionKind(), &PaymentKind()})
        if (k->prefix == prefix) return k;
    return nullptr;
}
