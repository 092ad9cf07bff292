/*
 * Adds two tabs to a document entry form: one queries checked documents in three views, the other
 * lists checked source documents that still have open lines. Each tab holds a QueryPage, which
 * builds its SQL from the filters at every search. BuildTiedTabs has to run before the form is
 * activated, because activation, closing and the searches use the pages it creates. From the
 * second tab, the open lines of a source document can be copied under a newly claimed number, and
 * the form then switches to cxTab1 to show them.
 */
#include "documents/tied_document_form.h"

#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/rights_log.h"
#include "common/ui/data_grid.h"
#include "common/ui/messages.h"
#include "documents/doc_print.h"
#include "documents/kind_parts.h"
#include "documents/tied_lines.h"
#include "documents/tied_query.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The checked documents with their partner, warehouse and handler under the filters.
QString tiedDocumentsSql(const DocWindowKind& k, const QueryFilter& f) {
    const DocParty& p = k.party;
    // The joins are inner joins, so a document without a matching partner, warehouse or user row
    // is not listed. The warehouse binding goes on alias c, the warehouse table.
    QString sql = QStringLiteral(
                      "select a.*,b.%1,c.ck_name,d.u_name from %2 a,%3 b,jxc_ckxx c,jxc_user d where "
                      "a.%4=b.%4 and a.ck_sn=c.ck_sn and a.u_sn=d.u_sn and a.%5=1")
                      .arg(p.name, k.headerTable, p.table, p.code, k.status) +
                  f.period(QStringLiteral("a.") + k.header.date) +
                  OperatorWarehouseBinding(QStringLiteral("c"));
    if (f.warehouse != QLatin1String("-1")) sql += QStringLiteral(" and a.ck_sn=") + SqlQuote(f.warehouse);
    // All values go into one arg() call, which fills the markers in a single pass. For the key 12
    // the pattern is '%12%'; with chained arg() calls its "%12" could be taken for another marker.
    if (!f.key.isEmpty())
        sql += QStringLiteral(" and (a.%2 like %1 or b.%3 like %1 or b.%4 like %1 or b.%5 like %1)")
                   .arg(f.likeKey(), k.key, p.name, p.pinyin, p.code);
    return sql + QStringLiteral(" order by a.id desc");
}

// The checked source documents with a line still open.
QString tiedWaitingSql(const DocWindowKind& k, const TiedFormTabs& t, const QueryFilter& f) {
    const DocParty& p = k.party;
    // A line is open while ordered > done + cancelled: with 10 ordered, 6 done and 3 cancelled it
    // is (10 > 9), with 4 cancelled it no longer is (10 > 10). One open line is enough to list the
    // document. The source table may name its partner column differently from the partner table,
    // hence s.party against p.code. The second arg() call fills %10 and %11, which the first nine
    // values leave in place.
    const TiedLineSource& s = k.tied;
    QString sql =
        QStringLiteral(
            "select a.*,b.%1,c.ck_name,d.u_name from %2 a,%3 b,jxc_ckxx c,jxc_user d where a.%4=b.%5 and "
            "a.ck_sn=c.ck_sn and a.u_sn=d.u_sn and a.%6=1 and a.%7 in (select distinct %7 from %8 where "
            "%9>%10+%11)")
            .arg(p.name, s.headerTable, p.table, s.party, p.code, s.status, s.key, s.lineTable, s.ordered)
            .arg(s.done, s.cancelled) +
        f.period(QStringLiteral("a.") + t.sourceDate) + OperatorWarehouseBinding(QStringLiteral("c"));
    if (!f.key.isEmpty())
        sql += QStringLiteral(
                   " and (a.%2 like %1 or a.%3 like %1 or b.%4 like %1 or b.%5 like %1 or b.%6 like %1)")
                   .arg(f.likeKey(), s.key, t.sourceNote, p.name, p.pinyin, p.code);
    return sql + QStringLiteral(" order by a.id desc");
}

// The layout comes back through lay. The page is only made a child of the tab widget here; the
// caller fills it and then adds it as a tab.
QWidget* tiedTabPage(QTabWidget* pages, const QString& name, QVBoxLayout*& lay) {
    auto* tab = new QWidget(pages);
    tab->setObjectName(name);
    lay = new QVBoxLayout(tab);
    lay->setContentsMargins(0, 0, 0, 0);
    return tab;
}

}  // namespace

