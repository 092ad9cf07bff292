/*
 * Fills a purchase return from a whole receipt and marks that receipt once the return's header is
 * saved. ZdthDjh carries the receipt number between windows, and either btnZdthClick or
 * FormActivate passes it to loadWholeReturn. After the lines are copied, wholeReturnOf_ remembers
 * the receipt, so that a later activation keeps the entry and AfterHeaderAppended knows which
 * receipt to mark.
 */
#include "purchasing/purchase_return_form.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/ui/coded_combo.h"
#include "common/ui/messages.h"
#include "common/ui/number_edit.h"
#include "common/ui/window_registry.h"
#include "purchasing/purchase_kinds.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

TF_Cgth* F_Cgth = nullptr;

namespace {

const QString kQueryWindow = QStringLiteral("TF_Jthcx");

// The document's own record stays chosen even when the list does not offer it (a warehouse
// outside the operator's, a handler no longer buying).
void keepItem(CodedCombo* box, const QString& code, const QString& name) {
    // SelectCode doubles as the lookup: an item is added only when the code was not found, so the
    // list gets no duplicate.
    if (code.isEmpty() || box->SelectCode(code)) return;
    box->AddItem(name, code);
    box->SelectCode(code);
}

}  // namespace

TF_Cgth::TF_Cgth() : DocumentForm(PurchaseReturnKind()) {
    btnZdth = NewButton(cxTab1, QStringLiteral("btnZdth"), QStringLiteral("整单退货"));
    AddEntryCommand(btnZdth);
    connect(btnZdth, &QPushButton::clicked, this, &TF_Cgth::btnZdthClick);
}

void TF_Cgth::FormActivate() {
    const QString receipt = ZdthDjh;
    // A whole return taken in stays until it is saved or the window closes.
    if (!wholeReturnOf_.isEmpty() && (receipt.isEmpty() || receipt == wholeReturnOf_)) {
        btnOK->setEnabled(true);
        cxPage->setCurrentWidget(cxTab1);
        openGridViewData(jsn->text());
        return;
    }
    // With receipt A taken in, an empty number or A returns above; a different number B gets here,
    // and A is forgotten before B is loaded.
    wholeReturnOf_.clear();
    DocumentForm::FormActivate();
    // Opened by the purchase query with a receipt to return whole.
    if (!receipt.isEmpty()) loadWholeReturn(receipt);
}

bool TF_Cgth::FormCloseQuery() {
    // The number goes even if the base then refuses to close, while wholeReturnOf_ stays until
    // FormClose; hence FormActivate accepts an empty number for a return still in progress.
    ZdthDjh.clear();
    return DocumentForm::FormCloseQuery();
}

void TF_Cgth::FormClose() {
    wholeReturnOf_.clear();
    DocumentForm::FormClose();
}

void TF_Cgth::btnZdthClick() {
    if (!Q_Lines.IsEmpty()) {
        MsgInfo(QStringLiteral("请先保存本次的退货单据！"));
        return;
    }
    if (tghs->text().trimmed().isEmpty()) {
        MsgInfo(QStringLiteral("请选择供货商！"));
        return;
    }
    if (comCk->count() == 0) {
        MsgInfo(QStringLiteral("请选择仓库！"));
        return;
    }
    if (comUser->count() == 0) {
        MsgInfo(QStringLiteral("请选择经办人！"));
        return;
    }
    FormBase* query = WindowInstance(kQueryWindow);
    if (!query) return;
    if (query->isVisible()) {
        MsgInfo(QStringLiteral("“进退货查询”已经打开，请先关闭“采购退货”窗口再选择退货单据！"));
        return;
    }
    // Cleared first, so a number found after the modal call can only come from this pick.
    ZdthDjh.clear();
    DialogMode = QStringLiteral("cgth");
    ShowModalForm(query);
    // Reset at once, or the query would still be in pick mode when next opened normally.
    DialogMode.clear();
    if (!ZdthDjh.isEmpty()) loadWholeReturn(ZdthDjh);
}

