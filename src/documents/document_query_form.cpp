/*
 * Builds the SQL conditions of a checked-documents query and carries out the commands its two
 * sides share, with tables, fields, prefixes and captions taken from DocumentQuerySide. The page's
 * filter, the chosen kind and the advanced search's choices meet in conditions(), whose result
 * writes the where and order parts of the statements. Commands find the chosen row through page_
 * and talk to dialogs and cancel functions through globals such as RunMode, SelectedKey and
 * UncheckResult. A stale global would be read as an answer, so the order of clearing, calling and
 * reading matters. page_ must be set before a command runs.
 */
#include "documents/document_query_form.h"

#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/text_format.h"
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/list_report.h"
#include "common/ui/messages.h"
#include "common/ui/window_registry.h"
#include "documents/advanced_search_dialog.h"
#include "platform/report/report.h"

#include <QAction>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace {

// The batch mode ends with the batch, whatever happens in it.
struct DqfClearRunMode {
    // Runs on an early return or an exception too, so the next window that reads RunMode does not
    // find a leftover value.
    ~DqfClearRunMode() { RunMode.clear(); }
};

// Rounds before comparing, so a remainder below the rounding step counts as zero and leaves its
// cell uncoloured in colourDocumentList().
bool dqfIsZero(double amount) {
    return RoundAmount(amount) == 0;
}

}  // namespace

std::vector<QueryColumn> LedgerAmountColumns() {
    using K = QueryColumnKind;
    return {
        {QStringLiteral("gl_je"), QStringLiteral("税前金额"), 80, K::Amount, true},
        {QStringLiteral("gl_tax"), QStringLiteral("税率"), 50},
        {QStringLiteral("gl_taxdj"), QStringLiteral("含税单价"), 70, K::Amount},
        {QStringLiteral("gl_taxje"), QStringLiteral("税额"), 70, K::Amount, true},
        {QStringLiteral("gl_zje"), QStringLiteral("总金额"), 90, K::Amount, true},
    };
}

