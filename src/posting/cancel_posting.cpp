#include "posting/cancel_posting.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/rights_log.h"
#include "common/ui/messages.h"
#include "posting/doc_kinds.h"
#include "posting/guards.h"
#include "posting/ledger_recalc.h"
#include "posting/loan_posting.h"
#include "posting/member_effects.h"
#include "posting/posting_rows.h"
#include "posting/stock.h"

#include <vector>

namespace {

PosMemberReversal& memberReversal() {
    static PosMemberReversal f = &ApplyPosMember;
    return f;
}

enum class AvgRule {
    None,
    AllRows,      // the goods' overall average is taken again after every row
    InboundRows,  // only after rows that brought goods in (the parts of a split)
};

// What one kind's cancel does beyond the common sequence. A row's reversal is the opposite
// of the stock change its flag stands for; the part of a purchase or sale line not yet
// received or issued never reached physical stock or batches.
struct CancelKind {
    const char* prefix;
    const char* logText;  // before the number
    // Goods already received (issued) against the document block the cancel.
    const char* blockTable = nullptr;
    const char* blockColumn = nullptr;
    const char* blockWord = nullptr;
    const char* blockDocument = nullptr;
    // Header column of the warehouse whose batches the goods leave again; null: no question.
    const char* batchWarehouse = nullptr;
    const char* resetExtra = "";  // header columns reset beside status, checker and check date
    // The rows walked (alias a) and the part of each that moved physical stock; ?1 is the
    // number, <discount> the discount goods code.
    const char* walk = "from jxc_goodslist a where a.gl_djh=?1";
    const char* moved = "a.gl_sl";
    // The walk finds each ledger row through its line: a row whose line left the number
    // cannot be reversed as it was posted, so the cancel is refused.
    bool walksLines = false;
    bool money = false;      // party, invoice and cash rows, registrations, month snapshot
    bool sales = false;      // the sold quantity kc_xssl follows
    bool monthRows = false;  // the month row takes the change directly
    const char* monthValue = "gl_zje";
    bool goodsStock = true;  // g_kc follows
    const char* counter = nullptr;
    int counterStep = 0;
    AvgRule avg = AvgRule::None;
    bool deleteExpenses = false;  // expense rows of the number
    // A return made from the rest of a receipt (sale) points to its line: the line's
    // cancelled quantity column is reset and the row moved no physical stock or batch.
    const char* linkTable = nullptr;
    const char* linkColumn = nullptr;
    const char* tillCondition = nullptr;  // the document was written by the till
    const char* tillMode = nullptr;
    bool loanLinks = false;        // a loan return lowers the returned or sold quantity of the loan lines
    bool deletesDocument = false;  // a loan return is deleted, not reset
    // Documents made from this one that block its cancel ("" when none).
    QString (*dependents)(const QString& number) = nullptr;
    const char* dependentsHead = nullptr;
};

const CancelKind kReceipt{
    .prefix = "CJ",
    .logText = "取消审核采购进货单",
    .blockTable = "jxc_rksp",
    .blockColumn = "j_sn",
    .blockWord = "入库",
    .blockDocument = "商品入库单",
    .batchWarehouse = "ck_sn",
    .resetExtra = ",j_hkje=0",
    .walk =
        "from jxc_goodslist a,jxc_jhsp b where a.gl_djh=b.j_sn and a.id2=b.id2 and a.g_sn=b.g_sn and "
        "a.g_sn<><discount> and a.gl_djh=?1",
    .moved = "iif(b.jh_rksl=0,b.jh_rksl,b.jh_zsl)",
    .walksLines = true,
    .money = true,
    .counter = "g_cgpl",
    .counterStep = -1,
    .avg = AvgRule::AllRows,
    .deleteExpenses = true,
};

const CancelKind kPurchaseReturn{
    .prefix = "CT",
    .logText = "取消审核采购退货单",
    .resetExtra = ",th_hkje=0",
    .walk = "from jxc_goodslist a where a.g_sn<><discount> and a.gl_djh=?1",
    .money = true,
    .counter = "g_cgpl",
    .counterStep = 1,
    .avg = AvgRule::AllRows,
    .linkTable = "jxc_jhsp",
    .linkColumn = "jh_qxsl",
};

const CancelKind kSale{
    .prefix = "XS",
    .logText = "取消审核商品销售单",
    .blockTable = "jxc_cksp",
    .blockColumn = "gl_djh2",
    .blockWord = "出库",
    .blockDocument = "商品出库单",
    .resetExtra = ",ls_dhbz=0,ls_hkje=0",
    .walk =
        "from jxc_goodslist a,jxc_lsxssp b where a.gl_djh=b.gl_djh and a.id2=b.id2 and "
        "a.g_sn<><discount> and a.gl_djh=?1",
    .moved = "iif(b.ls_cksl=0,b.ls_cksl,b.ls_zsl)",
    .walksLines = true,
    .money = true,
    .sales = true,
    .counter = "g_xspl",
    .counterStep = -1,
    .deleteExpenses = true,
    .tillCondition = "ls_dhbz=1",
    .tillMode = "unXS",
};

const CancelKind kSalesReturn{
    .prefix = "XT",
    .logText = "取消审核商品退货单",
    .batchWarehouse = "ck_sn",
    .resetExtra = ",th_qk=0,th_hkje=0",
    .walk = "from jxc_goodslist a where a.g_sn<><discount> and a.gl_djh=?1",
    .money = true,
    .sales = true,
    .linkTable = "jxc_lsxssp",
    .linkColumn = "ls_qxsl",
    .tillCondition = "th_qk<>0",
    .tillMode = "unXT",
};

const CancelKind kTransfer{
    .prefix = "DB",
    .logText = "取消审核库存调拨单",
    .batchWarehouse = "ck_in",
    .monthRows = true,
    .monthValue = "gl_je",
    .goodsStock = false,
};

const CancelKind kStocktake{
    .prefix = "PD",
    .logText = "取消审核库存盘点单：",
    .walk =
        "from jxc_goodslist a where a.gl_djh=?1 and a.g_sn in (select g_sn from jxc_kcpdsp where gl_djh=?1)",
    .monthRows = true,
    .deleteExpenses = true,
};

const CancelKind kSplit{.prefix = "CF",
                        .logText = "取消审核商品拆分单",
                        .monthRows = true,
                        .avg = AvgRule::InboundRows,
                        .deleteExpenses = true};
const CancelKind kBundle{.prefix = "KB",
                         .logText = "取消审核商品捆绑单",
                         .monthRows = true,
                         .avg = AvgRule::AllRows,
                         .deleteExpenses = true};
const CancelKind kLoss{
    .prefix = "BS", .logText = "取消审核商品报损单", .monthRows = true, .deleteExpenses = true};
const CancelKind kOverflow{
    .prefix = "BY", .logText = "取消审核商品报溢单", .monthRows = true, .deleteExpenses = true};
// A loan whose goods came back or were sold keeps its returns: they point to its lines.
const CancelKind kLoan{.prefix = "JH",
                       .logText = "取消审核客户借货单",
                       .monthRows = true,
                       .dependents = &LoanReturnNumbers,
                       .dependentsHead = "该借货单已有还货单据："};
const CancelKind kLoanReturn{.prefix = "HH",
                             .logText = "取消审核客户还货单",
                             .monthRows = true,
                             .deleteExpenses = true,
                             .loanLinks = true,
                             .deletesDocument = true};

struct CancelHeader {
    QString date, checker, warehouse, batchWarehouse, member;
    bool till = false;
};

QString headerWhere(const DocumentKind& k) {
    QString where = QStringLiteral("%1=?1").arg(k.key);
    if (!k.kindFilter.isEmpty()) where += QStringLiteral(" and ") + k.kindFilter;
    return where;
}

bool readCheckedHeader(const CancelKind& c, const DocumentKind& k, const QString& number, CancelHeader& h) {
    const QString columns =
        QStringLiteral("%1,%2,%3,%4,%5,ifnull(%6,'')")
            .arg(k.dateColumn, k.checkerColumn, c.money ? QStringLiteral("ck_sn") : QStringLiteral("''"),
                 c.batchWarehouse ? QLatin1String(c.batchWarehouse) : QLatin1String("''"),
                 c.tillCondition ? QStringLiteral("iif(%1,1,0)").arg(QLatin1String(c.tillCondition))
                                 : QStringLiteral("0"),
                 c.tillCondition ? QStringLiteral("hy_sn") : QStringLiteral("''"));
    db::Statement st(Db(), QStringLiteral("select %1 from %2 where %3=1 and %4 order by id limit 1")
                               .arg(columns, k.header, k.statusColumn, headerWhere(k)));
    st.bind(1, number);
    if (!st.step()) return false;
    h.date = db::ValueToText(st.value(0));
    h.checker = db::ValueToText(st.value(1));
    h.warehouse = db::ValueToText(st.value(2));
    h.batchWarehouse = db::ValueToText(st.value(3));
    h.till = st.value(4).toInt() != 0;
    h.member = h.till ? db::ValueToText(st.value(5)) : QString();
    return true;
}

// Every guard and question, in the order the operator meets them; false when the cancel stops.
bool mayCancel(const CancelKind& c, const DocumentKind& k, const QString& number, CancelHeader& h) {
    if (!HasRight(k.cancelRight.module, k.cancelRight.position)) {
        MsgInfo(QStringLiteral("您没有取消审核%1的权限！").arg(k.title));
        return false;
    }
    if (c.dependents) {
        const QString made = c.dependents(number);
        if (!made.isEmpty()) {
            MsgInfo(QString::fromUtf8(c.dependentsHead) + made + QStringLiteral("，不能取消审核！"));
            return false;
        }
    }
    if (c.blockTable && !Db().scalar(QStringLiteral("select 1 from %1 where %2=?1 limit 1")
                                         .arg(QLatin1String(c.blockTable), QLatin1String(c.blockColumn)),
                                     {number})
                             .isNull()) {
        MsgInfo(QStringLiteral("该单据%1已有%2信息，不能取消审核！\r\n\r\n请在%"
                               "3中删除该单据的所有信息，\r\n\r\n然后再取消审核！")
                    .arg(number, QString::fromUtf8(c.blockWord), QString::fromUtf8(c.blockDocument)));
        return false;
    }
    if (!readCheckedHeader(c, k, number, h)) {
        MsgInfo(QStringLiteral("单据%1不是已审核的%2，不能取消审核！").arg(number, k.title));
        return false;
    }
    // Another operator may cancel a check only when its checker could have cancelled it too.
    if (k.checkerRule.isSet() && CurRoleSn != QLatin1String("100001") && h.checker != CurOperatorName &&
        !UserHasRight(k.checkerRule.module, k.checkerRule.position, h.checker)) {
        MsgInfo(
            QStringLiteral("单据：%1，的审核人：%2\r\n\r\n不允许其他人取消审核！").arg(number, h.checker));
        return false;
    }
    if (h.till && !h.member.isEmpty() && !memberReversal()) {
        MsgInfo(QStringLiteral("单据%1是会员%2的前台单据，会员的积分和消费不能退回，不能取消审核！")
                    .arg(number, h.member));
        return false;
    }
    const bool ask = RunMode != QLatin1String("kcpd");
    if (k.prefix == QLatin1String("PD")) {
        if (ask && !MsgAsk(QStringLiteral("您的操作将取消当前的单据，确认吗？"))) return false;
        // A stocktake cannot go while later business touched its goods, in any warehouse.
        const QVariant last = Db().scalar(
            QStringLiteral("select id from jxc_goodslist where gl_djh=?1 order by id desc limit 1"),
            {number});
        const QString later = db::ValueToText(Db().scalar(
            QStringLiteral("select gl_djh from jxc_goodslist where gl_kdrq>=?1 and id>?2 and g_sn in (select "
                           "distinct g_sn from jxc_kcpdsp where gl_djh=?3) order by id limit 1"),
            {h.date + QStringLiteral(" 23:59:59"), last.isNull() ? 0 : last.toLongLong(), number}));
        if (!later.isEmpty()) {
            MsgInfo(QStringLiteral("在【%1】日期之后盘点商品已发生业务，\r\n\r\n单号为：【%"
                                   "2】，\r\n\r\n该盘点单 %3 不能撤销！")
                        .arg(h.date, later, number));
            return false;
        }
    } else {
        const QString lock = CheckStocktakeLockUncheck(number);
        if (lock != QLatin1String("ok")) {
            MsgInfo(lock);
            return false;
        }
        if (ask && !MsgAsk(QStringLiteral("您的操作将取消当前选中的已审核单据：%1，确认吗？").arg(number)))
            return false;
    }
    return !c.batchWarehouse || BatchStockAllows(number, h.batchWarehouse, k.prefix);
}

struct LedgerRow {
    qint64 id;
    QString goods, warehouse, date, flag, batch, fdmc;
    double qty, price, amount, net, moved;
    qint64 link;
};

std::vector<LedgerRow> walkRows(const CancelKind& c, const QString& number) {
    const QString sql =
        QStringLiteral(
            "select distinct a.id,a.g_sn,a.ck_sn,a.gl_kdrq,a.gl_flag,a.gl_sl,a.gl_dj,a.gl_zje,a.gl_je,"
            "a.t_scrq,a.gl_fdmc,a.id2,%1 %2 order by a.id")
            .arg(QLatin1String(c.moved),
                 QString::fromLatin1(c.walk).replace(QLatin1String("<discount>"), SqlQuote(kDiscountGoods)));
    db::Statement st(Db(), sql);
    st.bind(1, number);
    std::vector<LedgerRow> rows;
    while (st.step()) {
        LedgerRow r;
        r.id = st.value(0).toLongLong();
        r.goods = st.value(1).toString();
        r.warehouse = db::ValueToText(st.value(2));
        r.date = db::ValueToText(st.value(3));
        r.flag = db::ValueToText(st.value(4));
        r.qty = st.value(5).toDouble();
        r.price = st.value(6).toDouble();
        r.amount = st.value(7).toDouble();
        r.net = st.value(8).toDouble();
        r.batch = db::ValueToText(st.value(9));
        r.fdmc = db::ValueToText(st.value(10));
        // An empty link reads as 0: not linked.
        r.link = db::ValueToText(st.value(11)).toLongLong();
        r.moved = st.value(12).toDouble();
        rows.push_back(std::move(r));
    }
    return rows;
}

void reverseRows(const CancelKind& c, const std::vector<LedgerRow>& rows,
                 std::vector<std::pair<QString, double>>& averages) {
    db::Database& d = Db();
    const QString counterSet =
        c.counter ? QStringLiteral(",%1=%1+(%2)").arg(QLatin1String(c.counter)).arg(c.counterStep)
                  : QString();
    db::Statement goodsUpdate(
        d, QStringLiteral("update jxc_goods set g_kc=g_kc+(?1)%1 where g_sn=?2").arg(counterSet));
    for (const LedgerRow& r : rows) {
        const double reverse = -StockChangeOf(r.flag, r.qty);
        const bool linked = c.linkTable && r.link != 0;
        const double physical = linked ? 0 : -StockChangeOf(r.flag, r.moved);
        ChangeWarehouseStock(r.goods, r.warehouse, physical, reverse, c.sales ? -r.qty : 0, r.price);
        if (c.goodsStock) goodsUpdate.execute({physical, r.goods});
        if (c.monthRows) {
            const double value = QLatin1String(c.monthValue) == QLatin1String("gl_je") ? r.net : r.amount;
            const double sign = FlagEffect(r.flag) == LedgerEffect::Subtracted ? 1 : -1;
            AddMonthStock(r.warehouse, r.date.left(7), reverse, sign * value);
        }
        if (!linked) IncBatchStock(r.goods, r.warehouse, physical, r.batch);
        if (linked)
            d.exec(QStringLiteral("update %1 set %2=0 where id2=?1")
                       .arg(QLatin1String(c.linkTable), QLatin1String(c.linkColumn)),
                   {r.link});
        if (c.loanLinks && (r.fdmc == QLatin1String("hh") || r.fdmc == QLatin1String("xs"))) {
            const QString column =
                r.fdmc == QLatin1String("hh") ? QStringLiteral("jh_hhsl") : QStringLiteral("jh_xssl");
            d.exec(QStringLiteral("update jxc_khjhsp set %1=%1-(?1) where id=?2").arg(column),
                   {r.qty, r.link});
            d.exec(QStringLiteral("update jxc_khjhsp set %1=0 where %1<0 and id=?1").arg(column), {r.link});
        }
        if (c.avg == AvgRule::AllRows || (c.avg == AvgRule::InboundRows && r.qty > 0))
            averages.emplace_back(r.goods, r.price);
    }
}

void cancel(const CancelKind& c, const QString& number) {
    const DocumentKind& k = DocumentKindOf(QLatin1String(c.prefix));
    if (number.left(2).toUpper() != k.prefix)
        throw std::runtime_error(QStringLiteral("单据%1不是%2").arg(number, k.title).toStdString());
    CancelHeader h;
    if (!mayCancel(c, k, number, h)) return;

    db::Database& d = Db();
    db::Transaction tx(d);
    // Cancelled by another workstation since the questions were asked: nothing to do.
    // (A message never waits for the operator while the write lock is held.)
    if (!readCheckedHeader(c, k, number, h)) {
        tx.rollback();
        MsgInfo(QStringLiteral("单据%1不是已审核的%2，不能取消审核！").arg(number, k.title));
        return;
    }
    const bool stocktake = k.prefix == QLatin1String("PD");
    if (!stocktake) WriteLog(QString::fromUtf8(c.logText) + number);
    const QString where = headerWhere(k);
    d.exec(QStringLiteral("delete from %1 where %2=0 and %3").arg(k.header, k.statusColumn, where), {number});

    // The ledgers the rows leave are walked again once they are gone; the discount line has
    // no stock to walk.
    LedgerRecalc recalc;
    {
        db::Statement touched(d,
                              QStringLiteral("select g_sn,ck_sn,gl_kdrq,id,gl_flag from jxc_goodslist where "
                                             "gl_djh=?1 and g_sn<>?2"));
        touched.bindAll({number, kDiscountGoods});
        while (touched.step())
            recalc.touchGoods(touched.value(0).toString(), touched.value(1).toString(),
                              touched.value(2).toString(), touched.value(3).toLongLong(),
                              touched.value(4).toString());
    }
    const std::vector<LedgerRow> rows = walkRows(c, number);
    if (c.walksLines &&
        d.scalar(QStringLiteral("select count(*) from jxc_goodslist where gl_djh=?1 and g_sn<>?2"),
                 {number, kDiscountGoods})
                .toLongLong() != static_cast<qint64>(rows.size())) {
        // Rolled back whole: the stock stays equal to the ledger.
        tx.rollback();
        MsgInfo(QStringLiteral("单据%1的商品明细已不是审核时的明细，不能取消审核！").arg(number));
        return;
    }
    std::vector<std::pair<QString, double>> averages;
    reverseRows(c, rows, averages);
    if (c.linkTable && !rows.empty() && rows.back().link != 0) {
        d.exec(QStringLiteral("update %1 set id2=0 where %2=?1").arg(k.lines, k.key), {number});
        d.exec(QStringLiteral("update %1 set %2note='' where %3").arg(k.header, k.headerPrefix, where),
               {number});
    }
    // A till document becomes an ordinary pending one, without its till copy.
    if (h.till) {
        if (!h.member.isEmpty()) memberReversal()(number, h.member, QLatin1String(c.tillMode));
        d.exec(QStringLiteral("delete from jxc_posxsd where gl_djh=?1"), {number});
        d.exec(QStringLiteral("delete from jxc_posxssp where gl_djh=?1"), {number});
    }

    // The ledger rows go first: while they stand, the lines of the number stay where they are.
    d.exec(QStringLiteral("delete from jxc_goodslist where gl_djh=?1"), {number});
    if (c.deletesDocument) {
        d.exec(QStringLiteral("delete from %1 where %2").arg(k.header, where), {number});
        d.exec(QStringLiteral("delete from %1 where %2=?1").arg(k.lines, k.key), {number});
    } else {
        d.exec(QStringLiteral("update %1 set %2=0,%3='',%4=''%5 where %6")
                   .arg(k.header, k.statusColumn, k.checkDateColumn, k.checkerColumn,
                        QLatin1String(c.resetExtra), where),
               {number});
    }
    if (c.deleteExpenses) d.exec(QStringLiteral("delete from jxc_yyfy where gl_djh=?1"), {number});
    if (c.money) {
        // Payments registered against the document go with it, their cash rows by their numbers.
        QVariantList numbers{number};
        {
            db::Statement regs(d,
                               QStringLiteral("select distinct gl_djh from jxc_ysyfk_dj where gl_djh2=?1 and "
                                              "gl_djh<>?1"));
            regs.bind(1, number);
            while (regs.step()) numbers << regs.value(0).toString();
        }
        const QString in = Placeholders(1, static_cast<int>(numbers.size()));
        DeleteMoneyRows(MoneyLedger::Cash, QStringLiteral("gl_djh in (%1)").arg(in), numbers, recalc);
        DeleteMoneyRows(MoneyLedger::Party, QStringLiteral("gl_djh in (%1) or gl_djh2=?1").arg(in), numbers,
                        recalc);
        d.exec(QStringLiteral("delete from jxc_ysyfk_dj where gl_djh=?1 or gl_djh2=?1"), {number});
        DeleteMoneyRows(MoneyLedger::Invoice, QStringLiteral("gl_djh=?1"), {number}, recalc);
    }
    recalc.run();
    for (const auto& [goods, price] : averages) UpdateGoodsAvgCost(goods, price);
    if (c.money) {
        const QString month = h.date.left(7);
        PrepareAndUpdateMonthStock(h.warehouse, month);
    }
    if (stocktake) WriteLog(QString::fromUtf8(c.logText) + number);
    tx.commit();
    UncheckResult = QStringLiteral("ok");
}

}  // namespace

