/*
 * A dialog that lists held sales with their lines and lets the operator recall, delete or print
 * them. The page runs the queries and reports the selected number, on which the buttons act. A
 * recall first moves the sale in the database, then passes its number and member to the main till
 * form and accepts the dialog. After a refusal or a deletion the list is read again, so that sales
 * already gone disappear from it.
 */
#include "pos/held_sales_form.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/ui/messages.h"
#include "platform/report/report.h"
#include "pos/till_document_list.h"
#include "pos/till_main_form.h"
#include "pos/till_receipt.h"
#include "pos/till_sale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

TF_Posxs_Jg* F_Posxs_Jg = nullptr;

TF_Posxs_Jg::TF_Posxs_Jg() : FormBase(QStringLiteral("TF_Posxs_Jg"), QStringLiteral("解挂")) {
    auto* root = new QVBoxLayout(this);
    TillDocumentListDef def;
    def.options.periodCaption = QStringLiteral("挂单日期：");
    def.options.initialPeriod = PeriodPreset::Today;
    def.options.keyName = QStringLiteral("tkey");
    def.options.keyCaption = QStringLiteral("按会员编号或姓名查询：");
    def.queryName = QStringLiteral("Q_PosJg");
    def.documents = {{"gl_djh", "单据编号", 130},
                     {"pos_xsrq", "挂单日期", 90},
                     {"hybh", "会员编号", 90},
                     {"hyname", "会员姓名", 90},
                     {"pos_yfje", "应付金额", 90, QueryColumnKind::Amount},
                     {"a_name", "操作员", 80}};
    // The left join keeps sales without a member, and ifnull gives them empty texts, since a null
    // would fail both like tests and hide the sale. The end date gets 23:59:59 because dates are
    // compared as text, so a time on the last day still falls inside the period. One arg call
    // fills all the markers in a single pass, so a "%1" typed into the search key stays plain
    // text.
    def.statement = [](const QueryFilter& f) {
        return QStringLiteral("select * from (select a.*,ifnull(b.hy_name,'') as hyname,ifnull(b.hy_bh,'') as hybh "
                              "from jxc_posxsd a left outer join jxc_hyxx b on a.hy_sn=b.hy_sn) t where "
                              "pos_note='gd' and pos_xsrq>=%1 and pos_xsrq<=%2 and (hyname like %3 or hybh like "
                              "%3) order by id")
            .arg(db::SqlQuote(f.fromText), db::SqlQuote(f.toText + QStringLiteral(" 23:59:59")), f.likeKey());
    };
    def.linesQueryName = QStringLiteral("Q_PosJg2");
    def.lines = TillSaleLineColumns();
    def.documentDoubleClicked = [this] { btnSaveClick(); };
    page = new TillDocumentList(std::move(def), this);
    // The page's own buttons give way to btnPrint2, whose menu offers the summary and the detail
    // list.
    page->ExportButton()->hide();
    page->PrintButton()->hide();
    root->addWidget(page, 1);
    auto* buttons = new QHBoxLayout;
    btnSave = NewButton(this, QStringLiteral("btnSave"), QStringLiteral("解挂F5"));
    btnDel = NewButton(this, QStringLiteral("btnDel"), QStringLiteral("删除F3"));
    btnPrint2 = NewButton(this, QStringLiteral("btnPrint2"), QStringLiteral("打印"));
    PopupMenu2 = new QMenu(btnPrint2);
    QAction* sum = PopupMenu2->addAction(QStringLiteral("汇总表(&Y)"));
    sum->setObjectName(QStringLiteral("mnuHzb"));
    QAction* detail = PopupMenu2->addAction(QStringLiteral("明细表(&Z)"));
    detail->setObjectName(QStringLiteral("mnuMxb"));
    connect(sum, &QAction::triggered, this, [this] { printList(false); });
    connect(detail, &QAction::triggered, this, [this] { printList(true); });
    btnExit = NewButton(this, QStringLiteral("btnExit"), QStringLiteral("退出Esc"));
    buttons->addStretch(1);
    for (QPushButton* b : {btnSave, btnDel, btnPrint2, btnExit}) buttons->addWidget(b);
    root->addLayout(buttons);
    connect(btnSave, &QPushButton::clicked, this, &TF_Posxs_Jg::btnSaveClick);
    connect(btnDel, &QPushButton::clicked, this, &TF_Posxs_Jg::btnDelClick);
    // Opens the menu at the button's lower left corner; popup needs screen coordinates, hence
    // mapToGlobal.
    connect(btnPrint2, &QPushButton::clicked, this,
            [this] { PopupMenu2->popup(btnPrint2->mapToGlobal(QPoint(0, btnPrint2->height()))); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    BindKey(Qt::Key_F5, btnSave);
    BindKey(Qt::Key_F3, btnDel);
    resize(820, 560);
}

void TF_Posxs_Jg::FormActivate() {
    page->Reset();
    page->Search();
}

void TF_Posxs_Jg::FormClose() {
    page->CloseQueries();
}

void TF_Posxs_Jg::btnSearch2Click() {
    page->Search();
}

void TF_Posxs_Jg::btnSaveClick() {
    const QString number = page->CurrentNumber();
    if (number.isEmpty()) return;
    TF_PosMainForm* till = Form(F_PosMainForm);
    QString member;
    const QString refusal = RecallHeldSale(number, CurOperatorName, member);
    // The sale was recalled or deleted elsewhere after the list was read. The dialog stays open
    // with a fresh list, and the till form is not given the number.
    if (!refusal.isEmpty()) {
        MsgInfo(refusal);
        page->Search();
        return;
    }
    // Comes after the recall, when the lines are back in jxc_lsxssp under this number.
    till->setInitValue(number);
    // Cleared first, so a member shown earlier does not stay on a recalled sale that has none or
    // whose member cannot be read.
    till->ClearMember();
    TillMember m;
    // The held header stores hy_sn, while ReadTillMember is given hy_bh, so the one is looked up
    // from the other. An empty member skips both the query and the read.
    if (!member.isEmpty() &&
        ReadTillMember(GetSqlValue(QStringLiteral("select hy_bh from jxc_hyxx where hy_sn=") + db::SqlQuote(member)),
                       m)) {
        // DocKind takes the member's balance here, with "0" standing for an empty one.
        DocKind = m.balance.isEmpty() ? QStringLiteral("0") : m.balance;
        till->ShowMember(m);
    }
    accept();
}

void TF_Posxs_Jg::btnDelClick() {
    const QString number = page->CurrentNumber();
    if (number.isEmpty()) return;
    if (!MsgAsk(QStringLiteral("您确定要删除单据信息吗！"))) return;
    const QString refusal = DeleteHeldSale(number);
    if (!refusal.isEmpty()) MsgInfo(refusal);
    // Runs after success and refusal alike, as the sale is gone from the held ones in both cases.
    page->Search();
}

void TF_Posxs_Jg::printList(bool lines) {
    // The detail list needs a selected sale; the summary covers the whole list and prints without
    // a selection.
    if (lines && page->CurrentNumber().isEmpty()) return;
    report::Report r;
    r.Load(report::TemplatePath(lines ? QStringLiteral("posjgmxb.fr3") : QStringLiteral("posjghzb.fr3")));
    const QueryFilter f = page->Filter();
    r.SetVariable(QStringLiteral("date1"), db::SqlQuote(f.fromText));
    r.SetVariable(QStringLiteral("date2"), db::SqlQuote(f.toText));
    // Lines and documents go in under the same data set name, so both templates must refer to
    // frxDBDataset1.
    r.AddDataSet(QStringLiteral("frxDBDataset1"), lines ? &page->Lines() : &page->Documents());
    OutputTillReport(r, 1, true);
}
