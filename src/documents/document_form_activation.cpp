// The document window's activation: the entry tab made ready for a new document, the rights
// and settings applied to its controls, and what the window tells the editors and pickers
// through DocHost.
#include "documents/document_form.h"

#include "documents/kind_parts.h"
#include "documents/pending_tab.h"

#include "common/clock.h"
#include "common/coded_lists.h"
#include "common/login_state.h"
#include "common/numbering.h"
#include "common/rights_log.h"
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/display_formats.h"
#include "common/ui/number_edit.h"
#include "common/ui/window_registry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

// ------------------------------------------------------------------ activation

bool DocumentForm::skipsActivation() {
    // The save button comes back even when the rest of the activation is skipped, because this
    // runs before the test.
    btnOK->setEnabled(true);
    if (skipNext_ != QLatin1String("1")) return false;
    // The flag is spent on reading, so one print skips one activation and the next one runs in
    // full.
    skipNext_ = QStringLiteral("0");
    return true;
}

// The lists are filled first, then initTab picks entries in them and loads the lines, and the
// rights and column settings come last. A skipped activation touches none of this, so the document
// being entered stays as it was.
void DocumentForm::FormActivate() {
    if (skipsActivation()) return;
    SetActiveDocHost(this);
    DocKind = kind_->docKind;
    LoginMode.clear();
    resetEntryDate();
    lastDate_ = DateText(Today());
    // Salesmen follow the customer: the default customer's come first.
    if (handlersFollowParty()) *kind_->party.current = kind_->party.defaultCode();
    // initTab sets the partner again but does not refill this list, so the default partner has to
    // be in place by now.
    fillHandlers();
    FillSettleCombo(comJsfs, kind_->settleSide);
    FillWarehouseCombo(comCk, KindWarehouseBound(*kind_), QString());
    if (comCk2) {
        FillWarehouseCombo(comCk2, KindWarehouseBound(*kind_), QString());
        // The in warehouse starts on the second entry so that it differs from the first. With
        // three warehouses the index is 1, with one it is 0, and with none it is -1, which selects
        // nothing.
        comCk2->setCurrentIndex(comCk2->count() > 1 ? 1 : comCk2->count() - 1);
    }
    FillCodedCombo(comYhzh, QStringLiteral("jxc_yhzh"), QStringLiteral("yh_name"), QString(),
                   QStringLiteral("id"), QStringLiteral("yh_sn"));
    comYhzh->setCurrentIndex(comYhzh->count() > 0 ? 0 : -1);
    if (kind_->party.openList) kind_->party.openList();
    chkZj->setVisible(kind_->hasSecondStage && !kind_->header.direct.isEmpty() &&
                      !kind_->linesReceivedAtOnce());
    // This has to follow the fills above: initTab selects by index and by name, and on empty lists
    // it would leave the boxes without a selection.
    initTab();
    applyRightsAndColumns();
    pendingTab_->applyRightsAndColumns();
}