// Keeps the order of the parts and any duplicates: a field named in two parts gives two columns.
// The elements of an initializer_list are const, so they are copied, not moved.
std::vector<QueryColumn> JoinColumns(std::initializer_list<std::vector<QueryColumn>> parts) {
    std::vector<QueryColumn> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Without a time the day compares as its midnight, so the first day is included from its start.
QString DocQueryConditions::from() const {
    return SqlQuote(f.fromText);
}

QString DocQueryConditions::to() const {
    // The time is joined before quoting so that it lands inside the literal. A toText of
    // 2024-03-31 gives the bound 2024-03-31 23:59:59, and a row stamped 15:20 on that day still
    // matches.
    return SqlQuote(f.toText + QStringLiteral(" 23:59:59"));
}

// The alias must name a table that has ck_asn; summaryStatement() passes e, its jxc_ckxx. An
// unbound operator gets an empty string, so callers append the result without testing. Like the
// other fragments it starts with " and", so the statement needs a where clause before it.
QString DocQueryConditions::binding(const QString& alias) const {
    return bound ? QStringLiteral(" and %1.ck_asn like %2")
                       .arg(alias, SqlQuote(QLatin1Char('%') + CurOperatorSn + QLatin1Char('%')))
                 : QString();
}

// A forward or back flag narrows to that one kind; "" and "qk" take both. Under "qk" the side's
// owedLedger adds its condition, and a side that leaves the function empty gets the rows of both
// kinds unnarrowed.
QString DocQueryConditions::flag(const QString& a) const {
    if (kind == side->forwardFlag || kind == side->backFlag)
        return QStringLiteral(" and %1.gl_flag=%2").arg(a, SqlQuote(kind));
    QString s = QStringLiteral(" and %1.gl_flag in ('%2','%3')").arg(a, side->forwardFlag, side->backFlag);
    if (kind == QLatin1String("qk") && side->owedLedger) s += side->owedLedger(a);
    return s;
}

QString DocQueryConditions::ledgerPeriod(const QString& a) const {
    const QString d = a + (byCheckDate() ? QStringLiteral(".gl_chkrq") : QStringLiteral(".gl_kdrq"));
    // One arg() call with all three values fills the markers in a single pass, so a percent sign
    // inside a value is not taken for a marker. %1 is used twice and gets the same column both
    // times.
    return QStringLiteral(" and %1>=%2 and %1<=%3").arg(d, from(), to());
}

// An empty goods alias means the caller has no goods table in reach, and the class condition is
// left out. summaryStatement() does this and applies the class in its outer select instead.
QString DocQueryConditions::ledgerAdvanced(const QString& a, const QString& goods) const {
    QString s;
    if (!warehouse.isEmpty()) s += QStringLiteral(" and %1.ck_sn=%2").arg(a, SqlQuote(warehouse));
    if (!operatorName.isEmpty()) s += QStringLiteral(" and %1.a_name=%2").arg(a, SqlQuote(operatorName));
    // Class codes match by prefix, so a class of 01 also takes goods filed under 0102.
    if (!goodsClass.isEmpty() && !goods.isEmpty())
        s += QStringLiteral(" and %1.gc_sn like %2").arg(goods, SqlQuote(goodsClass + QLatin1Char('%')));
    return s;
}

// Only the date, number and id turn round with the direction; gl_flag stays ascending, so within a
// date the kinds keep their order. The id settles the order of lines within one document.
QString DocQueryConditions::ledgerOrder(const QString& a) const {
    const QString d = a + (byCheckDate() ? QStringLiteral(".gl_chkrq") : QStringLiteral(".gl_kdrq"));
    return descending() ? QStringLiteral(" order by %1 desc,%2.gl_flag,%2.gl_djh desc,%2.id desc").arg(d, a)
                        : QStringLiteral(" order by %1,%2.gl_flag,%2.gl_djh,%2.id").arg(d, a);
}

// keyColumns is a condition with %1 where the key belongs, and key() brings its own quotes. The
// fragment names columns without an alias, so it belongs to an outer select in which they are
// unambiguous.
QString DocQueryConditions::listTail(const QString& keyColumns) const {
    QString sql;
    // The brackets hold the "or" between key columns together; without them one matching column
    // would bypass the other filters.
    if (!f.key.isEmpty()) sql += QStringLiteral(" and (") + QString(keyColumns).arg(key()) + QLatin1Char(')');
    // Of the kinds, only "qk" adds a condition here; a forward or back flag leaves this tail
    // unchanged.
    if (kind == QLatin1String("qk")) sql += QStringLiteral(" and wfje>0");
    if (!warehouse.isEmpty()) sql += QStringLiteral(" and ck_sn=") + SqlQuote(warehouse);
    if (!operatorName.isEmpty()) sql += QStringLiteral(" and a_name=") + SqlQuote(operatorName);
    const QString date = byCheckDate() ? QStringLiteral("chkrq") : QStringLiteral("rq");
    // The arg() call binds to the bracketed order text alone, before the plus. Run over the joined
    // string it could take part of a key pattern such as %12% for a marker.
    return sql + (descending() ? QStringLiteral(" order by %1 desc,dsort,%2 desc")
                               : QStringLiteral(" order by %1,dsort,%2"))
                     .arg(date, side->numberField);
}

// Totals the ledger by goods code in an inner select, then joins the names, stock and class to the
// totals. The partner and warehouse are inner joins, so a ledger row without a match in either
// table is not counted. The class is a left join, so goods without a class stay in the list while
// no class is chosen.
QString DocQueryConditions::summaryStatement() const {
    const DocumentQuerySide& s = *side;
    QString inner = QStringLiteral(
                        "select c.g_sn,sum(c.gl_sl) as sl,sum(c.gl_zje) as zje,sum(c.gl_je) as je,"
                        "sum(c.gl_taxje) as taxje from jxc_goodslist c,%1 d,jxc_ckxx e where "
                        "c.ghs_sn=d.%2 and c.ck_sn=e.ck_sn")
                        .arg(s.partyTable, s.partyKey) +
                    binding(QStringLiteral("e")) + flag(QStringLiteral("c")) +
                    ledgerPeriod(QStringLiteral("c"));
    // The key is looked for in the document number, the partner's name, short name and code, and
    // the note. One %1 serves all five places.
    if (!f.key.isEmpty())
        inner += QStringLiteral(
                     " and (c.gl_djh like %1 or d.%2 like %1 or d.%3 like %1 or d.%4 like %1 or "
                     "c.gl_note like %1)")
                     .arg(key(), s.partyName, s.partyShort, s.partyKey);
    inner += ledgerAdvanced(QStringLiteral("c"), QString()) + QStringLiteral(" group by c.g_sn");
    // The inner select may hold like patterns with percent signs. They survive because arg() does
    // not scan the text it inserts, and because the class condition is appended after this call.
    QString sql = QStringLiteral(
                      "select a.g_sn,a.g_name,a.dw_name,a.g_kc,a.gg_name,a.color_name,a.g_sccs,a.g_bz,b.sl,"
                      "b.zje,b.je,b.taxje,g.gc_name from (%1) b join jxc_goods a on a.g_sn=b.g_sn left join "
                      "jxc_goodsclass g on g.gc_sn=a.gc_sn where 1=1")
                      .arg(inner);
    // This condition works on the joined class row, so goods without a class drop out once a class
    // is chosen.
    if (!goodsClass.isEmpty())
        sql += QStringLiteral(" and g.gc_sn like ") + SqlQuote(goodsClass + QLatin1Char('%'));
    return sql + QStringLiteral(" order by a.id");
}

// Leaves page_ null. The derived form has to create the page before it calls a method that uses
// it.
DocumentQueryForm::DocumentQueryForm(const QString& name, const QString& caption, DocumentQuerySide side)
    : FormBase(name, caption), side_(std::move(side)) {}

// Takes a snapshot: later changes to the page or the advanced filters do not reach a result
// already handed out.
DocQueryConditions DocumentQueryForm::conditions() const {
    DocQueryConditions c;
    // A pointer into this form, so the conditions must not outlive it.
    c.side = &side_;
    c.f = page_->Filter();
    c.kind = filterKind_;
    c.warehouse = advWarehouse_;
    c.operatorName = advOperator_;
    c.goodsClass = advClass_;
    c.bound = OperatorWarehouseRuleApplies();
    return c;
}

void DocumentQueryForm::setFilterKind(const QString& kind) {
    // Stored before the search, because conditions() passes filterKind_ on to the statements.
    filterKind_ = kind;
    page_->Search();
}

// Resets the members alone. The kind filter stays, and the caller decides when to search.
void DocumentQueryForm::clearAdvanced() {
    advWarehouse_.clear();
    advOperator_.clear();
    advClass_.clear();
}

// The dialog answers through globals: RunMode "1" means confirmed and SelectedKey brings the goods
// class. Both are emptied first, so a value left by another window cannot pass for an answer. The
// tag is set before open(), which lets the opener read it too.
void DocumentQueryForm::runAdvancedSearch(const QString& tag,
                                          const std::function<AdvancedSearchDialog*()>& open) {
    CallerTag = tag;
    SelectedKey.clear();
    RunMode.clear();
    AdvancedSearchDialog* search = open();
    ShowModalForm(search);
    CallerTag.clear();
    if (RunMode == QLatin1String("1")) {
        // Emptied before the search, so nothing that runs during it sees the dialog's "1".
        RunMode.clear();
        // The dialog's fields are read after it has closed, so open() must return a window that
        // outlives its closing. An operator box with nothing chosen gives an empty string, which
        // means no filter.
        takeAdvancedSearch(search->tdate1->date(), search->tdate2->date(), search->partyBox->text(),
                           search->comCk->CurrentCode(),
                           search->comAdmin->currentIndex() < 0 ? QString() : search->comAdmin->currentText(),
                           SelectedKey);
    }
    // Cleared last, since the goods class is passed on from it above.
    SelectedKey.clear();
}

void DocumentQueryForm::takeAdvancedSearch(const QDate& from, const QDate& to, const QString& key,
                                           const QString& warehouseCode, const QString& operatorChoice,
                                           const QString& goodsClass) {
    // The dates and key go into the page's own edits, where the user sees them and Filter() reads
    // them back. The other three choices have no edit here and live in the members.
    page_->FromEdit()->setDate(from);
    page_->ToEdit()->setDate(to);
    page_->KeyEdit()->setText(key.trimmed());
    // The code -1 and the entry 所有操作员 stand for no restriction and are stored as empty strings,
    // the value for which the conditions add nothing.
    advWarehouse_ = warehouseCode == QLatin1String("-1") ? QString() : warehouseCode;
    advOperator_ = operatorChoice == QStringLiteral("所有操作员") ? QString() : operatorChoice;
    advClass_ = goodsClass;
    page_->Search();
}

QPushButton* DocumentQueryForm::addDataFilter(const QString& buttonName, QMenu*& menu,
                                              const char* forwardItem, const QString& forwardCaption,
                                              const char* backItem) {
    QPushButton* button = NewButton(page_, buttonName, QStringLiteral("数据过滤"));
    // setMenu() does not take ownership, so the button is made the parent and deletes the menu
    // with itself.
    menu = new QMenu(button);
    QMenu* m = menu;
    // The kind is captured by value because the action fires long after this function has
    // returned. The values must be those DocQueryConditions::flag() compares with: "", the two
    // flags and "qk".
    auto item = [this, m](const char* name, const QString& caption, const QString& kind) {
        QAction* a = m->addAction(caption);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, [this, kind] { setFilterKind(kind); });
    };
    item("mnuAllDocs", QStringLiteral("所有单据(&W)"), QString());
    item(forwardItem, forwardCaption, side_.forwardFlag);
    item(backItem, QStringLiteral("退货单(&Y)"), side_.backFlag);
    item("mnuQk", QStringLiteral("欠款单据查询(&Z)"), QStringLiteral("qk"));
    button->setMenu(menu);
    page_->AddFilter(button);
    return button;
}

