/*
 * Lists cash paid into and taken out of the till over a period and lets the operator record a new
 * movement of either direction. The list form wraps a StatPage whose single view builds its SQL
 * from the page's filter and the cashier combo. Its two entry buttons pass a direction through
 * DocKind to the modal dialog, which inserts one row into jxc_crk. An accepted dialog makes the
 * list query again, so the new row shows if it falls within the filter.
 */
#include "statistics/till_cash_form.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/numbering.h"
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/messages.h"
#include "common/ui/number_edit.h"
#include "platform/db/database.h"
#include "statistics/stat_columns.h"
#include "statistics/stat_page.h"
#include "statistics/till_views.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TF_Posxs_Crk* F_Posxs_Crk = nullptr;
TF_Posxs_Crk_Add* F_Posxs_Crk_Add = nullptr;

using namespace statcol;

TF_Posxs_Crk::TF_Posxs_Crk() : FormBase(QStringLiteral("TF_Posxs_Crk"), QStringLiteral("POS 出入款管理")) {
    auto* lay = new QVBoxLayout(this);
    StatPageOptions o;
    o.query.periodCaption = QStringLiteral("查询日期：");
    // StatPage gets a copy of the view, so the view has to be complete before the page is
    // constructed further down.
    StatView v;
    v.name = QStringLiteral("crk");
    v.master = {QStringLiteral("Q_Poscrk"),
                QStringLiteral("Q_Poscrk"),
                {text("gl_djh", "单据号", 130), text("crk_rq", "开单日期", 140), amount("rkje", "入款金额"),
                 amount("ckje", "出款金额"), text("dnote", "单据类型"), text("a_name", "收银员"),
                 text("a_name2", "操作员")},
                QStringLiteral("gl_djh")};
    // Each direction reads its own range of the indexed date; the chosen cashier exactly.
    v.statement = [this](const StatFilter& f) {
        // Runs at each search, not here, so it can read comSyy although the combo is created after
        // the page. The text begins with " and ", so it can only follow an existing where
        // condition. For 2024-08-01 to 2024-08-02 the period ends at '2024-08-02 23:59:59', which
        // takes in a movement stamped 18:30 on the last day.
        const QString where =
            f.period(QStringLiteral("crk_rq")) + CashierExactly(comSyy, QStringLiteral("a_name"));
        // One stored amount, crk_je, becomes two columns: a receipt of 50 gives rkje 50 and ckje
        // 0, a payout of 50 the reverse. Both halves must keep the same column order for the
        // union, and the final order by sorts the combined rows, highest id first.
        return QStringLiteral(
                   "select id,gl_djh,crk_rq,crk_je as rkje,0 as ckje,'POS 入款' as dnote,a_name,a_name2 "
                   "from jxc_crk where crk_flag='r'") +
               where +
               QStringLiteral(
                   " union all select id,gl_djh,crk_rq,0 as rkje,crk_je as ckje,'POS 出款' as dnote,a_name,"
                   "a_name2 from jxc_crk where crk_flag='c'") +
               where + QStringLiteral(" order by id desc");
    };
    v.templateName = QStringLiteral("poscrk.fr3");
    v.dataSet = QStringLiteral("frxDBDataset1");
    page_ = new StatPage(o, {v}, this);
    page_->KeyEdit()->hide();
    page_->AddFilter(new QLabel(QStringLiteral("收银员名称或编号："), page_));
    comSyy = new CodedCombo(page_);
    comSyy->setObjectName(QStringLiteral("comSyy"));
    page_->AddFilter(comSyy);
    BindKey(Qt::Key_F2, page_->SearchButton());
    page_->AddCommand(QStringLiteral("btnRk"), QStringLiteral("入款"),
                      [this] { AddMovement(QStringLiteral("r")); });
    page_->AddCommand(QStringLiteral("btnCk"), QStringLiteral("出款"),
                      [this] { AddMovement(QStringLiteral("c")); });
    page_->AddCommand(QStringLiteral("btnExit"), QStringLiteral("退出"), [this] { reject(); });
    lay->addWidget(page_, 1);
    resize(860, 520);
}

// Reset runs no query, which leaves room to refill the combo and select its first entry before
// Search builds the statement from it.
void TF_Posxs_Crk::FormActivate() {
    page_->Reset();
    FillAdminCombo(comSyy, AllCashiersText());
    comSyy->setCurrentIndex(0);
    page_->ApplyRights();
    page_->Search();
}

void TF_Posxs_Crk::FormClose() {
    page_->CloseQueries();
}

// DocKind has to stay set until the modal call returns, because the dialog reads it on activation.
// It is cleared afterwards on both outcomes, while a cancelled dialog leaves the list as it was.
void TF_Posxs_Crk::AddMovement(const QString& kind) {
    DocKind = kind;
    const int result = ShowModalForm(Form(F_Posxs_Crk_Add));
    DocKind.clear();
    if (result == QDialog::Accepted) page_->Search();
}

