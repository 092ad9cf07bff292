// The aids beside the entry tab's fields: the handler and remark pickers, the payment account
// panel, the contract, the Excel import and export and the order import.
#include "documents/document_form.h"

#include "documents/kind_parts.h"

#include "common/login_state.h"
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/form_base.h"
#include "common/ui/handler_picker_form.h"
#include "common/ui/messages.h"
#include "common/ui/remark_form.h"
#include "common/ui/window_registry.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// ------------------------------------------------------------------ aids

void DocumentForm::hideAccountPanel() {
    RzPanel_Yhzh->hide();
}

void DocumentForm::btnUserClick() {
    ShowHandlerPicker(kind_->callerTag, comUser);
}

void DocumentForm::btnDjbzClick() {
    ShowRemarkDialog(kind_->callerTag, tnote);
}

void DocumentForm::tsfjeEnter() {
    // The account panel appears only for kinds whose header stores an account, and only while the
    // parameter is not switched off for the kind.
    if (!KindFlagOff(ParamXjyh) && !kind_->header.account.isEmpty()) RzPanel_Yhzh->show();
}

void DocumentForm::btnHtClick() {
    // A disabled button sends no clicks, but a call from code would still get here, so the state
    // is tested again.
    if (!btnHt->isEnabled()) return;
    RunMode = kind_->contractRunMode;
    if (contract_.isEmpty()) {
        DialogMode = kind_->contractAddMode;
        // Emptied before the dialog opens, so a cancelled dialog hands back nothing and the
        // document stays without a contract.
        FormParam6.clear();
        LHtMsg->clear();
        if (FormBase* f = WindowInstance(QStringLiteral("TF_Htgl_Sele"))) ShowModalForm(f);
        contract_ = FormParam6;
        if (!contract_.isEmpty()) LHtMsg->setText(QStringLiteral("合同编号：") + contract_);
    } else {
        DialogMode = QStringLiteral("modi");
        // The existing contract goes in by number and is not read back, so contract_ stays the
        // same whatever the dialog leaves in FormParam6.
        FormParam6 = contract_;
        if (FormBase* f = WindowInstance(QStringLiteral("TF_Htgl_Sele"))) ShowModalForm(f);
    }
    // Another window's use of the hand-over cannot touch this document's contract.
    FormParam6.clear();
    DialogMode.clear();
}

void DocumentForm::btnImportClick() {
    SetActiveDocHost(this);
    if (FormBase* f = WindowInstance(kind_->lineImportClass)) ShowModalForm(f);
    if (!Q_Lines.IsEmpty()) showLineButtons();
    updateBottomJe();
}

void DocumentForm::btnExportClick() {
    cxGrid->ExportToExcel();
}

void DocumentForm::btnCgdImportClick() {
    // A cancelled import must not leave the order of an earlier one behind, since a later save
    // could close it.
    ImportedOrderDjh.clear();
    SetActiveDocHost(this);
    if (FormBase* f = WindowInstance(kind_->orderImportClass)) ShowModalForm(f);
    // The number is read after the dialog has closed, so the right lines are loaded even if it
    // changed during the import.
    openGridViewData(jsn->text());
    updateBottomJe();
}