void UncheckCgjh(const QString& number) {
    cancel(kReceipt, number);
}

void UncheckCgth(const QString& number) {
    cancel(kPurchaseReturn, number);
}

void UncheckSpxs(const QString& number) {
    cancel(kSale, number);
}

void UncheckXsth(const QString& number) {
    cancel(kSalesReturn, number);
}

void UncheckKcdb(const QString& number) {
    cancel(kTransfer, number);
}

void UncheckKcpd(const QString& number) {
    cancel(kStocktake, number);
}

void UncheckCf(const QString& number) {
    cancel(kSplit, number);
}

void UncheckKb(const QString& number) {
    cancel(kBundle, number);
}

void UncheckBs(const QString& number) {
    cancel(kLoss, number);
}

void UncheckBy(const QString& number) {
    cancel(kOverflow, number);
}

void UncheckLoanDoc(const QString& number) {
    cancel(kLoan, number);
}

void UncheckReturnDoc(const QString& number) {
    cancel(kLoanReturn, number);
}

bool UncheckDocument(const QString& number) {
    const DocumentKind* k = FindDocumentKind(number);
    if (!k || !k->cancel) return false;
    k->cancel(number);
    return true;
}

void SetPosMemberReversal(PosMemberReversal reversal) {
    memberReversal() = reversal;
}
