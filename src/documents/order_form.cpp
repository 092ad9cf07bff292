/*
 * Adds a query tab to a document window, where orders are searched, previewed and set back to
 * pending. The constructor builds the page from the setup and the views; activation resets it and
 * reapplies rights and column rules, and each switch to the tab runs the search again. Cancelling
 * a check updates the order's header row and then searches, so the list shows the stored state.
 * OrderQueryConditions stands apart from the form and builds the SQL conditions for order queries
 * from the page's filter.
 */
#include "documents/order_form.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/rights_log.h"
#include "common/text_format.h"
#include "common/ui/data_grid.h"
#include "common/ui/messages.h"
#include "documents/doc_print.h"

#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

// Returns a fragment that starts with "and", so the statement before it must already have a where
// clause.
QString OrderQueryConditions(const QueryFilter& f, const QString& header, const QString& dateColumn,
                             const QString& keyColumns) {
    QString sql =
        QStringLiteral(" and %1.%2>=%3 and %1.%2<=%4 ")
            .arg(header, dateColumn, SqlQuote(f.fromText), SqlQuote(f.toText + QStringLiteral(" 23:59:59")));
    if (f.warehouse != QLatin1String("-1"))
        sql += QStringLiteral(" and %1.ck_sn=%2 ").arg(header, SqlQuote(f.warehouse));
    // The brackets hold the alternatives together; without them an "or" would let orders past the
    // period and warehouse conditions. likeKey() goes in as it is, so it must already be a
    // complete SQL operand.
    if (!f.key.isEmpty()) {
        QStringList likes;
        for (const QString& c : keyColumns.split(QLatin1Char(',')))
            likes << QStringLiteral("%1 like %2").arg(c, f.likeKey());
        sql += QStringLiteral(" and (%1) ").arg(likes.join(QStringLiteral(" or ")));
    }
    return sql;
}

OrderDocumentForm::OrderDocumentForm(const DocWindowKind& kind, OrderQueryTabSetup setup,
                                     std::vector<QueryView> views)
    : DocumentForm(kind), setup_(std::move(setup)) {
    cxTab3 = new QWidget(cxPage);
    cxTab3->setObjectName(QStringLiteral("cxTab3"));
    auto* lay = new QVBoxLayout(cxTab3);
    QueryPageOptions o;
    o.fromName = QStringLiteral("tdate31");
    o.toName = QStringLiteral("tdate32");
    o.periodCaption = setup_.periodCaption;
    o.warehouseName = QStringLiteral("comCk3");
    o.warehouseCaption = setup_.warehouseCaption;
    // The page keeps this pointer in its callback, so the kind passed in must live as long as the
    // form.
    const DocWindowKind* k = &kind;
    o.warehouseBound = [k] { return KindWarehouseBound(*k); };
    o.keyName = QStringLiteral("tKey3");
    o.keyCaption = setup_.keyCaption;
    // Replaces any double-click handler a view came with, and has to run before the views are
    // moved into the page.
    for (QueryView& v : views) v.masterDoubleClicked = [this] { viewOrder(); };
    page_ = new QueryPage(o, std::move(views), cxTab3);
    uncheckButton_ =
        page_->AddCommand(setup_.uncheckName, QStringLiteral("取消审核"), [this] { uncheckOrder(); });
    viewButton_ = page_->AddCommand(setup_.viewName, QStringLiteral("查看单据"), [this] { viewOrder(); });
    exitButton_ = page_->AddCommand(setup_.exitName, QStringLiteral("退出"), [this] { close(); });
    lay->addWidget(page_);
    cxPage->addTab(cxTab3, setup_.tabCaption);
    connect(cxPage, &QTabWidget::currentChanged, this, [this] {
        if (cxPage->currentWidget() == cxTab3) searchOrders();
    });
}

void OrderDocumentForm::FormActivate() {
    DocumentForm::FormActivate();
    page_->Reset();
    // uncheckOrder tests the button and not the right, so this line is what enforces the right.
    uncheckButton_->setEnabled(HasRight(setup_.uncheckRight.module, setup_.uncheckRight.position));
    applyQueryColumns();
}

void OrderDocumentForm::applyQueryColumns() {
    const DocWindowKind& k = Kind();
    const bool price = k.PricesShown();
    const bool tax = StrIsTruePay(ParamHs, k.priceScope) && (price || !setup_.taxNeedsPriceRight);
    const bool discount = StrIsTrue(ParamJhzk) && (price || !setup_.taxNeedsPriceRight);
    // Views 0 and 1 must both exist, because their grids are used directly. The grids hold
    // different columns, hence the HasColumn tests.
    for (DataGrid* g : {page_->MasterGrid(0), page_->DetailGrid(0), page_->MasterGrid(1)}) {
        for (const QString& f : {k.line.price, k.line.total, k.header.due, k.header.paid})
            if (g->HasColumn(f)) g->SetColumnAllowed(f, price);
        // With the tax switch on, no price right and taxNeedsPriceRight false, these columns show
        // while the price columns above stay disallowed.
        for (const QString& f : {k.line.amount, k.line.taxRate, k.line.taxPrice, k.line.taxAmount})
            if (g->HasColumn(f)) g->SetColumnVisible(f, tax);
        if (g->HasColumn(k.line.discount)) g->SetColumnVisible(k.line.discount, discount);
    }
    // Runs last so that a kind's own rules can override the shared ones.
    adjustQueryColumns();
}

void OrderDocumentForm::FormClose() {
    DocumentForm::FormClose();
    page_->CloseQueries();
}

void OrderDocumentForm::KeyF2() {
    if (cxPage->currentWidget() != cxTab3)
        DocumentForm::KeyF2();
    else if (setup_.f2Searches)
        searchOrders();
}

void OrderDocumentForm::searchOrders() {
    page_->Search();
}

void OrderDocumentForm::uncheckOrder() {
    if (!uncheckButton_->isEnabled()) return;
    if (page_->CurrentView() != 0) {
        MsgInfo(QStringLiteral("取消审核操作只能在“单据表”进行。"));
        return;
    }
    db::Query& orders = page_->MasterQuery(0);
    // Covers a search not yet run, an empty result and a list without a current row.
    if (!orders.Active() || page_->MasterGrid(0)->RowCount() == 0 || orders.RecNo() == 0) return;
    if (!MsgAsk(QStringLiteral("您的操作将取消审核当前的单据，确认吗？"))) return;
    // Only the mark goes back: an order already imported stays closed and its lines keep
    // their links.
    const DocWindowKind& k = Kind();
    // Taken before the update, while the query still stands on the chosen order; the search at the
    // end loads the list anew.
    const qint64 id = orders.FieldByName(QStringLiteral("id")).AsLargeInt();
    {
        db::Transaction tx(Db());
        // The test for status 1 leaves an order alone that has gone back to pending since the list
        // was loaded; the update then changes no row.
        Db().exec(QStringLiteral("update %1 set %2=0,%3='',%4='' where id=?1 and %2=1")
                      .arg(k.headerTable, k.status, k.checkDate, k.checker),
                  {id});
        tx.commit();
    }
    page_->Search();
}

void OrderDocumentForm::viewOrder() {
    const int view = page_->CurrentView();
    // Works on whichever view is showing, so the query of each view has to deliver gl_djh.
    db::Query& rows = page_->MasterQuery(view);
    if (!rows.Active() || page_->MasterGrid(view)->RowCount() == 0 || rows.RecNo() == 0) return;
    PreviewDocument(Kind(), rows.FieldByName(QStringLiteral("gl_djh")).AsString(), QStringLiteral("2"),
                    nullptr, this);
}