// Returns false with ZdthDjh cleared when nothing was loaded. The inner joins also drop a receipt
// whose supplier, warehouse or operator record is missing.
bool TF_Cgth::loadWholeReturn(const QString& receipt) {
    db::Query r(&Db());
    r.Open(QStringLiteral(
               "select a.*,b.ghs_name,c.ck_name,d.u_name from jxc_jhd a,jxc_ghsxx b,jxc_ckxx c,jxc_user d "
               "where a.ghs_sn=b.ghs_sn and a.ck_sn=c.ck_sn and a.u_sn=d.u_sn and a.j_sn=%1")
               .arg(SqlQuote(receipt)));
    if (r.IsEmpty()) {
        ZdthDjh.clear();
        return false;
    }
    // Lines already under the entry's number would be saved as part of the whole return.
    if (!Q_Lines.IsEmpty()) {
        ZdthDjh.clear();
        MsgInfo(QStringLiteral("请先保存本次的退货单据！"));
        return false;
    }
    auto text = [&r](const char* f) { return r.FieldByName(QString::fromLatin1(f)).AsString(); };
    auto num = [&r](const char* f) { return r.FieldByName(QString::fromLatin1(f)).AsFloat(); };
    cxPage->setCurrentWidget(cxTab1);
    dateCg->setDate(Today());

    EntryHeaderValues v;
    v.partyCode = text("ghs_sn");
    v.partyName = text("ghs_name");
    // What the receipt's lines (its discount line among them) come to.
    v.due = num("j_yfje") - num("j_yhje");
    v.paid = num("j_sfje");
    v.note = text("j_note");
    v.settleMode = 1;
    v.warehouseName = text("ck_name");
    v.handlerName = text("u_name");
    v.accountName = comYhzh->count() > 0 ? comYhzh->itemText(0) : QString();
    SetEntryHeader(v);
    // The header was given names only; these calls select by code, adding the receipt's own
    // warehouse and handler if needed.
    keepItem(comCk, text("ck_sn"), text("ck_name"));
    keepItem(comUser, text("u_sn"), text("u_name"));
    tfpno->setText(text("j_fpno"));
    tfpje->SetValue(num("j_fpje"));

    QString number;
    {
        // Claiming the number and copying the lines are committed together, before the grid is
        // opened on them.
        db::Transaction tx(Db());
        // Another operator's lines under the shown number are not joined.
        number = ClaimEntryNumber();
        // Receipt columns land in their return counterparts under the new number, in the receipt's
        // line order, with the current operator's name on each line.
        Db().exec(QStringLiteral(
                      "insert into jxc_thsp (gl_djh,g_sn,th_dj,th_sl,th_zje,a_name,th_je,th_tax,th_taxdj,"
                      "th_taxje,t_scrq,th_zsl,dw_name,g_sptm,th_dzl,th_bz) select ?1,g_sn,jh_dj,jh_sl,"
                      "jh_zje,?2,jh_je,jh_tax,jh_taxdj,jh_taxje,t_scrq,jh_zsl,dw_name,g_sptm,jh_dzl,jh_bz "
                      "from jxc_jhsp where j_sn=?3 order by id"),
                  {number, CurOperatorName, receipt});
        tx.commit();
    }
    // Set only after the commit, so a receipt is not remembered before its lines are stored.
    wholeReturnOf_ = receipt;
    ZdthDjh = receipt;
    openGridViewData(number);
    showLineButtons();
    return true;
}

// Needs wholeReturnOf_ still set, so the clearing comes last. The receipt gets the return's number
// in j_dhdid; an ordinary return changes no receipt.
void TF_Cgth::AfterHeaderAppended(const QString& number, qint64 headerId) {
    Db().exec(QStringLiteral("update jxc_thd set th_qk=0 where id=?1"), {headerId});
    if (!wholeReturnOf_.isEmpty())
        Db().exec(QStringLiteral("update jxc_jhd set j_th=1,j_dhdid=?1 where j_sn=?2"),
                  {number, wholeReturnOf_});
    wholeReturnOf_.clear();
    ZdthDjh.clear();
}
