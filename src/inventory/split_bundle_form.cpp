/*
 * Runs the window for splitting and bundling goods, with an entry page, a pending list and a query
 * tab for each of the two. The tabs do the document work; this window switches between them, asks
 * before unsaved lines are left, and sends F2, F5 and Esc to whichever tab is current. The global
 * DocKind tells an entry in progress from a pending document, and readSplitSource relies on it to
 * choose where the split's figures come from.
 */
#include "inventory/split_bundle_form.h"

#include "common/clock.h"
#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/numbering.h"
#include "common/rights_log.h"
#include "common/text_format.h"
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/display_formats.h"
#include "common/ui/form_fields.h"
#include "common/ui/messages.h"
#include "common/ui/number_edit.h"
#include "common/ui/window_registry.h"
#include "documents/doc_check.h"
#include "documents/doc_print.h"
#include "documents/document_form.h"
#include "documents/doc_window_kind.h"
#include "documents/pending_tab.h"
#include "inventory/split_bundle_query_tab.h"
#include "inventory/stock_kinds.h"
#include "posting/goods_ledger.h"
#include "posting/print_variables.h"
#include "posting/stock.h"

#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

TF_Cfkb* F_Cfkb = nullptr;

namespace {

// The split being entered, or the pending split selected.
SplitSource readSplitSource() {
    SplitSource s;
    // The reader is registered as a plain function, so it finds the window through the global
    // pointer. Without a window the caller gets an untouched SplitSource.
    if (!F_Cfkb) return s;
    ConversionPage* page = F_Cfkb->pageCf;
    // A pending split is taken from the selected header row, a split being entered from the page's
    // input fields. A closed or empty pending list again gives the untouched source.
    if (DocKind == SplitKind().pendingDocKind) {
        db::Query& h = page->PendingHeaders();
        if (!h.Active() || h.IsEmpty()) return s;
        s.goods = h.FieldByName(QStringLiteral("g_sn")).AsString();
        s.qty = h.FieldByName(QStringLiteral("cf_sl")).AsFloat();
        s.batchDate = h.FieldByName(QStringLiteral("t_scrq")).AsString();
    } else {
        s.goods = page->tsp->text().trimmed();
        s.qty = page->tsl->Value();
        s.batchDate = page->scrq->text();
    }
    // Coefficient and cost come from the goods table in both cases. When the code is not found
    // they keep their initial values, while goods, quantity and batch date stay filled.
    db::Statement st(Db(), QStringLiteral("select g_clxs,g_pjjj from jxc_goods where g_sn=?1"));
    st.bind(1, s.goods);
    if (st.step()) {
        s.coefficient = st.value(0).toDouble();
        s.cost = st.value(1).toDouble();
    }
    return s;
}

}  // namespace

TF_Cfkb::TF_Cfkb() : FormBase(QStringLiteral("TF_Cfkb"), QStringLiteral("商品拆分捆绑")) {
    auto* lay = new QVBoxLayout(this);
    cxPage = new QTabWidget(this);
    cxPage->setObjectName(QStringLiteral("cxPage"));
    pageCf = new ConversionPage(false, cxPage);
    pageKb = new ConversionPage(true, cxPage);
    // Both pages hold the address of the same variable, so an answer given about a future date on
    // one page counts on the other too.
    pageCf->ShareFutureAnswer(&futureDateAnswer);
    pageKb->ShareFutureAnswer(&futureDateAnswer);
    // A pending tab works on its entry page by reference, so the pages have to be created before
    // it.
    pendingCf = new PendingTab(*pageCf, SplitKind(), cxPage);
    pendingCf->setObjectName(QStringLiteral("cxTab3"));
    pendingKb = new PendingTab(*pageKb, BundleKind(), cxPage);
    pendingKb->setObjectName(QStringLiteral("cxTab4"));
    queryCf = new ConversionQueryTab(false, cxPage);
    queryKb = new ConversionQueryTab(true, cxPage);
    cxPage->addTab(pageCf, QStringLiteral("商品拆分"));
    cxPage->addTab(pageKb, QStringLiteral("商品捆绑"));
    cxPage->addTab(pendingCf, QStringLiteral("待审核拆分单"));
    cxPage->addTab(pendingKb, QStringLiteral("待审核捆绑单"));
    cxPage->addTab(queryCf, QStringLiteral("拆分查询"));
    cxPage->addTab(queryKb, QStringLiteral("捆绑查询"));
    lay->addWidget(cxPage);
    resize(1100, 680);
    // Connected only after the tabs are in place: adding the first tab already changes the current
    // index and would run cxPageChange too early.
    connect(cxPage, &QTabWidget::currentChanged, this, &TF_Cfkb::cxPageChange);
    SetSplitSourceReader(&readSplitSource);
}