// ---- the movement dialog

TF_Posxs_Crk_Add::TF_Posxs_Crk_Add() : FormBase(QStringLiteral("TF_Posxs_Crk_Add"), QStringLiteral("入款")) {
    auto* lay = new QVBoxLayout(this);
    lblCaption = new QLabel(this);
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    QFont big = lblCaption->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    lblCaption->setFont(big);
    lblCaption->setAlignment(Qt::AlignCenter);
    lay->addWidget(lblCaption);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("单据号："), this), 0, 0);
    tDjh = new QLineEdit(this);
    tDjh->setObjectName(QStringLiteral("tDjh"));
    tDjh->setReadOnly(true);
    grid->addWidget(tDjh, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("收银员："), this), 1, 0);
    comSyy = new CodedCombo(this);
    comSyy->setObjectName(QStringLiteral("comSyy"));
    grid->addWidget(comSyy, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("金额："), this), 2, 0);
    tJe = new NumberEdit(this);
    tJe->setObjectName(QStringLiteral("tJe"));
    tJe->SetDecimals(2);
    // Nine characters are enough for 999999.99, counting the decimal point.
    tJe->setMaxLength(9);
    grid->addWidget(tJe, 2, 1);
    lay->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("确定(F5)"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    auto* cancel = new QPushButton(QStringLiteral("取消(Esc)"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    lay->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
    BindKey(Qt::Key_F5, ok);
    resize(340, 200);
}

namespace {

// Any kind but "c" gets "RK". The first number and a redrawn one both take their prefix here, so
// they agree.
QString crkPrefix(const QString& kind) {
    return kind == QLatin1String("c") ? QStringLiteral("CK") : QStringLiteral("RK");
}

}  // namespace

// Sets every field anew at each activation, so nothing from an earlier entry remains. The
// direction is copied into kind_, with anything other than "c" taken as "r", and later steps use
// that copy instead of DocKind.
void TF_Posxs_Crk_Add::FormActivate() {
    kind_ = DocKind == QLatin1String("c") ? QStringLiteral("c") : QStringLiteral("r");
    const QString caption = kind_ == QLatin1String("c") ? QStringLiteral("出款") : QStringLiteral("入款");
    setWindowTitle(caption);
    lblCaption->setText(caption);
    // This number is only a proposal: nothing is written to jxc_crk until the entry is confirmed.
    tDjh->setText(GetTodayDjh(QStringLiteral("jxc_crk"), QStringLiteral("gl_djh"), crkPrefix(kind_)));
    FillAdminCombo(comSyy, QString());
    comSyy->setCurrentIndex(0);
    tJe->SetValue(0);
    tJe->setFocus();
}

void TF_Posxs_Crk_Add::btnOKClick() {
    const double amount = tJe->Value();
    if (amount == 0) {
        MsgInfo(QStringLiteral("金额不能为0，请重新输入！"));
        tJe->setFocus();
        return;
    }
    const QString cashier = comSyy->currentText();
    // Needs both a selected entry and a non-empty text, since that text itself is stored in
    // a_name, the column the list filters by cashier.
    if (comSyy->currentIndex() < 0 || cashier.isEmpty()) {
        MsgInfo(QStringLiteral("请选择收银员！"));
        return;
    }
    const QString asked = kind_ == QLatin1String("r")
                              ? QStringLiteral("您确认生成入款单吗 ") + tDjh->text() + QStringLiteral("？")
                              : QStringLiteral("您确认生成出款单 ") + tDjh->text() + QStringLiteral(" 吗？");
    // Asked before the transaction begins, so none is held open while the operator decides.
    if (!MsgAsk(asked)) return;
    db::Database& d = Db();
    db::Transaction tx(d);
    // The till draws from the same numbers: one it took meanwhile is drawn again.
    QString number = tDjh->text();
    // If the count is 1, say, the proposed number is already in the table and a new one is drawn
    // with the same prefix. The check and the insert share one transaction.
    if (d.scalar(QStringLiteral("select count(*) from jxc_crk where gl_djh=?1"), {number}).toLongLong() > 0)
        number = GetTodayDjh(QStringLiteral("jxc_crk"), QStringLiteral("gl_djh"), crkPrefix(kind_));
    // Stamped with the moment like the till's, so the cashier's current shift counts it.
    d.exec(QStringLiteral("insert into jxc_crk (gl_djh,crk_rq,crk_je,crk_flag,crk_note,a_name) values "
                          "(?1,?2,?3,?4,'',?5)"),
           {number, Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), amount, kind_, cashier});
    // The field takes the final number, which may differ from the one confirmed, only once the row
    // is committed; accept() then tells AddMovement to search again.
    tx.commit();
    tDjh->setText(number);
    accept();
}