// Returns -1 for another view, a closed query or an empty list. A negative CurrentRow() passes
// straight through, so callers test for below zero.
int DocumentQueryForm::currentDocument() const {
    if (page_->CurrentView() != DocumentList) return -1;
    DataGrid* docs = page_->MasterGrid(DocumentList);
    if (!docs->Query()->Active() || docs->RowCount() == 0) return -1;
    return docs->CurrentRow();
}

// The number column differs by view: the document list uses the side's numberField, the ledger
// rows use gl_djh.
QString DocumentQueryForm::currentNumber() const {
    DataGrid* grid = nullptr;
    QString column = QStringLiteral("gl_djh");
    switch (page_->CurrentView()) {
        case DocumentList:
            grid = page_->MasterGrid(DocumentList);
            column = side_.numberField;
            break;
        case SummaryList:
            // Summary rows are totals per goods and belong to no single document, so the number
            // comes from the detail grid below them.
            grid = page_->DetailGrid(SummaryList);
            break;
        case DetailList:
            grid = page_->MasterGrid(DetailList);
            break;
        default:
            return {};
    }
    if (!grid->Query()->Active() || grid->RowCount() == 0 || grid->CurrentRow() < 0) return {};
    return grid->Text(grid->CurrentRow(), column);
}

// The number's prefix picks the cancel function, for example CJ for the forward one and CT for the
// back one. They return nothing and report through UncheckResult. As it is emptied first, a number
// with neither prefix comes out as false.
bool DocumentQueryForm::cancelDocument(const QString& number) const {
    UncheckResult.clear();
    if (number.startsWith(side_.forwardPrefix))
        side_.cancelForward(number);
    else if (number.startsWith(side_.backPrefix))
        side_.cancelBack(number);
    return UncheckResult == QLatin1String("ok");
}