TiedDocumentForm::TiedDocumentForm(const DocWindowKind& kind) : DocumentForm(kind), tiedKind_(kind) {}

// The tabs are stored first because both builders read tabs_, and the waiting list's statement
// reads it again at each search.
void TiedDocumentForm::BuildTiedTabs(TiedFormTabs tabs) {
    tabs_ = std::move(tabs);
    buildQueryTab();
    buildWaitingTab();
}

void TiedDocumentForm::buildQueryTab() {
    // The lambdas below capture k by reference and run long after this function returns. That
    // works because k refers to tiedKind_ and not to a local.
    const DocWindowKind& k = tiedKind_;
    QVBoxLayout* lay = nullptr;
    cxTab3 = tiedTabPage(cxPage, QStringLiteral("cxTab3"), lay);

    QueryPageOptions o;
    o.keyName = tabs_.queryKeyName;
    o.keyCaption = tabs_.queryKeyCaption;
    o.warehouseName = QStringLiteral("comCk3");
    o.warehouseCaption = QStringLiteral("仓库：");
    o.warehouseBound = &OperatorWarehouseRuleApplies;
    o.searchOnComboChange = true;

    auto view = [this] { ViewCurrentDocument(); };
    // Each view starts as a copy of the one the window supplied; only the parts common to these
    // forms are set here.
    QueryView docs = tabs_.documents;
    docs.caption = QStringLiteral("单据表");
    docs.master.gridName = QStringLiteral("cxGrid1View");
    docs.statement = [&k](const QueryFilter& f) { return tiedDocumentsSql(k, f); };
    docs.detail.gridName = QStringLiteral("cxGrid11View");
    docs.detailStatement = [&k](db::Query& doc) {
        return KindLinesSql(k, doc.FieldByName(k.key).AsString());
    };
    docs.detailLabelName = QStringLiteral("LMsg3");
    docs.detailCaption = [&k](db::Query& doc) {
        return doc.FieldByName(k.key).AsString() + QLatin1Char(' ') +
               doc.FieldByName(QStringLiteral("ck_name")).AsString();
    };
    docs.masterDoubleClicked = view;

    QueryView summary = tabs_.summary;
    summary.caption = QStringLiteral("汇总表");
    summary.master.gridName = QStringLiteral("cxGrid21View");
    summary.detail.gridName = QStringLiteral("cxGrid22View");
    summary.detailCaption = [](db::Query& goods) {
        return goods.FieldByName(QStringLiteral("g_name")).AsString();
    };
    // The upper list of the summary shows goods, so a document can only be opened from the lines
    // below it. currentNumber makes the same distinction.
    summary.detailDoubleClicked = view;

    QueryView detail = tabs_.detail;
    detail.caption = QStringLiteral("明细表");
    detail.master.gridName = QStringLiteral("cxGrid35View");
    detail.masterDoubleClicked = view;

    std::vector<QueryView> views;
    // The loop goes over pointers so that the views themselves are completed and then moved; they
    // must not be used afterwards. Their order gives the page's view indices, which DocumentView
    // and SummaryView have to match.
    for (QueryView* v : {&docs, &summary, &detail}) {
        v->exportCaption = v->print.title;
        v->print.countRows = true;
        views.push_back(std::move(*v));
    }
    query_ = new QueryPage(o, std::move(views), cxTab3);
    query_->setObjectName(QStringLiteral("queryPage3"));
    query_->AddCommand(tabs_.viewName, QStringLiteral("查看单据"), view);
    // Both uncheck buttons are kept because FormActivate enables or disables them by the
    // operator's right.
    uncheck_ = query_->AddCommand(tabs_.uncheckName, QStringLiteral("取消审核"),
                                  [this] { UncheckCurrentDocument(); });
    uncheckAll_ = query_->AddCommand(tabs_.uncheckAllName, QStringLiteral("全部取消"),
                                     [this] { UncheckListedDocuments(); });
    query_->AddCommand(tabs_.exitName3, QStringLiteral("退出"), [this] { close(); });
    lay->addWidget(query_);
    cxPage->addTab(cxTab3, tabs_.queryCaption);
}

