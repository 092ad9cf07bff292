/*
 * Supplies the constant tables that let one list window and one entry dialog serve four kinds of
 * registration. Two sides, customer and supplier, hold table and column names and lead to the
 * global with the picked party; four kinds point at a side and add their own texts, rights and
 * widget names. Sides and kinds are built on first use and live until the program ends, so windows
 * may keep references to them. Callers take a kind through its accessor or look it up by the start
 * of a number.
 */
#include "finance/registration_kinds.h"

#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/login_state.h"

#include <array>

// Hands out the global itself, not a copy: clearing or assigning the result changes the picked
// party for all code that reads it.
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
    // Table and column names are the side's own constants and are spliced in; the code varies and
    // is bound as a parameter.
    db::Statement st(Db(), QStringLiteral("select %1 from %2 where %3=?1").arg(name, table, code));
    st.bind(1, partyCode);
    return st.step() ? db::ValueToText(st.value(0)) : QString();
}

// With the binding on, the result is a parenthesised subselect, so the caller must give it an
// alias. A party with ck_sn '-1' joins each warehouse row that lists the operator, and distinct
// folds the repeats into one. The forbid column is tested only in this form; the plain table comes
// back unfiltered.
QString PartySide::source() const {
    if (!WarehouseBindingApplies()) return table;
    return QStringLiteral(
               "(select distinct m.* from %1 m,jxc_ckxx n where (m.ck_sn=n.ck_sn or m.ck_sn='-1') and "
               "m.%2=0 and n.ck_asn like %3)")
        .arg(table, forbid, SqlQuote(QLatin1Char('%') + CurOperatorSn + QLatin1Char('%')));
}

const PartySide& CustomerSide() {
    // Values follow the field order of PartySide, so a field inserted there shifts those after it.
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

// A kind named by what it registers ("应收款", "收款"): its captions, questions and messages
// say that name; a collection or payment (money) also asks for the account it goes through.
// The supplier's entries are logged as entered unchecked (logUnchecked).
RegistrationKind registrationKind(const PartySide& party, const char* prefix, const char* listClass,
                                  const QString& noun, const QString& amountCaption, bool money,
                                  bool logUnchecked, int openRight, int checkRight,
                                  const char* templateFile) {
    RegistrationKind k;
    k.prefix = QLatin1String(prefix);
    k.listClass = QLatin1String(listClass);
    k.entryClass = k.listClass + QStringLiteral("_Sele");
    k.caption = noun + QStringLiteral("登记");
    k.party = &party;
    k.money = money;
    k.addCaption = QStringLiteral("增加") + noun;
    k.modiCaption = QStringLiteral("修改") + noun;
    // An entry states its kind in the ledger's payment text; a collection or payment states
    // its account there instead.
    k.djtxt = money ? noun : k.addCaption;
    if (money) {
        // Entries keep the default flag of 1 and leave the account texts empty.
        k.flag = -1;
        k.accountCaption = noun + QStringLiteral("方式");
        k.accountLabel = noun + QStringLiteral("账户");
        k.noAccount = noun + QStringLiteral("账户不能为空！");
    } else {
        k.fkfs = noun;
    }
    k.amountCaption = amountCaption;
    k.openRight = openRight;
    k.checkRight = checkRight;
    k.zeroAmount = noun + QStringLiteral("不能为0！");
    k.askCheck = QStringLiteral("您确定要审核该%1信息吗！").arg(noun);
    k.askCancel = QStringLiteral("您确定要取消审核该%1信息吗！").arg(noun);
    k.askDelete = QStringLiteral("您确定要删除该%1信息吗！").arg(noun);
    // For payables logged is "未审核应付款", so logAdd becomes "增加未审核应付款，供货商：".
    const QString logged = (logUnchecked ? QStringLiteral("未审核") : QString()) + noun;
    k.logAdd = QStringLiteral("增加%1，%2：").arg(logged, party.role);
    k.logModi = QStringLiteral("修改%1，%2：").arg(logged, party.role);
    k.templateFile = QLatin1String(templateFile);
    k.reportTitle = k.caption + QStringLiteral("表");
    // The boxes and the picker of the party's side.
    const bool c = party.customer;
    // The name tkey is the key box on customer windows but the party box on supplier windows.
    k.partyBox = c ? QStringLiteral("tKhName1") : QStringLiteral("tkey");
    k.keyBox = c ? QStringLiteral("tkey") : QStringLiteral("tkey2");
    k.pickerPanel = c ? QStringLiteral("RzPanel_Kh") : QStringLiteral("RzPanel_Ghs1");
    k.pickerGrid = c ? QStringLiteral("cxGridKhView") : QStringLiteral("cxGridGhsView");
    k.pickerOk = c ? QStringLiteral("btnKhOK") : QStringLiteral("btnGhs1OK");
    k.pickerExit = c ? QStringLiteral("btnKhExit") : QStringLiteral("btnGhs1Exit");
    k.balanceLabel = c ? QStringLiteral("kh_ye") : QStringLiteral("yfye");
    return k;
}

// The four kinds: the entries of receivables and payables, the collections and payments.
const std::array<RegistrationKind, 4>& kinds() {
    // The accessors below pick by position, so the order must stay YS, YF, SK, FK.
    static const std::array<RegistrationKind, 4> k = {
        registrationKind(CustomerSide(), "YS", "TF_Yskdj", QStringLiteral("应收款"),
                         QStringLiteral("应收金额"), false, false, 1, 7, "ysyfysk.fr3"),
        registrationKind(SupplierSide(), "YF", "TF_Yfkdj", QStringLiteral("应付款"),
                         QStringLiteral("应付金额"), false, true, 4, 9, "ysyfyfk.fr3"),
        registrationKind(CustomerSide(), "SK", "TF_Ysksk", QStringLiteral("收款"), QStringLiteral("收款金额"),
                         true, false, 2, 8, "ysyfskd.fr3"),
        registrationKind(SupplierSide(), "FK", "TF_Yfkfk", QStringLiteral("付款"), QStringLiteral("付款金额"),
                         true, false, 5, 10, "ysyffkd.fr3"),
    };
    return k;
}

}  // namespace

const RegistrationKind& ReceivableEntryKind() {
    return kinds()[0];
}
const RegistrationKind& PayableEntryKind() {
    return kinds()[1];
}
const RegistrationKind& CollectionKind() {
    return kinds()[2];
}
const RegistrationKind& PaymentKind() {
    return kinds()[3];
}

const RegistrationKind* FindRegistrationKind(const QString& prefixOrNumber) {
    // Only the first two characters count, in either case: "sk" and "SK0001" both find the
    // collections.
    const QString prefix = prefixOrNumber.left(2).toUpper();
    for (const RegistrationKind& k : kinds())
        if (k.prefix == prefix) return &k;
    return nullptr;
}