// The parameters and rights are read anew on each full activation, so a changed setting reaches a
// window that is kept open without creating it again.
void DocumentForm::applyRightsAndColumns() {
    btnAddNew->setVisible(kind_->newGoodsEntry && HasRight(QStringLiteral("qtcz"), 1));
    btnImport->setVisible(!kind_->lineImportClass.isEmpty());
    // A value of zero or more fixes the settlement for the kind, and the user gets no choice. A
    // negative one leaves the choice to this box.
    comJsfs->setVisible(kind_->fixedSettleMode < 0);
    const bool partnerRight = HasRight(QStringLiteral("qtcz"), kind_->party.editRight);
    btnGhsAdd->setVisible(partnerRight && !kind_->party.addWindow.isEmpty());
    btnGhsModi->setVisible(partnerRight && !kind_->party.modifyWindow.isEmpty());

    const DocLineMap& l = kind_->line;
    // A kind without a paid amount totals quantities: its total shows whatever the cost right.
    const bool money = !kind_->header.paid.isEmpty();
    cxGrid->SetColumnAllowed(l.price, kind_->PricesShown());
    if (money) cxGrid->SetColumnAllowed(l.total, kind_->PricesShown());
    const bool tax = StrIsTruePay(ParamHs, kind_->priceScope);
    for (const QString& f : {l.amount, l.taxRate, l.taxPrice, l.taxAmount}) cxGrid->SetColumnAllowed(f, tax);
    // The dj column is the price times the discount as openGridViewData computes it, so it is
    // shown or withheld together with the discount column.
    const bool discount = StrIsTrue(ParamJhzk) && kind_->PricesShown();
    cxGrid->SetColumnAllowed(l.discount, discount);
    cxGrid->SetColumnAllowed(QStringLiteral("dj"), discount);
    for (QWidget* w : {static_cast<QWidget*>(lyfje), static_cast<QWidget*>(tyfje)})
        w->setVisible((kind_->PricesShown() || !money) && !kind_->header.due.isEmpty());
    for (QWidget* w : {static_cast<QWidget*>(lsfje), static_cast<QWidget*>(tsfje)})
        w->setVisible(kind_->PricesShown() && money);
    cxGrid->SetColumnAllowed(l.salePrice, RightShowSalePrice || RightShowCost);
    // The function is optional. Where a kind has none, the visibility of both price columns is
    // left as it is.
    if (kind_->amountBySalePrice) {
        // Amounts by the sale price: the price column gives way to the sale price.
        const bool bySale = kind_->amountBySalePrice();
        cxGrid->SetColumnVisible(l.price, !bySale);
        cxGrid->SetColumnVisible(l.salePrice, bySale);
    }
    const bool freight = StrIsTrue(ParamKddy) && !kind_->header.freight.isEmpty();
    for (QWidget* w : {static_cast<QWidget*>(lyf), static_cast<QWidget*>(tyf), static_cast<QWidget*>(lbzf),
                       static_cast<QWidget*>(tbzf), static_cast<QWidget*>(chkYf)})
        w->setVisible(freight);
    // The default is set here and not in initTab, so a call of initTab alone keeps what the user
    // ticked.
    chkYf->setChecked(ParamDjsh == QLatin1String("0"));
    const bool invoice = StrIsTrue(ParamKp) && !kind_->header.invoiceNo.isEmpty();
    for (QWidget* w :
         {static_cast<QWidget*>(lfpno), static_cast<QWidget*>(tfpno), static_cast<QWidget*>(tfpje)})
        w->setVisible(invoice);
    const bool contracts = StrIsTrue(ParamHt) && !kind_->header.contract.isEmpty();
    btnHt->setVisible(contracts);
    // The contract dialogs belong to the customer folder: without them the button stays off.
    btnHt->setEnabled(IsWindowRegistered(QStringLiteral("TF_Htgl_Sele")));
    LHtMsg->setVisible(contracts);

    for (NumberEdit* e : {tyfje, tsfje, tfpje, tyf, tbzf}) SetAmountEditFormat(e);
    // This must come after the loop, which has just given the same edit the amount format. For a
    // kind without a paid amount the figure is a quantity.
    if (!money) SetQtyEditFormat(tyfje);
    for (const QString& f : {l.price, QStringLiteral("dj"), l.amount, l.taxPrice, l.taxAmount, l.total})
        SetAmountColumnFormat(cxGrid, f);
    SetQtyColumnFormat(cxGrid, l.qty);
    SetQtySummaryFormat(cxGrid, l.qty);
    if (!l.retail.isEmpty()) {
        cxGrid->SetColumnVisible(l.retail, StrIsTrue(ParamLsj));
        SetAmountColumnFormat(cxGrid, l.retail);
    }
    if (money) SetAmountSummaryFormat(cxGrid, l.total);
    SetAmountSummaryFormat(cxGrid, l.amount);
    if (kind_->lineTaxSum) SetAmountSummaryFormat(cxGrid, l.taxAmount);
    SetAmountColumnFormat(ghsGrid, kind_->party.balance);
}

// Empties the header fields and draws a number, but deletes no lines: whatever the operator
// already has under that number is loaded again and can be continued. It runs at the end of each
// full activation and can also be called by itself to start the next document.
void DocumentForm::initTab() {
    if (skipsActivation()) return;
    SetActiveDocHost(this);
    const bool external = !KindFlagOff(ParamYsdh) && !kind_->header.external.isEmpty();
    tsn2->clear();
    tsn2->setVisible(external);
    lsn2->setVisible(external);
    // A kind may name its own parameter for the order import. ParamCs007 decides only for kinds
    // that name none.
    btnCgdImport->setVisible(StrIsTrue(kind_->orderImportParam ? *kind_->orderImportParam : ParamCs007) &&
                             !kind_->orderImportClass.isEmpty());
    DocKind = kind_->docKind;
    RzPanel_Tm->setVisible(kind_->barcodeEntry);
    tsfje->SetValue(0);
    // Opened from the business analysis the window starts on its pending documents.
    if (CallerTag == QLatin1String("yyfx")) {
        // The tag is used once: clearing it lets the next initTab start on the entry tab again.
        cxPage->setCurrentWidget(cxTab2);
        CallerTag.clear();
    } else {
        cxPage->setCurrentWidget(cxTab1);
    }
    RzPanelGhs->hide();
    btnModi->hide();
    btnDel->hide();
    btnPrin->hide();

    partyCode_ = kind_->party.defaultCode ? kind_->party.defaultCode() : QString();
    if (kind_->party.current) *kind_->party.current = partyCode_;
    // The name is set by code here, so no text change is signalled, and the partner code stored
    // just above stays paired with it.
    tghs->blockSignals(true);
    tghs->setText(kind_->party.defaultName ? kind_->party.defaultName() : QString());
    tghs->blockSignals(false);
    tyfje->Clear();
    tnote->clear();
    tfpno->clear();
    tfpje->Clear();
    tyf->Clear();
    tbzf->Clear();
    // Otherwise the date of the last document stays for the next one, which helps when several are
    // entered for the same day.
    if (ParamDjrq == QLatin1String("0") || kind_->dateAlwaysToday) resetEntryDate();
    // The number is drawn for the entry date, so the date must be settled before this, and the
    // lines can be opened only afterwards because they are looked up by this number.
    drawHeldNumber();
    RunMode.clear();
    FormParam6.clear();
    // FormClose deletes the contract named here, so emptying the field detaches the contract from
    // the window without deleting it.
    contract_.clear();
    LHtMsg->clear();
    DialogMode.clear();
    // This is the date the edit goes back to when the user declines a date after today.
    lastDate_ = DateText(dateCg->date());
    openGridViewData(jsn->text());
    if (!Q_Lines.IsEmpty()) {
        showLineButtons();
        updateBottomJe();
    }
    // Text that is not a number counts as 0, and a mode outside the list falls back to the first
    // entry. With three entries, 2 selects the last one and 5 selects the first; an empty list
    // gives -1.
    const int mode = ParamActivatets.toInt();
    comJsfs->setCurrentIndex(mode >= 0 && mode < comJsfs->count() ? mode : (comJsfs->count() > 0 ? 0 : -1));
    const int ck = comCk->findText(GetDefaultCkName());
    comCk->setCurrentIndex(ck >= 0 ? ck : (comCk->count() > 0 ? 0 : -1));
    comCk->setEnabled(true);
    if (comCk2) comCk2->setEnabled(true);
    comYhzh->setCurrentIndex(comYhzh->count() > 0 ? 0 : -1);
    skipNext_ = QStringLiteral("0");
    if (kind_->barcodeEntry) tSptm->setFocus();
    chkZj->setChecked(false);
}

