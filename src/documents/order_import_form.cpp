/*
 * Lists the orders of one kind and copies the chosen one into the document window that is open.
 * The query page takes its SQL from statement(), which joins the setup's select with the filter
 * conditions and the check box. importOrder reads the header from the current row, replaces the
 * operator's lines under the entry number in one transaction, and only then hands header and lines
 * to the host. Two kinds are at work: orderKind_ names the fields that are read, the host's kind
 * the table that is written.
 */
#include "documents/order_import_form.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/ui/data_grid.h"
#include "documents/doc_host.h"
#include "documents/doc_window_kind.h"
#include "documents/kind_parts.h"
#include "documents/order_form.h"

#include <QCheckBox>
#include <QPushButton>
#include <QVBoxLayout>

OrderImportForm::OrderImportForm(const QString& className, const DocWindowKind& orderKind,
                                 OrderImportSetup setup)
    : FormBase(className, QStringLiteral("导入") + orderKind.caption),
      orderKind_(orderKind),
      setup_(std::move(setup)) {
    // Must be set before the page is built from these options.
    setup_.options.keyCaption = orderKind_.party.caption + QStringLiteral("/单据号：");
    std::vector<QueryView> views;
    views.push_back(orderView());
    // The filter passed in is ignored; statement() asks the page for it, as it also needs the
    // check box, which is not part of the filter.
    views.back().statement = [this](const QueryFilter&) { return statement(); };
    views.back().masterDoubleClicked = [this] { importOrder(); };
    page_ = new QueryPage(setup_.options, std::move(views), this);
    chkImported_ = new QCheckBox(QStringLiteral("显示已导入单据"));
    chkImported_->setObjectName(QStringLiteral("chkImported"));
    page_->AddFilter(chkImported_);
    page_->AddCommand(setup_.buttons[0], QStringLiteral("确定"), [this] { importOrder(); });
    // The setup's buttons hold the name of the confirm button, then the name and the caption of
    // the closing one.
    page_->AddCommand(setup_.buttons[1], setup_.buttons[2], [this] { close(); });
    BindKey(Qt::Key_F2, page_->SearchButton());
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(page_);
    resize(setup_.size);
}

QueryView OrderImportForm::orderView() const {
    using K = QueryColumnKind;
    // k refers to the member and not to a local copy, so the callbacks below can capture it by
    // reference and use it after this method has returned.
    const DocWindowKind& k = orderKind_;
    const DocLineMap& l = k.line;
    const OrderImportLines& lines = setup_.lines;
    QueryView v;
    v.name = QStringLiteral("rbOrders");
    v.caption = k.caption;
    v.master = setup_.orders;
    v.detail.gridName = lines.gridName;
    v.detail.queryName = lines.queryName;
    v.detail.countField = QStringLiteral("g_sn");
    v.detail.columns = {
        {QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90},
        {QStringLiteral("g_name"), QStringLiteral("商品名称"), 140},
        {QStringLiteral("dw_name"), QStringLiteral("单位"), 50},
        {QStringLiteral("gg_name"), lines.modelCaption, 80},
        {QStringLiteral("color_name"), lines.colourCaption, lines.colourWidth},
        {l.qty, QStringLiteral("数量"), 70, K::Qty, true},
        {l.price, QStringLiteral("单价"), 70, K::Amount},
        {l.discount, QStringLiteral("折扣"), 50},
        {l.amount, QStringLiteral("金额"), 80, K::Amount, true},
        {l.taxRate, QStringLiteral("税率"), 50},
        {l.taxPrice, QStringLiteral("含税单价"), 70, K::Amount},
        {l.taxAmount, QStringLiteral("税额"), 70, K::Amount, true},
        {l.total, QStringLiteral("总金额"), 80, K::Amount, true},
    };
    // Optional because not all order lists show a remark; the fixed columns above take their field
    // names from the kind's line map.
    if (lines.remark) v.detail.columns.push_back({l.remark, QStringLiteral("备注"), 100});
    v.detailStatement = [&k](db::Query& order) {
        return KindLinesSql(k, order.FieldByName(k.key).AsString());
    };
    v.detailLabelName = QStringLiteral("LMsg");
    // The caption field is captured by value. An order A1 whose field holds X is titled "A1 X".
    v.detailCaption = [&k, field = lines.captionField](db::Query& order) {
        return order.FieldByName(k.key).AsString() + QLatin1Char(' ') + order.FieldByName(field).AsString();
    };
    v.exportCaption = k.caption;
    return v;
}

