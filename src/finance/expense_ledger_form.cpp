/*
 * Shows expense and income items in two stages: pending ones, which can be added, changed, deleted
 * and checked, and checked ones, listed in detail and summed by type and department. The base form
 * asks for its SQL through the statement overrides, which share one join and one set of filter
 * conditions. Entry dialogs exchange data with this form through DialogMode, RunMode and
 * FormParam4. These are set before a dialog opens, read after it closes and then cleared by
 * afterDialog. Checking and unchecking work by document number, not row id.
 */
#include "finance/expense_ledger_form.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/messages.h"
#include "common/ui/window_registry.h"
#include "finance/cash_vouchers.h"
#include "posting/cash_posting.h"

#include <QLabel>
#include <QPushButton>

TF_Fyjsr* F_Fyjsr = nullptr;

namespace {

// Also compared by text in conditions, where it means no type filter.
const QString kAllTypes = QStringLiteral("全部项目");

// Both item grids show the same fields. The pending one differs only in the department caption and
// in putting the handler before the operator.
QueryGrid itemGrid(const QString& gridName, const QString& queryName, bool pending) {
    std::vector<QueryColumn> columns = {{"gl_djh", "单据号", 120},
                                        {"fy_rq", "日期", 90},
                                        {"fy_je", "金额", 100, QueryColumnKind::Amount, true},
                                        {"de_name", pending ? "部门" : "部门名称", 100},
                                        {"fy_kmmc", "账户名称", 100},
                                        {"fy_lx", "费用类型", 90}};
    if (pending)
        columns.insert(columns.end(), {{"u_name", "经办人", 70}, {"a_name", "操作员", 70}});
    else
        columns.insert(columns.end(), {{"a_name", "操作员", 70}, {"u_name", "经办人", 70}});
    columns.push_back({"fy_note", "备注", 160});
    return LedgerGrid(gridName, queryName, std::move(columns));
}

// Built once, on the first call, and shared from then on.
const MoneyLedgerKind& expenseLedgerKind() {
    static const MoneyLedgerKind k = [] {
        MoneyLedgerKind m;
        m.className = QStringLiteral("TF_Fyjsr");
        m.caption = QStringLiteral("费用及收入");
        m.pending = itemGrid(QStringLiteral("cxGrid2"), QStringLiteral("Q_Fysr2"), true);
        m.detail = itemGrid(QStringLiteral("cxGrid1"), QStringLiteral("Q_Fysr1"), false);
        // The field fyje is the alias of the sum in summaryStatement, not the column fy_je;
        // fy_note here is the note of the type, not of an item.
        m.summary = LedgerGrid(QStringLiteral("cxGrid3"), QStringLiteral("Q_DhxsHZ"),
                               {{"de_name", "部门名称", 120},
                                {"fy_lx", "项目名称", 120},
                                {"fyje", "总金额", 120, QueryColumnKind::Amount, true},
                                {"fy_note", "附加说明", 200}});
        m.templateStem = QStringLiteral("fyjsr");
        m.checkRight = {QStringLiteral("rcgl"), 12};
        return m;
    }();
    return k;
}

// Inner joins: an item whose handler or department row is missing appears in no list and no total.
// The spaces at both ends matter, because the statements are glued together around this text.
const QString kJoin = QStringLiteral(" from jxc_yyfy a inner join jxc_user b on a.u_sn=b.u_sn inner join jxc_dept c "
                                     "on a.de_sn=c.de_sn ");

}  // namespace

// Each page gets its own pair of filter boxes: the pending statement reads the first pair, the
// detail and summary statements the second.
TF_Fyjsr::TF_Fyjsr() : MoneyLedgerForm(expenseLedgerKind()) {
    comFylx_ = addFilterBox(pendingPage(), QStringLiteral("项目类型："), QStringLiteral("comFylx"), 110);
    comDept_ = addFilterBox(pendingPage(), QStringLiteral("部门名称："), QStringLiteral("comDept"), 110);
    comFylx2_ = addFilterBox(statsPage(), QStringLiteral("项目类型："), QStringLiteral("comFylx2"), 110);
    comDept2_ = addFilterBox(statsPage(), QStringLiteral("部门名称："), QStringLiteral("comDept2"), 110);
    // Without the key box the boxes keep together on the left.
    for (QueryPage* p : {pendingPage(), statsPage()}) {
        auto* gap = new QWidget(this);
        gap->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        p->AddFilter(gap);
    }

    addCommands(pendingPage(),
                {{"btn_Zjfy", "增加费用", [this] { btn_ZjfyClick(); }},
                 {"btn_Zjsr", "增加收入", [this] { btn_ZjsrClick(); }},
                 {"btn_Modi", "修改", [this] { btn_ModiClick(); }},
                 {"btn_Dele", "删除", [this] { btn_DeleClick(); }},
                 {"btn_Check", "审核全部", [this] { btn_CheckClick(); }, true},
                 {"btn_ChaKan", "查看单据", [this] { btn_ChaKanClick(); }}},
                QStringLiteral("btn_Exit1"));
    // A double click goes through btn_ModiClick, so it passes the same checks as the button.
    connect(pendingPage()->MasterGrid(0), &DataGrid::RowDoubleClicked, this, [this] { btn_ModiClick(); });
    addCommands(statsPage(),
                {{"btn_UnChk", "取消审核", [this] { btn_UnChkClick(); }, true},
                 {"btn_ChaKan2", "查看单据", [this] { btn_ChaKan2Click(); }}},
                QStringLiteral("btn_Exit2"));
}

