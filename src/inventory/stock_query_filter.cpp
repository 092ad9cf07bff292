/*
 * Builds the two query dialogs of the stock documents on one base whose constructor flag decides
 * which boxes exist. Each activation refills the warehouse and handler lists, so choices start
 * again from the first entry. OK only records LoginMode and accepts; no query runs here, and the
 * choices stay in the boxes for the caller to read.
 */
#include "inventory/stock_query_filter.h"

#include "common/login_state.h"
#include "common/ui/coded_combo.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TF_Kcdb_Cx* F_Kcdb_Cx = nullptr;
TF_Bsby_Cx* F_Bsby_Cx = nullptr;

namespace {

// Both conditions must hold: with ParamCgyh "1", role 100001 still gets false. The answer goes
// unchanged to each FillWarehouseCombo call.
bool bound() {
    return ParamCgyh == QLatin1String("1") && CurRoleSn != QLatin1String("100001");
}

}  // namespace

StockQueryFilter::StockQueryFilter(const QString& name, bool transfer)
    : FormBase(name, transfer ? QStringLiteral("库存调拨高级查询") : QStringLiteral("库存报损查询")),
      transfer_(transfer) {
    auto* lay = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    int row = 0;
    lCk = new QLabel(transfer ? QStringLiteral("调出仓库：") : QStringLiteral("报损仓库："), this);
    grid->addWidget(lCk, row, 0);
    comCk = new CodedCombo(this);
    comCk->setObjectName(QStringLiteral("comCk"));
    comCk->setMinimumWidth(180);
    grid->addWidget(comCk, row++, 1);
    // Only a transfer has the second warehouse; otherwise comCk2 stays null, which FormActivate
    // tests before filling it.
    if (transfer) {
        grid->addWidget(new QLabel(QStringLiteral("调入仓库："), this), row, 0);
        comCk2 = new CodedCombo(this);
        comCk2->setObjectName(QStringLiteral("comCk2"));
        grid->addWidget(comCk2, row++, 1);
    }
    grid->addWidget(new QLabel(QStringLiteral("经办人："), this), row, 0);
    comUser = new CodedCombo(this);
    comUser->setObjectName(QStringLiteral("comUser"));
    grid->addWidget(comUser, row++, 1);
    if (!transfer) {
        chkPd = new QCheckBox(QStringLiteral("只查询盘点报损商品"), this);
        chkPd->setObjectName(QStringLiteral("chkPd"));
        grid->addWidget(chkPd, row++, 1);
    }
    lay->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOK = NewButton(this, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"));
    btnExit = NewButton(this, QStringLiteral("btnExit"), QStringLiteral("退出(Esc)"));
    buttons->addWidget(btnOK);
    buttons->addWidget(btnExit);
    lay->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &StockQueryFilter::btnOKClick);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
}

// An empty list gets index -1, no selection, instead of an index it does not have.
void StockQueryFilter::FormActivate() {
    FillWarehouseCombo(comCk, bound());
    comCk->setCurrentIndex(comCk->count() > 0 ? 0 : -1);
    if (comCk2) {
        FillWarehouseCombo(comCk2, bound());
        comCk2->setCurrentIndex(comCk2->count() > 0 ? 0 : -1);
    }
    FillUserCombo(comUser, QStringLiteral("u_kc"), QStringLiteral("所有经办人"));
    comUser->setCurrentIndex(comUser->count() > 0 ? 0 : -1);
}

// LoginMode is set before accept() so that it is in place when the modal call returns. The exit
// button leaves it untouched.
void StockQueryFilter::btnOKClick() {
    LoginMode = QStringLiteral("1");
    accept();
}

TF_Kcdb_Cx::TF_Kcdb_Cx() : StockQueryFilter(QStringLiteral("TF_Kcdb_Cx"), true) {}

TF_Bsby_Cx::TF_Bsby_Cx() : StockQueryFilter(QStringLiteral("TF_Bsby_Cx"), false) {}

// Writes all three texts for either kind, so one dialog can switch back and forth. chkPd exists
// here because TF_Bsby_Cx passes false for transfer.
void TF_Bsby_Cx::SetOverflow(bool overflow) {
    setWindowTitle(overflow ? QStringLiteral("库存报溢查询") : QStringLiteral("库存报损查询"));
    lCk->setText(overflow ? QStringLiteral("报溢仓库：") : QStringLiteral("报损仓库："));
    chkPd->setText(overflow ? QStringLiteral("只查询盘点报溢商品") : QStringLiteral("只查询盘点报损商品"));
}
