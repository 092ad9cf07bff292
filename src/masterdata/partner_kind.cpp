/*
 * Holds what differs between suppliers and customers as data, and runs the queries and ledger
 * writes both share. Each kind is built once and passed by reference to the list query, the
 * business check and the functions for the opening entry. An opening entry is kept twice, in
 * jxc_ysyfk_dj and jxc_ysyfk, and is found again by the ledger type, the partner's code and the
 * entry text. The functions that write open no transaction themselves, so a caller who needs their
 * steps to hold together has to supply one.
 */
#include "masterdata/partner_kind.h"

#include "common/clock.h"
#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/numbering.h"
#include "posting/balances.h"

namespace {

// Leaves the customer flag at its default. Code that branches on the flag takes the supplier path
// for this object.
PartnerKind makeSupplier() {
    PartnerKind k;
    k.table = QStringLiteral("jxc_ghsxx");
    k.prefix = QStringLiteral("ghs");
    k.tag = QStringLiteral("ghsgl");
    k.noun = QStringLiteral("供货商");
    // Suppliers and customers share the ledger tables, and this value in k_type tells their rows
    // apart.
    k.ledgerType = QStringLiteral("ghs");
    k.entryPrefix = QStringLiteral("YF");
    // More than a label: it is stored in k_djtxt and compared there to recognise the opening
    // entry. Changing it would cut existing entries off from UpdateOpeningEntry and from the edit
    // dialog's test of the last ledger row.
    k.openingText = QStringLiteral("期初应付款");
    k.openingNote = QStringLiteral("供货商的期初应付款");
    k.typeField = QStringLiteral("gt_name");
    k.listClass = QStringLiteral("TF_Ghsgl");
    k.listCaption = QStringLiteral("供货商信息");
    k.addClass = QStringLiteral("TF_Ghsgl_Add");
    k.addCaption = QStringLiteral("添加供货商");
    k.modiClass = QStringLiteral("TF_Ghsgl_Modi");
    k.modiCaption = QStringLiteral("修改供货商");
    k.searchClass = QStringLiteral("TF_Ghsgl_Search");
    k.searchCaption = QStringLiteral("供货商查找");
    k.openingCaption = QStringLiteral("期初应付：");
    k.amountCaption = QStringLiteral("我方应付金额");
    k.defaultCaption = QStringLiteral("默认供货商");
    k.typeCaption = QStringLiteral("供货商类型：");
    k.nameCaption = QStringLiteral("供货商名称：");
    k.searchNote = QStringLiteral("请输入供货商的相关信息进行查询：");
    k.forbidNote = QStringLiteral("(被“禁用”的供货商，做采购操作时将不再显示)");
    k.explanation = QStringLiteral(
        "(期初应付:新增此供应商时,我方目前欠此供应商的货款金额.\n"
        "可以在往来帐款的应付款功能中输入期初金额.)");
    k.msgEmpty = QStringLiteral("供货商名称必须填写！");
    k.msgDupAdd = QStringLiteral("供货商名称已经存在，确认重复添加吗？");
    k.msgDupModi = QStringLiteral("供货商名称已经存在，确认可以重复吗？");
    k.msgInUse = QStringLiteral("该供货商已发生过业务，不能删除！");
    k.msgBuiltIn = QStringLiteral("该供货商为系统内置供货商，不能删除！");
    k.msgAskDelete = QStringLiteral("您确定要删除当前供货商吗！");
    // Each entry is the tail of a select, with %1 where the quoted code goes. Tables that serve
    // both kinds also need the type test, or a customer with the same code would count as a use.
    // The ledger is among them, so an opening entry alone already counts as business.
    k.references = {
        QStringLiteral("jxc_jhd where ghs_sn=%1"),
        QStringLiteral("jxc_cgd where ghs_sn=%1"),
        QStringLiteral("jxc_thd where ghs_sn=%1"),
        QStringLiteral("jxc_rkd where ghs_sn=%1"),
        QStringLiteral("jxc_ghsbj where ghs_sn=%1"),
        QStringLiteral("jxc_ghsfk where ghs_sn=%1"),
        QStringLiteral("jxc_shdj where ghs_sn=%1"),
        QStringLiteral("jxc_htgl where ht_type='ghs' and ghs_sn=%1"),
        QStringLiteral("jxc_ysyfk where k_type='ghs' and k_ghskh=%1"),
        QStringLiteral("jxc_ysyfk_dj where k_type='ghs' and k_ghskh=%1"),
        QStringLiteral("jxc_fpdjb where fp_type='ghs' and fp_ghskh=%1"),
    };
    return k;
}

PartnerKind makeCustomer() {
    PartnerKind k;
    k.customer = true;
    k.table = QStringLiteral("jxc_khxx");
    k.prefix = QStringLiteral("kh");
    k.tag = QStringLiteral("khgl");
    k.noun = QStringLiteral("客户");
    k.ledgerType = QStringLiteral("kh");
    k.entryPrefix = QStringLiteral("YS");
    k.openingText = QStringLiteral("期初应收款");
    k.openingNote = QStringLiteral("客户的期初应收款");
    // Names the alias given in PartnerListSql to the level's current name, not the kt_name copy in
    // the customer's own row.
    k.typeField = QStringLiteral("ktname");
    k.listClass = QStringLiteral("TF_Khgl");
    k.listCaption = QStringLiteral("客户信息");
    k.addClass = QStringLiteral("TF_Khgl_Add");
    k.addCaption = QStringLiteral("增加客户");
    k.modiClass = QStringLiteral("TF_Khgl_Modi");
    k.modiCaption = QStringLiteral("修改客户");
    k.searchClass = QStringLiteral("TF_Khgl_Search");
    k.searchCaption = QStringLiteral("客户查找");
    k.openingCaption = QStringLiteral("期初应收：");
    k.amountCaption = QStringLiteral("我方应收金额");
    k.defaultCaption = QStringLiteral("默认客户");
    k.typeCaption = QStringLiteral("客户类型：");
    k.nameCaption = QStringLiteral("客户名称：");
    k.searchNote = QStringLiteral("请输入客户的相关信息进行查询：");
    k.forbidNote = QStringLiteral("(被“禁用”的客户，做销售操作时将不再显示)");
    k.explanation = QStringLiteral(
        "(新增此客户时,如果此客户目前欠我方的货款金额,可以在往来帐款\n"
        "中的应收款功能输入期初金额.)");
    k.msgEmpty = QStringLiteral("客户名称必须填写！");
    k.msgDupAdd = QStringLiteral("客户已经存在，确认重复添加吗？");
    k.msgDupModi = QStringLiteral("客户已经存在，确认可以重复吗？");
    k.msgInUse = QStringLiteral("该客户已发生过业务，不能删除！");
    k.msgBuiltIn = QStringLiteral("该客户为系统内置客户，不能删除！");
    k.msgAskDelete = QStringLiteral("您确定要删除当前客户吗！");
    // jxc_htgl keeps a customer's code in ghs_sn as well, so there the ht_type test alone
    // separates the kinds.
    k.references = {
        QStringLiteral("jxc_lsxsd where kh_sn=%1"),
        QStringLiteral("jxc_posxsd where kh_sn=%1"),
        QStringLiteral("jxc_posthd where kh_sn=%1"),
        QStringLiteral("jxc_xsd where kh_sn=%1"),
        QStringLiteral("jxc_xsthd where kh_sn=%1"),
        QStringLiteral("jxc_ckd where kh_sn=%1"),
        QStringLiteral("jxc_khbj where kh_sn=%1"),
        QStringLiteral("jxc_khjh where kh_sn=%1"),
        QStringLiteral("jxc_jhgl where kh_sn=%1"),
        QStringLiteral("jxc_khfk where kh_sn=%1"),
        QStringLiteral("jxc_khhtgl where kh_sn=%1"),
        QStringLiteral("jxc_htgl where ht_type='kh' and ghs_sn=%1"),
        QStringLiteral("jxc_ysyfk where k_type='kh' and k_ghskh=%1"),
        QStringLiteral("jxc_ysyfk_dj where k_type='kh' and k_ghskh=%1"),
        QStringLiteral("jxc_fpdjb where fp_type='kh' and fp_ghskh=%1"),
    };
    return k;
}

}  // namespace

