#include "documents/order_import_form.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/ui/data_grid.h"
#include "documents/doc_host.h"
#include "documents/doc_window_kind.h"
#include "documents/order_form.h"

#include <QCheckBox>
#include <QPushButton>
#include <QVBoxLayout>

OrderImportForm::OrderImportForm(OrderImportSetup setup)
    : FormBase(setup.className, setup.caption), setup_(std::move(setup)) {
    std::vector<QueryView> views;
    views.push_back(setup_.view);
    views.back().statement = [this](const QueryFilter&) { return statement(); };
    views.back().masterDoubleClicked = [this] { importOrder(); };
    page_ = new QueryPage(setup_.options, std::move(views), this);
    chkImported_ = new QCheckBox(QStringLiteral("显示已导入单据"));
    chkImported_->setObjectName(QStringLiteral("chkImported"));
    page_->AddFilter(chkImported_);
    page_->AddCommand(setup_.okName, QStringLiteral("确定"), [this] { importOrder(); });
    page_->AddCommand(setup_.exitName, setup_.exitCaption, [this] { close(); });
    BindKey(Qt::Key_F2, page_->SearchButton());
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(page_);
    resize(setup_.size);
}

void OrderImportForm::FormActivate() {
    page_->Reset();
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
    return setup_.selectFrom +
           OrderQueryConditions(f, QStringLiteral("a"), setup_.dateColumn, setup_.keyColumns) +
           (chkImported_->isChecked() ? QString() : setup_.openCondition) + setup_.orderBy;
}

void OrderImportForm::importOrder() {
    db::Query& order = page_->MasterQuery(0);
    if (!order.Active() || page_->MasterGrid(0)->RowCount() == 0 || order.RecNo() == 0) return;
    DocHost* host = ActiveDocHost();
    if (!host) return;
    const DocWindowKind& kind = host->Kind();
    const DocWindowKind& from = *setup_.orderKind;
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
    const QString received = kind.linesReceivedAtOnce() ? setup_.orderQty : QStringLiteral("0");
    QString number;
    {
        db::Transaction tx(Db());
        number = host->ClaimEntryNumber();
        Db().exec(QStringLiteral("delete from %1 where %2=?1 and a_name=?2").arg(kind.lineTable, kind.key),
                  {number, CurOperatorName});
        Db().exec(setup_.linesInsert(kind, received), {number, CurOperatorName, orderNumber});
        tx.commit();
    }
    ImportedOrderDjh = orderNumber;
    if (kind.party.current) *kind.party.current = header.partyCode;
    host->SetEntryHeader(header);
    host->OpenEntryLines(number);
    page_->CloseQueries();
    close();
}