// The boxes of both pages are filled alike.
void TF_Fyjsr::refillFilters() {
    refillBoxes({comFylx_, comFylx2_}, QStringLiteral("jxc_fylx"), QStringLiteral("fy_lx"), kAllTypes,
                QStringLiteral("fy_lx"));
    refillBoxes({comDept_, comDept2_}, QStringLiteral("jxc_dept"), QStringLiteral("de_name"),
                QStringLiteral("所有部门"), QStringLiteral("de_sn"));
}

// Builds the where clause shared by the three statements; they must name jxc_yyfy as a. Dates are
// compared as text, and the end of day is added to the upper bound so that items carrying a time
// on the last day still count. The first entry of a box adds no condition.
QString TF_Fyjsr::conditions(const QueryFilter& f, const CodedCombo* type, const CodedCombo* dept) const {
    QString w = QStringLiteral("a.fy_rq>=%1 and a.fy_rq<=%2")
                    .arg(SqlQuote(f.fromText), SqlQuote(f.toText + QStringLiteral(" 23:59:59")));
    if (type->currentIndex() > 0 && type->currentText() != kAllTypes)
        w += QStringLiteral(" and a.fy_lx=") + SqlQuote(type->currentText());
    // The entry for all departments is recognised by its code "-1" as well as by its position.
    if (dept->currentIndex() > 0 && dept->CurrentCode() != QLatin1String("-1"))
        w += QStringLiteral(" and a.de_sn=") + SqlQuote(dept->CurrentCode());
    return w;
}

// Does not filter on fy_flag, unlike the checked lists, so the commands on this page test the flag
// themselves.
QString TF_Fyjsr::pendingStatement(const QueryFilter& f) const {
    return QStringLiteral("select a.*,b.u_name,c.de_name") + kJoin + QStringLiteral("where a.fy_chk='0' and ") +
           conditions(f, comFylx_, comDept_) + QStringLiteral(" order by a.id");
}

QString TF_Fyjsr::detailStatement(const QueryFilter& f) const {
    return QStringLiteral("select a.*,b.u_name,c.de_name") + kJoin +
           QStringLiteral("where a.fy_chk='1' and a.fy_flag in ('1','2') and ") +
           conditions(f, comFylx2_, comDept2_) + QStringLiteral(" order by a.id desc");
}

// Sums first and joins the names afterwards, so a is jxc_yyfy inside the brackets and the grouped
// result outside. Amounts keep their stored sign: expenses of 100 and 50 in one type and
// department give -150. Types are joined by their text, so a sum whose type has no row in jxc_fylx
// drops out.
QString TF_Fyjsr::summaryStatement(const QueryFilter& f) const {
    return QStringLiteral("select c.de_name,a.fy_lx,a.fyje,d.fy_note from (select a.fy_lx,a.de_sn,sum(a.fy_je) as "
                          "fyje") +
           kJoin + QStringLiteral("where a.fy_chk='1' and a.fy_flag in ('1','2') and ") +
           conditions(f, comFylx2_, comDept2_) +
           QStringLiteral(" group by a.fy_lx,a.de_sn) a inner join jxc_fylx d on a.fy_lx=d.fy_lx inner join "
                          "jxc_dept c on a.de_sn=c.de_sn order by d.id,c.id");
}

// The one way from this form into checking, used for a single item, for the whole list and right
// after entry.
void TF_Fyjsr::checkDj(const QString& number) {
    CheckExpenseItem(number);
}

void TF_Fyjsr::btn_CheckClick() {
    db::Query& q = pendingQuery();
    if (!q.Active() || q.IsEmpty()) return;
    if (!MsgAsk(QStringLiteral("您的操作将审核当前列表中所有未审核的单据，确认吗？\r\n\r\n（如需审核某个单据，请按右键！）")))
        return;
    DataGrid* g = pendingPage()->MasterGrid(0);
    QStringList numbers;
    // The numbers are collected before the first check, so the loop no longer depends on the grid.
    for (int row : g->Rows()) numbers << g->Text(row, QStringLiteral("gl_djh"));
    // One transaction covers the whole list, so the checks are committed together.
    db::Transaction tx(Db());
    for (const QString& n : numbers) checkDj(n);
    tx.commit();
    btnSearch1Click();
}