void TiedDocumentForm::buildWaitingTab() {
    const DocWindowKind& k = tiedKind_;
    QVBoxLayout* lay = nullptr;
    cxTab4 = tiedTabPage(cxPage, QStringLiteral("cxTab4"), lay);

    QueryPageOptions o;
    // The query tab keeps the default names tdate1 and tdate2, so the date boxes here get object
    // names of their own. No warehouse box is set up either, and tiedWaitingSql therefore tests no
    // chosen warehouse.
    o.fromName = QStringLiteral("tdate41");
    o.toName = QStringLiteral("tdate42");
    o.keyName = QStringLiteral("tKey4");
    o.keyCaption = tabs_.waitingKeyCaption;

    QueryView waiting = tabs_.waiting;
    waiting.master.gridName = QStringLiteral("cxGrid41View");
    waiting.statement = [&k, this](const QueryFilter& f) { return tiedWaitingSql(k, tabs_, f); };
    waiting.detail.gridName = QStringLiteral("cxGrid42View");
    // Shows only the lines still open, by the same comparison as in tiedWaitingSql. The two
    // conditions have to change together, or a listed document could show no lines.
    waiting.detailStatement = [&k](db::Query& doc) {
        const TiedLineSource& s = k.tied;
        return QStringLiteral(
                   "select a.*,b.g_name,b.gg_name,b.color_name from %1 a,jxc_goods b where a.g_sn=b.g_sn "
                   "and a.%2>a.%3+a.%4 and a.%5=%6 order by a.id")
            .arg(s.lineTable, s.ordered, s.done, s.cancelled, s.key,
                 SqlQuote(doc.FieldByName(s.key).AsString()));
    };
    waiting.detailLabelName = QStringLiteral("ghsname4");
    waiting.detailCaption = [&k](db::Query& doc) {
        return doc.FieldByName(k.tied.key).AsString() + QLatin1Char(' ') +
               doc.FieldByName(k.party.name).AsString();
    };
    waiting.exportCaption = waiting.caption;

    std::vector<QueryView> views;
    // This page has a single view, which is why the other methods address its lists with index 0.
    views.push_back(std::move(waiting));
    waiting_ = new QueryPage(o, std::move(views), cxTab4);
    waiting_->setObjectName(QStringLiteral("queryPage4"));
    btn_Zdrk4 = waiting_->AddCommand(QStringLiteral("btn_Zdrk4"), tiedKind_.tied.wholeCaption,
                                     [this] { btn_Zdrk4Click(); });
    btn_Qxck = waiting_->AddCommand(QStringLiteral("btn_Qxck"), tabs_.cancelRestCaption,
                                    [this] { btn_QxckClick(); });
    waiting_->AddCommand(tabs_.exitName4, QStringLiteral("退出"), [this] { close(); });
    lay->addWidget(waiting_);
    cxPage->addTab(cxTab4, tabs_.waitingCaption);

    // Connected last, when both pages exist, since the handler uses query_ and waiting_. Entering
    // either tab searches at once, so its list reflects the current data.
    connect(cxPage, &QTabWidget::currentChanged, this, [this](int) {
        if (cxPage->currentWidget() == cxTab3) {
            // The view is chosen before the search because Search loads only the current view.
            query_->SetCurrentView(DocumentView);
            btnSearch3Click();
        } else if (cxPage->currentWidget() == cxTab4) {
            btnSearch4Click();
        }
    });
}

void TiedDocumentForm::FormActivate() {
    DocumentForm::FormActivate();
    // Reset does not search; the lists are filled when their tab is entered or a search is asked
    // for.
    query_->Reset();
    waiting_->Reset();
    // One right governs both uncheck buttons. It is asked for again at each activation.
    const bool cancel = HasRight(tabs_.cancelRight.module, tabs_.cancelRight.position);
    uncheck_->setEnabled(cancel);
    uncheckAll_->setEnabled(cancel);
    // The source documents' prices only with the right to see them.
    const bool prices = tabs_.priceRight && *tabs_.priceRight;
    DataGrid* list = waiting_->MasterGrid(0);
    for (const QString& c : tabs_.priceColumns) list->SetColumnAllowed(c, prices);
    DataGrid* lines = waiting_->DetailGrid(0);
    for (const QString& c : tabs_.linePriceColumns) lines->SetColumnAllowed(c, prices);
}