void TF_Cfkb::FormActivate() {
    // Mutes cxPageChange while the first tab is selected, so the return to it neither asks about
    // unsaved lines nor loads a tab. shown_ is then set by hand to agree.
    switching_ = true;
    cxPage->setCurrentIndex(0);
    switching_ = false;
    shown_ = 0;
    DocKind = SplitKind().docKind;
    pageCf->initPage();
    pageKb->initPage();
    pendingCf->applyRightsAndColumns();
    pendingKb->applyRightsAndColumns();
    for (ConversionPage* p : {pageCf, pageKb}) {
        // The same list goes to both pages, so each is also given column names that belong to the
        // other kind. RightShowCost decides for all of them.
        for (const char* f : {"cf_dj", "cf_zje", "kb_dj", "kb_zje", "tmp_ckje", "tmp_rkje"})
            p->cxGridLines->SetColumnAllowed(QString::fromLatin1(f), RightShowCost);
        SetQtyEditFormat(p->tsl);
        SetQtyColumnFormat(p->cxGridLines, p->IsBundle() ? QStringLiteral("kb_sl") : QStringLiteral("cf_sl"));
        SetAmountColumnFormat(p->cxGridLines,
                              p->IsBundle() ? QStringLiteral("kb_dj") : QStringLiteral("cf_dj"));
        SetAmountColumnFormat(p->cxGridLines,
                              p->IsBundle() ? QStringLiteral("kb_zje") : QStringLiteral("cf_zje"));
        SetQtySummaryFormat(p->cxGridLines,
                            p->IsBundle() ? QStringLiteral("kb_sl") : QStringLiteral("cf_sl"));
        SetAmountSummaryFormat(p->cxGridLines,
                               p->IsBundle() ? QStringLiteral("kb_zje") : QStringLiteral("cf_zje"));
        p->cxGridPreview->SetColumnAllowed(QStringLiteral("tmp_ckje"), RightShowCost);
        p->cxGridPreview->SetColumnAllowed(QStringLiteral("tmp_rkje"), RightShowCost);
        for (const char* f : {"tmp_cksl", "tmp_rksl", "tmp_currkc", "tmp_kc"})
            SetQtyColumnFormat(p->cxGridPreview, QString::fromLatin1(f));
        for (const char* f : {"tmp_ckje", "tmp_rkje"})
            SetAmountColumnFormat(p->cxGridPreview, QString::fromLatin1(f));
    }
    // These edit fields carry cost figures outside the grids and need hiding separately. The casts
    // bring them to the one pointer type the list requires.
    for (QWidget* w : {static_cast<QWidget*>(pageCf->cbj), static_cast<QWidget*>(pageCf->zje),
                       static_cast<QWidget*>(pageKb->tcbjKb), static_cast<QWidget*>(pageKb->tzjeKb)})
        w->setVisible(RightShowCost);
}

void TF_Cfkb::cxPageChange(int index) {
    if (switching_) return;
    // Leaving an entry page with unsaved lines asks first.
    QWidget* left = cxPage->widget(shown_);
    if (auto* page = qobject_cast<ConversionPage*>(left); page && shown_ != index) {
        if (!page->ConfirmLeave()) {
            switching_ = true;
            // The signal comes after the tab has already changed, so a refusal means moving back.
            // Going from 0 to 2 and declining returns to 0 with shown_ still 0, and switching_
            // keeps that step from asking again.
            cxPage->setCurrentIndex(shown_);
            switching_ = false;
            return;
        }
    }
    shown_ = index;
    QWidget* w = cxPage->widget(index);
    if (w == pageCf || w == pageKb) {
        static_cast<ConversionPage*>(w)->initPage();
        DocKind = SplitKind().docKind;
    } else if (w == pendingCf) {
        // The search runs on each visit, so documents saved since the last one are picked up.
        pendingCf->btnSearch2Click();
    } else if (w == pendingKb) {
        pendingKb->btnSearch2Click();
    } else if (w == queryCf || w == queryKb) {
        static_cast<ConversionQueryTab*>(w)->Enter();
    }
}

bool TF_Cfkb::FormCloseQuery() {
    auto* page = qobject_cast<ConversionPage*>(cxPage->currentWidget());
    if (!page || !page->HasUnsavedLines()) return true;
    if (page->ConfirmLeave()) return true;
    // Withdraws the confirmation along with the refusal, so the next attempt to close starts
    // afresh.
    CloseConfirmed = false;
    return false;
}

void TF_Cfkb::FormClose() {
    for (ConversionPage* p : {pageCf, pageKb}) {
        p->Q_Lines.Close();
        p->Q_Preview.Close();
        p->Q_Goods.Close();
        p->Q_Shdj.Close();
        p->Q_Shsp.Close();
    }
    // The host is cleared only if it is one of this window's pages; a host set by another window
    // is left alone.
    if (ActiveDocHost() == pageCf || ActiveDocHost() == pageKb) SetActiveDocHost(nullptr);
}

void TF_Cfkb::KeyF5() {
    auto* page = qobject_cast<ConversionPage*>(cxPage->currentWidget());
    if (!page) {
        if (cxPage->currentWidget() == pendingCf) pendingCf->handleKey(Qt::Key_F5);
        if (cxPage->currentWidget() == pendingKb) pendingKb->handleKey(Qt::Key_F5);
        return;
    }
    // The goods panel is tested first, so F5 confirms it before it can save the document. With
    // neither the panel nor step three shown, the key does nothing.
    if (page->GoodsPanelShown())
        page->btnOkClick();
    else if (page->StepThreeShown())
        page->btnSaveClick();
}

void TF_Cfkb::KeyF2() {
    QWidget* w = cxPage->currentWidget();
    if (auto* page = qobject_cast<ConversionPage*>(w)) {
        // Adding a line is possible only in the basic state of the page, not under the goods panel
        // or in step three. On the other tabs F2 searches.
        if (!page->GoodsPanelShown() && !page->StepThreeShown()) page->btnAddClick();
    } else if (w == pendingCf) {
        pendingCf->btnSearch2Click();
    } else if (w == pendingKb) {
        pendingKb->btnSearch2Click();
    } else if (w == queryCf || w == queryKb) {
        static_cast<ConversionQueryTab*>(w)->btnSearchClick();
    }
}

void TF_Cfkb::KeyEsc() {
    auto* page = qobject_cast<ConversionPage*>(cxPage->currentWidget());
    // Esc first closes an open goods panel, and only the next press closes the window. On the
    // pending and query tabs this method does nothing.
    if (page && page->GoodsPanelShown()) {
        page->btnExitClick();
        return;
    }
    if (page) close();
}