void DocumentQueryForm::cancelCurrentDocument() {
    if (page_->CurrentView() != DocumentList) {
        MsgInfo(QStringLiteral("取消审核操作只能在“单据表”进行。"));
        return;
    }
    const QString number = currentNumber();
    if (number.isEmpty()) return;
    // A refused cancel leaves the list unread, so the user keeps the row in view.
    if (cancelDocument(number)) page_->Search();
}

void DocumentQueryForm::cancelAllListed() {
    if (page_->CurrentView() != DocumentList) {
        MsgInfo(QStringLiteral("取消审核只能在单据表进行！"));
        return;
    }
    DataGrid* docs = page_->MasterGrid(DocumentList);
    if (!docs->Query()->Active() || docs->RowCount() == 0) return;
    if (!MsgAsk(QStringLiteral(
            "您的操作将取消当前界面中所有已审核的单据，\r\n\r\n（如需取消审核某个单据，请按【否(N)】！），"
            "\r\n\r\n如果在取消审核结束后仍有未取消审核的单据，\r\n\r\n请单独取消审核！")))
        return;
    // The list as it stands now: each cancel changes the database, not this list.
    QStringList listed;
    for (int row : docs->Rows()) listed << docs->Text(row, side_.numberField);
    int cancelled = 0;
    {
        // The inner block ends the batch mode before the search and the closing message, so
        // neither runs under it.
        DqfClearRunMode clear;
        RunMode = QStringLiteral("kcpd");  // no question per document
        for (const QString& number : listed)
            if (cancelDocument(number)) ++cancelled;
    }
    page_->Search();
    // With five documents listed and two refused, the message gives 5 and 3. A refusal does not
    // stop the loop.
    MsgInfo(QStringLiteral(
                "取消审核完成，共 %1 个单据，\r\n\r\n取消审核 %2 个单据，\r\n\r\n如果有未取消审核的单据，"
                "\r\n\r\n请单独取消审核！")
                .arg(listed.size())
                .arg(cancelled));
}