void TiedDocumentForm::FormClose() {
    query_->CloseQueries();
    waiting_->CloseQueries();
    DocumentForm::FormClose();
}

// F2 searches the tab shown; on any other tab the base form handles it.
void TiedDocumentForm::KeyF2() {
    if (cxPage->currentWidget() == cxTab3) return btnSearch3Click();
    if (cxPage->currentWidget() == cxTab4) return btnSearch4Click();
    DocumentForm::KeyF2();
}

void TiedDocumentForm::btnSearch3Click() {
    query_->Search();
}

// In the summary view the document number is in the lower list, in the other views in the upper
// one. The result is empty when that list is missing or has no current row, and
// ViewCurrentDocument then does nothing.
QString TiedDocumentForm::currentNumber(int view) const {
    DataGrid* grid = view == SummaryView ? query_->DetailGrid(view) : query_->MasterGrid(view);
    if (!grid || grid->CurrentRow() < 0) return {};
    return grid->CurrentText(tiedKind_.key);
}

void TiedDocumentForm::ViewCurrentDocument() {
    const QString number = currentNumber(query_->CurrentView());
    if (number.isEmpty()) return;
    PreviewDocument(tiedKind_, number, QStringLiteral("2"), nullptr, this);
}

void TiedDocumentForm::UncheckCurrentDocument() {
    TiedUncheckCurrent(tiedKind_, *query_, DocumentView, uncheck_);
}

void TiedDocumentForm::UncheckListedDocuments() {
    TiedUncheckListed(tiedKind_, *query_, DocumentView, uncheckAll_);
}

void TiedDocumentForm::btnSearch4Click() {
    waiting_->Search();
}

void TiedDocumentForm::btn_Zdrk4Click() {
    const TiedLineSource& s = tiedKind_.tied;
    DataGrid* list = waiting_->MasterGrid(0);
    if (list->CurrentRow() < 0) return;
    const QString source = list->CurrentText(s.key);
    // The guard is optional. When it refuses, the form is rejected before a number is claimed or a
    // line copied.
    if (s.wholeGuard && !s.wholeGuard(source, list->CurrentText(s.warehouse))) {
        reject();
        return;
    }
    // The header values are taken from the current row of the waiting list, so they are collected
    // while that row is still the chosen source.
    EntryHeaderValues v;
    v.partyCode = list->CurrentText(s.party);
    v.partyName = list->CurrentText(tiedKind_.party.name);
    v.note = list->CurrentText(tabs_.sourceNote);
    v.warehouseName = list->CurrentText(QStringLiteral("ck_name"));
    v.handlerName = list->CurrentText(QStringLiteral("u_name"));
    {
        // The number is claimed and the lines are copied in one transaction, and commit is reached
        // only if neither throws. The block ends the transaction before the entry's lines are read
        // back.
        db::Transaction tx(Db());
        CopyOpenSourceLines(tiedKind_, source, ClaimEntryNumber());
        tx.commit();
    }
    SetEntryHeader(v);
    // The lines are loaded by the number in jsn, so this must follow the claim and the commit. The
    // totals are updated after the lines are there.
    openGridViewData(jsn->text());
    updateBottomJe();
    // This also fires the currentChanged handler, which does nothing for cxTab1.
    cxPage->setCurrentWidget(cxTab1);
}

void TiedDocumentForm::btn_QxckClick() {
    DataGrid* list = waiting_->MasterGrid(0);
    if (list->CurrentRow() < 0) return;
    if (!MsgAsk(tabs_.cancelRestQuestion)) return;
    // cancelRest is called without a test, unlike the optional wholeGuard, so the window has to
    // supply it. The search afterwards rebuilds the list from the changed lines.
    tabs_.cancelRest(list->CurrentText(tiedKind_.tied.key));
    btnSearch4Click();
}