void TF_Fyjsr::btnRChkClick() {
    if (!pendingChosen()) return;
    const QString number = pendingCurrent(QStringLiteral("gl_djh"));
    if (!MsgAsk(QStringLiteral("您确定要审核当前信息吗！"))) return;
    checkDj(number);
    btnSearch1Click();
}

// Takes back the check of the focused item. Both the flag and the number prefix must fit; the
// prefixes are those the entry dialogs give to new numbers.
void TF_Fyjsr::btn_UnChkClick() {
    if (!detailChosen()) return;
    const QString flag = detailCurrent(QStringLiteral("fy_flag"));
    if (flag != QLatin1String("1") && flag != QLatin1String("2")) return;
    const QString number = detailCurrent(QStringLiteral("gl_djh"));
    // Items of other documents share their document's number and cash rows: not here.
    const QString prefix = number.left(2).toUpper();
    if (prefix != QLatin1String("FY") && prefix != QLatin1String("SR")) {
        MsgInfo(QStringLiteral("只能取消审核费用和收入信息！"));
        return;
    }
    if (!MsgAsk(QStringLiteral("您确定要取消审核当前信息吗！"))) return;
    UncheckExpenseItem(number);
    btnSearch2Click();
}

// Opens an entry dialog for a new item and handles its result. RunMode and FormParam4 are cleared
// first, so that leftovers of an earlier dialog are not taken for an answer.
void TF_Fyjsr::newItem(const QString& window) {
    DialogMode = QStringLiteral("fy_add");
    RunMode.clear();
    FormParam4.clear();
    ShowModalForm(WindowInstance(window));
    // With ParamShdj on, a saved item is checked at once. DialogMode now holds its number, so this
    // has to come before afterDialog clears it.
    if (StrIsTrue(ParamShdj) && RunMode == QLatin1String("ok")) {
        checkDj(DialogMode);
        btnSearch1Click();
    }
    afterDialog();
}

// Previews the voucher if the dialog left a row id: "57" previews item 57, while an empty text
// does not convert and previews nothing. The globals are then cleared for the next dialog.
void TF_Fyjsr::afterDialog() {
    bool ok = false;
    const qint64 id = FormParam4.toLongLong(&ok);
    if (ok && id > 0) previewVoucher(id);
    FormParam4.clear();
    DialogMode.clear();
    RunMode.clear();
}

void TF_Fyjsr::btn_ZjfyClick() {
    newItem(QStringLiteral("TF_Fyjsr_Add"));
}

void TF_Fyjsr::btn_ZjsrClick() {
    newItem(QStringLiteral("TF_Fyjsr_Add1"));
}

// The flag picks the dialog, "1" for expense and "2" for income; items with another flag are not
// edited here. The dialog fetches the focused row's id from this form, so the focus must stay on
// the row. A changed item is not checked automatically, unlike a new one.
void TF_Fyjsr::btn_ModiClick() {
    if (!pendingChosen()) return;
    const QString flag = pendingCurrent(QStringLiteral("fy_flag"));
    if (flag != QLatin1String("1") && flag != QLatin1String("2")) return;
    DialogMode = QStringLiteral("fy_modi");
    FormParam4.clear();
    RunMode.clear();
    ShowModalForm(WindowInstance(flag == QLatin1String("1") ? QStringLiteral("TF_Fyjsr_Add")
                                                            : QStringLiteral("TF_Fyjsr_Add1")));
    afterDialog();
}

void TF_Fyjsr::btn_DeleClick() {
    if (!pendingChosen()) return;
    if (pendingCurrent(QStringLiteral("fy_flag")).isEmpty()) return;
    // The base form does the deleting; it is given the table and the field that holds the checked
    // state.
    deletePending(QStringLiteral("jxc_yyfy"), QStringLiteral("fy_chk"));
}

bool TF_Fyjsr::setPrinPara(qint64 id) {
    return LoadVoucher(voucher_, QStringLiteral("fyd.fr3"), ExpenseItemVoucher(id));
}

// Shows nothing when the voucher could not be loaded, for example because the item is gone.
void TF_Fyjsr::previewVoucher(qint64 id) {
    if (setPrinPara(id)) voucher_.Preview(this, QStringLiteral("费用及收入"));
}

void TF_Fyjsr::btn_ChaKanClick() {
    if (!pendingChosen()) return;
    previewVoucher(pendingCurrent(QStringLiteral("id")).toLongLong());
}

void TF_Fyjsr::btn_ChaKan2Click() {
    if (!detailChosen()) return;
    previewVoucher(detailCurrent(QStringLiteral("id")).toLongLong());
}