bool DocumentQueryForm::mayReturnWhole(const QString& number) const {
    if (!number.startsWith(side_.forwardPrefix)) {
        MsgInfo(QStringLiteral("单据") + number + QStringLiteral("不能退货，只有“") + side_.forwardPrefix +
                QStringLiteral("”开头的单据才能退货！"));
        return false;
    }
    // Table and field names cannot be bound as parameters, so they are put into the text from the
    // side; the number is bound as ?1.
    if (Db().scalar(QStringLiteral("select count(*) from %1 where %2=?1 and %3=1")
                        .arg(side_.forwardTable, side_.forwardKey, side_.wholeReturnField),
                    {number})
            .toLongLong() > 0) {
        MsgInfo(QStringLiteral("该单据已经进行过整单退货，不能重复退货！"));
        return false;
    }
    return true;
}

void DocumentQueryForm::previewList() {
    // Without the cost right nothing is printed, nor without the sale price right where the side
    // asks for it. There is no message in either case.
    if (!RightShowCost || (side_.printNeedsSalePrice && !RightShowSalePrice)) return;
    const int view = page_->CurrentView();
    // Relies on DetailList being the highest of the base views; a side's further views are not
    // printed here.
    if (view > DetailList) return;
    DataGrid* grid = page_->MasterGrid(view);
    if (!grid->Query()->Active() || grid->RowCount() == 0) return;
    const QueryFilter f = page_->Filter();
    if (view == DetailList) {
        report::Report r;
        r.Load(report::TemplatePath(side_.detailTemplate));
        r.SetVariable(QStringLiteral("date1"), SqlQuote(f.fromText));
        r.SetVariable(QStringLiteral("date2"), SqlQuote(f.toText));
        // The report gets the page's own query, so it prints the rows already loaded and runs no
        // statement of its own here.
        r.AddDataSet(side_.detailDataSet, &page_->MasterQuery(DetailList));
        r.Preview(this, side_.detailTitle);
        return;
    }
    ListReport list;
    list.from = f.from;
    list.to = f.to;
    list.printTime = true;
    if (view == DocumentList) {
        list.title = side_.documentTitle;
        // Partner and number come from the side; the other field names must exist in both sides'
        // document lists.
        list.columns = {{QStringLiteral("日期"), QStringLiteral("rq"), 20},
                        {side_.partyCaption, side_.partyName, 36},
                        {QStringLiteral("单据号"), side_.numberField, 28},
                        {QStringLiteral("内容摘要"), QStringLiteral("gtype"), 16},
                        {QStringLiteral("应付金额"), QStringLiteral("yfje"), 22, AmountDecimals},
                        {QStringLiteral("实付金额"), QStringLiteral("sfje"), 22, AmountDecimals},
                        {QStringLiteral("经办人"), QStringLiteral("u_name"), 14},
                        {QStringLiteral("操作员"), QStringLiteral("a_name"), 14},
                        {QStringLiteral("备注"), QStringLiteral("dnote"), 18}};
    } else {
        list.title = side_.summaryTitle;
        list.countRows = true;
        list.columns = {{QStringLiteral("商品编号"), QStringLiteral("g_sn"), 24},
                        {QStringLiteral("商品名称"), QStringLiteral("g_name"), 40},
                        {QStringLiteral("单位"), QStringLiteral("dw_name"), 12},
                        {QStringLiteral("数量"), QStringLiteral("sl"), 20, QtyDecimals},
                        {QStringLiteral("总金额"), QStringLiteral("zje"), 24, AmountDecimals},
                        {QStringLiteral("库存数量"), QStringLiteral("g_kc"), 20},
                        {QStringLiteral("规格型号"), QStringLiteral("gg_name"), 26},
                        {QStringLiteral("颜色"), QStringLiteral("color_name"), 24}};
    }
    PreviewGridList(grid, list, this);
}