void OrderImportForm::FormActivate() {
    page_->Reset();
    // Cleared before the search, since statement() reads the box: each activation starts with the
    // open orders alone.
    chkImported_->setChecked(false);
    page_->Search();
}

void OrderImportForm::FormClose() {
    page_->CloseQueries();
}

void OrderImportForm::searchOrders() {
    page_->Search();
}

QString OrderImportForm::statement() const {
    const QueryFilter f = page_->Filter();
    const DocWindowKind& k = orderKind_;
    const DocParty& p = k.party;
    // The aliases are fixed here, a for the order header and b for the party, so the setup's
    // select must use the same ones and end inside a where clause.
    const QString keyColumns = QStringLiteral("a.%1,b.%2,b.%3,b.%4").arg(k.key, p.name, p.pinyin, p.code);
    // Imported orders carry the closed mark.
    const QString open = QStringLiteral(" and a.%1=0 ").arg(k.header.closed);
    return setup_.selectFrom + OrderQueryConditions(f, QStringLiteral("a"), k.header.date, keyColumns) +
           (chkImported_->isChecked() ? QString() : open) + setup_.orderBy;
}

void OrderImportForm::importOrder() {
    db::Query& order = page_->MasterQuery(0);
    // The confirm button can be pressed with no row chosen; nothing is imported then and the
    // window stays open.
    if (!order.Active() || page_->MasterGrid(0)->RowCount() == 0 || order.RecNo() == 0) return;
    DocHost* host = ActiveDocHost();
    if (!host) return;
    const DocWindowKind& kind = host->Kind();
    const DocWindowKind& from = orderKind_;
    // Reads from the current row of the order query, so all uses must come before CloseQueries
    // below.
    auto text = [&order](const QString& field) { return order.FieldByName(field).AsString(); };
    const QString orderNumber = text(QStringLiteral("gl_djh"));

    EntryHeaderValues header;
    header.partyCode = text(from.party.code);
    header.partyName = text(from.party.name);
    header.due = order.FieldByName(from.header.due).AsFloat();
    header.paid = order.FieldByName(from.header.paid).AsFloat();
    header.note = text(from.header.note);
    header.settleMode = order.FieldByName(from.header.settleMode).AsInteger();
    if (setup_.orderIsExternal) header.external = orderNumber;
    header.warehouseName = text(QStringLiteral("ck_name"));
    header.handlerName = text(QStringLiteral("u_name"));
    header.accountName = text(from.header.account);

    // The order's lines replace the operator's own entry lines under the number; lines other
    // operators entered under it stay theirs.
    const QString received = kind.linesReceivedAtOnce() ? from.line.qty : QStringLiteral("0");
    QString number;
    {
        // The delete and the insert belong to one commit, so the operator's old lines are not
        // given up unless the order's lines have been written.
        db::Transaction tx(Db());
        number = host->ClaimEntryNumber();
        Db().exec(QStringLiteral("delete from %1 where %2=?1 and a_name=?2").arg(kind.lineTable, kind.key),
                  {number, CurOperatorName});
        // The statement built by the setup must expect the entry number as ?1, the operator as ?2
        // and the order number as ?3.
        Db().exec(setup_.linesInsert(kind, received), {number, CurOperatorName, orderNumber});
        tx.commit();
    }
    // Set after the commit, so an import that fails on the way does not leave its order number
    // behind as the imported one.
    ImportedOrderDjh = orderNumber;
    // A kind may come without a place for the current party, so the pointer is tested first.
    if (kind.party.current) *kind.party.current = header.partyCode;
    host->SetEntryHeader(header);
    host->OpenEntryLines(number);
    page_->CloseQueries();
    close();
}