// Built on the first call and then the same object for the rest of the run, so the forms may hold
// references to it.
const PartnerKind& SupplierKind() {
    static const PartnerKind k = makeSupplier();
    return k;
}

const PartnerKind& CustomerKind() {
    static const PartnerKind k = makeCustomer();
    return k;
}

db::Query& PartnerKind::list() const {
    return customer ? F_DataModule->Q_Khxx : F_DataModule->Q_Ghsxx;
}

// The customer list joins the level table, so a customer appears only if its kt_sn has a row
// there. That select already has a "where" and takes the warehouse condition with "and"; the
// supplier select has none and starts its own.
QString PartnerListSql(const PartnerKind& kind) {
    const bool bound = WarehouseBindingApplies();
    if (kind.customer) {
        QString sql = QStringLiteral(
            "select a.*,b.kt_name as ktname from jxc_khxx a,jxc_khtype b where a.kt_sn=b.kt_sn");
        if (bound) sql += QStringLiteral(" and ") + WarehouseBindingSql(QStringLiteral("a."));
        return sql + QStringLiteral(" order by a.id");
    }
    QString sql = QStringLiteral("select * from jxc_ghsxx");
    if (bound) sql += QStringLiteral(" where ") + WarehouseBindingSql();
    return sql + QStringLiteral(" order by id");
}

bool PartnerHasBusiness(const PartnerKind& kind, const QString& code) {
    const QString quoted = SqlQuote(code);
    // For code 100005 the first supplier test reads "select 1 from jxc_jhd where ghs_sn='100005'
    // limit 1". The entry is copied before the replace, which works in place and must not touch
    // the shared list. The first table with a row ends the search.
    for (const QString& ref : kind.references)
        if (!GetSqlValue(QStringLiteral("select 1 from ") +
                         QString(ref).replace(QStringLiteral("%1"), quoted) + QStringLiteral(" limit 1"))
                 .isEmpty())
            return true;
    return false;
}

