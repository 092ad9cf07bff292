/*
 * Runs the customer return window on top of DocumentForm and adds the return of a whole sale. The
 * button opens the sales query modally, the query leaves its lines under this entry's number and
 * the sale in ZdthDjh, and the save then marks that sale. While ZdthDjh is filled, FormActivate
 * skips the normal opening so the entry isn't reset. It is forgotten on closing, or by the first
 * initTab after a save, which saved_ signals.
 */
#include "sales/sales_return_form.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/ui/coded_combo.h"
#include "common/ui/messages.h"
#include "common/ui/window_registry.h"
#include "documents/pending_tab.h"
#include "sales/sale_kinds.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>

TF_Xsth* F_Xsth = nullptr;

namespace {

// The query of checked sales and returns, where a sale is chosen for a whole return.
const QString kSalesQueryWindow = QStringLiteral("TF_Xsdjcx");

}  // namespace

TF_Xsth::TF_Xsth() : DocumentForm(CustomerReturnKind()) {
    // On the entry tab the customer is paid back what he is owed: the amounts read as received.
    lyfje->setText(QStringLiteral("应收金额："));
    lsfje->setText(QStringLiteral("实收金额："));
    // No settlement to choose: the rest always goes on the customer's account.
    for (QGridLayout* grid : cxTab1->findChildren<QGridLayout*>()) {
        // indexOf gives -1 for a grid that doesn't hold comJsfs itself, so the fixed text lands
        // only in the cell of the settlement choice.
        const int at = grid->indexOf(comJsfs);
        if (at < 0) continue;
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(at, &row, &column, &rows, &columns);
        grid->addWidget(new QLabel(Kind().fixedSettleText, cxTab1), row, column);
    }
    btnZdth = NewButton(cxTab1, QStringLiteral("btnZdth"), QStringLiteral("整单退货(F7)"));
    AddEntryCommand(btnZdth);
    connect(btnZdth, &QPushButton::clicked, this, &TF_Xsth::btnZdthClick);
    auto* f7 = new QShortcut(QKeySequence(Qt::Key_F7), this);
    connect(f7, &QShortcut::activated, this, [this] {
        // The shortcut calls the handler directly, so the tab and the button's enabled state have
        // to be tested here.
        if (cxPage->currentWidget() == cxTab1 && btnZdth->isEnabled()) btnZdthClick();
    });
}

void TF_Xsth::applyWholeReturnButton() {
    btnZdth->setEnabled(IsWindowRegistered(kSalesQueryWindow));
}

void TF_Xsth::FormActivate() {
    if (!ZdthDjh.isEmpty()) {
        // Shown by the query's whole return, which has filled the entry already.
        btnOK->setEnabled(true);
        SetActiveDocHost(this);
        DocKind = Kind().docKind;
        cxPage->setCurrentWidget(cxTab1);
        openGridViewData(EntryNumber());
        if (!Q_Lines.IsEmpty()) showLineButtons();
        applyWholeReturnButton();
        return;
    }
    DocumentForm::FormActivate();
    applyWholeReturnButton();
}

void TF_Xsth::initTab() {
    // Without a save the sale stays named, since initTab can also run while its copied lines still
    // wait to be saved.
    if (saved_) {
        saved_ = false;
        ZdthDjh.clear();
    }
    DocumentForm::initTab();
    applyWholeReturnButton();
}

bool TF_Xsth::FormCloseQuery() {
    if (!DocumentForm::FormCloseQuery()) return false;
    ZdthDjh.clear();
    return true;
}

void TF_Xsth::FormClose() {
    ZdthDjh.clear();
    saved_ = false;
    DocumentForm::FormClose();
}

bool TF_Xsth::onPendingTabFree() const {
    return cxPage->currentWidget() == cxTab2 && !static_cast<PendingTab*>(cxTab2)->partnerPanelOpen();
}

void TF_Xsth::KeyF2() {
    if (onPendingTabFree())
        btnAddOldClick();
    else
        DocumentForm::KeyF2();
}

void TF_Xsth::KeyF5() {
    if (onPendingTabFree())
        btnOKClick();
    else
        DocumentForm::KeyF5();
}

void TF_Xsth::btnZdthClick() {
    if (comCk->count() == 0) {
        MsgInfo(QStringLiteral("请添加仓库信息！"));
        return;
    }
    // The query copies lines under this same entry number, so lines already there would mix with
    // the sale's.
    if (!Q_Lines.IsEmpty()) {
        MsgInfo(QStringLiteral("请先保存本次的退货单据！"));
        return;
    }
    if (tghs->text().trimmed().isEmpty()) {
        MsgInfo(QStringLiteral("请选择客户！"));
        return;
    }
    FormBase* query = WindowInstance(kSalesQueryWindow);
    if (!query) return;
    if (query->isVisible()) {
        MsgInfo(QStringLiteral("“销售单据查询”已经打开，请先关闭“顾客退货”窗口再选择退货单据！"));
        return;
    }
    SetActiveDocHost(this);
    // Set before the query is shown, because it picks its mode from this shared value, and cleared
    // afterwards so that a later normal opening doesn't start in pick mode.
    DialogMode = QStringLiteral("xsth");
    ShowModalForm(query);
    DialogMode.clear();
    // The chosen sale's lines were copied under the entry's number.
    DocKind = Kind().docKind;
    openGridViewData(EntryNumber());
    if (!Q_Lines.IsEmpty()) showLineButtons();
}

// Marks the sale with the return's number in ls_fdmc; deleteReleaseSql of the return's kind looks
// for that number to free the sale again, so the two must stay in step.
void TF_Xsth::AfterHeaderAppended(const QString& number, qint64 headerId) {
    Db().exec(QStringLiteral("update jxc_xsthd set th_qk=0 where id=?1"), {headerId});
    if (!ZdthDjh.isEmpty())
        Db().exec(QStringLiteral("update jxc_lsxsd set ls_th=1,ls_fdmc=?1 where gl_djh=?2"),
                  {number, ZdthDjh});
    saved_ = true;
}