// ------------------------------------------------------------------ DocHost

QString DocumentForm::EntryNumber() const {
    return jsn->text();
}

QDate DocumentForm::EntryDate() const {
    return dateCg->date();
}

// The date edit shows the time of day where the kind stores it, and starts at now.
void DocumentForm::resetEntryDate() {
    const bool timed = kind_->DateWithTime();
    // Signals are held back while the format and the date change, so the reset does not look like
    // a date picked by the user.
    dateCg->blockSignals(true);
    dateCg->setDisplayFormat(timed ? QStringLiteral("yyyy-MM-dd HH:mm:ss") : QStringLiteral("yyyy-MM-dd"));
    dateCg->setDateTime(timed ? Now() : QDateTime(Today(), QTime(0, 0)));
    dateCg->blockSignals(false);
}

// Gives the date in the same form as the edit displays it, with the time of day only where the
// kind stores one.
QString DocumentForm::entryDateText() const {
    if (kind_->DateWithTime()) return dateCg->dateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return DateText(dateCg->date());
}

QString DocumentForm::EntryWarehouse() const {
    return GetComboCode(comCk, comCk->currentIndex());
}

// The lines are not reloaded here, so the test sees Q_Lines as last opened; OpenEntryLines is the
// call that reloads them. The buttons are only shown, never hidden, by this method.
void DocumentForm::EntryLinesChanged() {
    if (!Q_Lines.IsEmpty()) showLineButtons();
    updateBottomJe();
    comUser->setFocus();
}

void DocumentForm::SetEntryHeader(const EntryHeaderValues& v) {
    partyCode_ = v.partyCode;
    if (kind_->party.current) *kind_->party.current = v.partyCode;
    tghs->blockSignals(true);
    tghs->setText(v.partyName);
    tghs->blockSignals(false);
    // The amounts are taken as handed over. A later updateBottomJe replaces the due with the sum
    // of the lines.
    tyfje->SetValue(v.due);
    tsfje->SetValue(v.paid);
    tnote->setText(v.note);
    // A mode the list does not have leaves the current choice standing.
    if (v.settleMode >= 0 && v.settleMode < comJsfs->count()) comJsfs->setCurrentIndex(v.settleMode);
    tsn2->setText(v.external);
    // Invoice and freight are emptied so that figures of the document shown before do not stay
    // beside the new header.
    tfpno->clear();
    tfpje->Clear();
    tyf->Clear();
    tbzf->Clear();
    selectByText(comCk, v.warehouseName);
    selectByText(comUser, v.handlerName);
    selectByText(comYhzh, v.accountName);
    showLineButtons();
}

db::Query& DocumentForm::PendingHeaders() {
    return Q_Shdj;
}

db::Query& DocumentForm::PendingLines() {
    return Q_Shsp;
}

void DocumentForm::UpdatePendingAmounts() {
    updateCheckShdjYfje(*kind_, PendingHeaders());
}

// A name that is not in the list keeps the present selection; passing on the -1 from findText
// would clear the box.
void DocumentForm::selectByText(QComboBox* box, const QString& text) {
    const int i = box->findText(text);
    if (i >= 0) box->setCurrentIndex(i);
}