// The highest id counts as the newest row, whatever its date. The type is part of the condition
// because a supplier and a customer can have the same code, as the built-in 100001 shows.
QString LastLedgerText(const PartnerKind& kind, const QString& code) {
    return GetSqlValue(QStringLiteral("select k_djtxt from jxc_ysyfk where k_type=") +
                       SqlQuote(kind.ledgerType) + QStringLiteral(" and k_ghskh=") + SqlQuote(code) +
                       QStringLiteral(" order by id desc limit 1"));
}

void WriteOpeningEntry(const PartnerKind& kind, const QString& code, double amount) {
    db::Database& d = Db();
    // Rows an earlier partner of the same code may have left behind.
    for (const char* table : {"jxc_ysyfk_dj", "jxc_ysyfk"})
        d.exec(QStringLiteral("delete from %1 where k_type=? and k_ghskh=?").arg(QLatin1String(table)),
               {kind.ledgerType, code});
    const QString date = Today().toString(QStringLiteral("yyyy-MM-dd"));
    // The entry number is drawn with the kind's prefix, YF for suppliers and YS for customers, and
    // today's date.
    const QString number =
        GetNewDjh(QStringLiteral("jxc_ysyfk"), QStringLiteral("gl_djh"), kind.entryPrefix, date);
    // The amount goes into both k_yfje and k_ljje, today's date into both date columns, and the
    // opening text into k_djtxt and k_fkfs. The values are bound by position, with the five
    // constants in between taking none.
    d.exec(QStringLiteral(
               "insert into jxc_ysyfk_dj (gl_djh,k_rq,k_chkrq,k_ghskh,k_type,k_djlx,k_djtxt,k_fkfs,k_note,"
               "k_yfje,k_ljje,k_sfje,k_yhje,k_qcje,k_flag,k_check,k_checker,a_name,u_sn) "
               "values (?,?,?,?,?,?,?,?,?,?,?,0,0,0,1,1,?,?,?)"),
           {number, date, date, code, kind.ledgerType, kind.entryPrefix, kind.openingText, kind.openingText,
            kind.openingNote, amount, amount, CurOperatorName, CurOperatorName, GetFirstUserSn()});
    // The ledger row is copied from the row just written, picked by its number, so both carry the
    // same figures and the same number.
    d.exec(QStringLiteral(
               "insert into jxc_ysyfk (k_ghskh,a_name,u_sn,k_fkfs,k_sfje,k_yhje,k_qcje,k_ljje,k_yfje,k_type,"
               "k_djlx,k_djtxt,k_note,k_flag,k_rq,gl_djh) select k_ghskh,a_name,u_sn,k_fkfs,k_sfje,k_yhje,"
               "k_qcje,k_ljje,k_yfje,k_type,k_djlx,k_djtxt,k_note,k_flag,k_rq,gl_djh from jxc_ysyfk_dj "
               "where gl_djh=?"),
           {number});
    RecalcLedger(code, kind.ledgerType, date);
}

// Changes the amount in both tables and keeps the entry's number and date. Where no opening entry
// exists the updates match nothing; none is created.
void UpdateOpeningEntry(const PartnerKind& kind, const QString& code, double amount) {
    db::Database& d = Db();
    d.exec(QStringLiteral(
               "update jxc_ysyfk_dj set k_ljje=?,k_yfje=? where k_type=? and k_ghskh=? and k_djtxt=?"),
           {amount, amount, kind.ledgerType, code, kind.openingText});
    d.exec(QStringLiteral("update jxc_ysyfk set k_yfje=? where k_type=? and k_ghskh=? and k_djtxt=?"),
           {amount, kind.ledgerType, code, kind.openingText});
    // The balances from the opening entry on, and the partner's own balance with them.
    const QString date =
        GetSqlValue(QStringLiteral("select min(k_rq) from jxc_ysyfk where k_type=") +
                    SqlQuote(kind.ledgerType) + QStringLiteral(" and k_ghskh=") + SqlQuote(code) +
                    QStringLiteral(" and k_djtxt=") + SqlQuote(kind.openingText));
    // With no opening entry there is no earliest date, and the recalculation is skipped.
    if (!date.isEmpty()) RecalcLedger(code, kind.ledgerType, date);
}

// Only rows with both the code and the old name change, so a row that holds another name for this
// code keeps it. The table name is put in with arg(), since SQL cannot bind it as a value.
void RenamePartnerInLedgers(const QString& code, const QString& oldName, const QString& newName) {
    for (const char* table : {"jxc_goodslist", "jxc_xjyh"})
        Db().exec(QStringLiteral("update %1 set ghs_name=? where ghs_name=? and ghs_sn=?")
                      .arg(QLatin1String(table)),
                  {newName, oldName, code});
}