// Connects nothing; the caller wires the returned action, which the menu owns.
QAction* DocumentQueryForm::addMenuItem(QMenu* menu, const char* name, const QString& caption) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(QLatin1String(name));
    return a;
}

void DocumentQueryForm::popupOn(DataGrid* grid, QMenu* menu, bool withRowsOnly) {
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The row count is tested at the click, not when the menu is attached. The position is mapped
    // through the viewport because a scroll area reports it in viewport coordinates. The
    // connection ends with the form, so grid and menu must live as long as it does.
    connect(grid, &QWidget::customContextMenuRequested, this, [grid, menu, withRowsOnly](const QPoint& pos) {
        if (!withRowsOnly || grid->RowCount() > 0) menu->exec(grid->viewport()->mapToGlobal(pos));
    });
}

// SelectedKey carries the number in and FormParam8 carries the result out. FormParam8 is emptied
// first, so text found in it afterwards came from this payment.
void DocumentQueryForm::payDocument(const QString& number, const QString& window) {
    SelectedKey = number;
    FormParam8.clear();
    ShowModalForm(WindowInstance(window));
    SelectedKey.clear();
    if (!FormParam8.isEmpty()) page_->Search();
}

void DocumentQueryForm::showContract() {
    const int row = currentDocument();
    if (row < 0) return;
    const QString contract = page_->MasterGrid(DocumentList)->Text(row, QStringLiteral("ht_sn"));
    FormBase* viewer = WindowInstance(kContractWindowName);
    if (contract.isEmpty() || !viewer) return;
    RunMode = contract;
    // Keeps the contract number in RunMode while the viewer is open and clears it on the way out.
    DqfClearRunMode clear;
    ShowModalForm(viewer);
}

void DocumentQueryForm::colourDocumentList() {
    DataGrid* list = page_->MasterGrid(DocumentList);
    const QString forwardType = side_.forwardType;
    const QString wholeReturn = side_.wholeReturnField;
    // The painter runs long after this call, so it holds its own copies of the two side strings.
    // An invalid QColor means the cell gets no colour of its own.
    list->SetCellColor([list, forwardType, wholeReturn](int row, const QString& field) -> QColor {
        if (field == QLatin1String("gtype"))
            return list->Text(row, QStringLiteral("gtype")) == forwardType &&
                           list->Text(row, wholeReturn) == QLatin1String("1")
                       ? QColor(Qt::red)
                       : QColor();
        // Compared after rounding, so an amount that rounds to zero stays plain.
        if (field == QLatin1String("hkje"))
            return dqfIsZero(list->Cell(row, field).toDouble()) ? QColor() : QColor(Qt::blue);
        if (field == QLatin1String("wfje"))
            return dqfIsZero(list->Cell(row, field).toDouble()) ? QColor() : QColor(Qt::red);
        return QColor();
    });
}
