/*
 * Drives a window that shows one partner at a time, with everything that differs between suppliers
 * and customers read from a PartyDeskSide. FormActivate resets the window and takes a partner from
 * the list, and from then on a partner taken in the box leads to TakeParty, which stores its code
 * in the side's shared `current` and calls searchDocuments. The other methods read the partner
 * back from `current`, so it has to be set before they run. The document list may arrive in parts,
 * so its totals are filled in later by a polling timer, while the lines follow the grid's current
 * row. The remark and contact log are read when their tab is opened and again after a contact is
 * added, changed or deleted.
 */
#include "documents/party_desk_form.h"

#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/text_format.h"
#include "common/ui/data_grid.h"
#include "common/ui/data_grid_model.h"
#include "common/ui/display_formats.h"
#include "common/ui/messages.h"
#include "common/ui/window_registry.h"
#include "documents/party_accounts.h"
#include "platform/db/parted_list.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The minimum width keeps the value columns from collapsing while the labels are still empty.
QLabel* deskValueLabel(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setMinimumWidth(120);
    return l;
}

// "#.##" unless the amount is 0, which keeps "0".
QString deskFigure(double v) {
    // Sums of binary fractions can leave a tiny rest: 0.1 + 0.2 - 0.3 gives about 5.6e-17, which
    // is below 1e-9 and so is shown as "0".
    if (std::abs(v) < 1e-9) return QStringLiteral("0");
    return FormatFloat(QStringLiteral("#.##"), v);
}

}  // namespace

QString PartyDeskSide::caption() const {
    return party.caption + QStringLiteral("管理");
}

// The base class is built before side_, so its arguments come from the parameter; the body then
// works on the copy in side_. That copy still holds plain const char* names, some of which
// (columns, windows) are read long after construction, so the strings they point to must live as
// long as the form.
PartyDeskForm::PartyDeskForm(const PartyDeskSide& side)
    : FormBase(QLatin1String(side.names.window), side.caption()),
      Q_Docs(&Db(), QStringLiteral("Q_Docs")),
      Q_Lines(&Db(), QStringLiteral("Q_Lines")),
      side_(side),
      sumsWait_(new QTimer(this)) {
    resize(1100, 700);
    // The timer repeats every 25 ms once searchDocuments starts it, and goes on until
    // showDocumentsSums or FormClose stops it.
    sumsWait_->setInterval(25);
    connect(sumsWait_, &QTimer::timeout, this, &PartyDeskForm::showDocumentsSums);
    auto* lay = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    const PartyDeskNames& n = side_.names;
    const QString partner = side_.party.caption;
    top->addWidget(new QLabel(QStringLiteral("输入%1名称或编号：").arg(partner), this));
    // The initialisers are positional and must keep the order of PartyBoxNames: panel, grid, ok,
    // exit.
    const PartyBoxNames boxNames{QLatin1String(n.boxPanel), QLatin1String(n.boxGrid), QLatin1String(n.boxOk),
                                 QLatin1String(n.boxExit)};
    // No options are passed, so panelKeys stays off and the form's own KeyF5 and KeyEsc have to
    // serve the open panel.
    tkey = new PartyBox(side_.party, boxNames, QStringLiteral("tkey"), this, this);
    top->addWidget(tkey, 1);
    btnSearch = NewButton(this, QStringLiteral("btnSearch"), QStringLiteral("查询"));
    btnList = NewButton(this, QLatin1String(n.listButton), side_.caption());
    btnAccounts = NewButton(this, QLatin1String(n.accountsButton), partner + QStringLiteral("账务"));
    auto* exit = NewButton(this, QStringLiteral("btnExit"), QStringLiteral("退出"));
    for (QPushButton* b : {btnSearch, btnList, btnAccounts, exit}) top->addWidget(b);
    lay->addLayout(top);

    auto* info = new QGroupBox(partner + QStringLiteral("信息"), this);
    auto* g = new QGridLayout(info);
    lname = deskValueLabel(info, n.name);
    llxr = deskValueLabel(info, n.contact);
    ltele = deskValueLabel(info, n.tele);
    laddress = deskValueLabel(info, n.address);
    ldue = deskValueLabel(info, n.due);
    lpaid = deskValueLabel(info, n.paid);
    lowed = deskValueLabel(info, n.owed);
    const std::pair<QString, QLabel*> cells[] = {{partner + QStringLiteral("名称："), lname},
                                                 {QStringLiteral("联系人："), llxr},
                                                 {QStringLiteral("联系电话："), ltele},
                                                 {partner + QStringLiteral("地址："), laddress},
                                                 {side_.captions.due, ldue},
                                                 {side_.captions.paid, lpaid},
                                                 {side_.captions.owed, lowed}};
    int i = 0;
    // Four caption and value pairs go in each row, a pair taking two grid columns. The sixth cell
    // (i = 5) lands in row 5 / 4 = 1, with its caption in column (5 % 4) * 2 = 2 and its value in
    // column 3.
    for (const auto& [caption, label] : cells) {
        g->addWidget(new QLabel(caption, info), i / 4, (i % 4) * 2);
        g->addWidget(label, i / 4, (i % 4) * 2 + 1);
        ++i;
    }
    for (QLabel* l : {ldue, lpaid, lowed})
        l->setStyleSheet(QStringLiteral("color:#b00000;font-weight:bold;"));
    lay->addWidget(info);

    cxPage = new QTabWidget(this);
    cxPage->setObjectName(QStringLiteral("cxPage"));
    cxTab1 = new QWidget(cxPage);
    cxTab1->setObjectName(QStringLiteral("cxTab1"));
    auto* t1 = new QHBoxLayout(cxTab1);
    auto* split = new QSplitter(cxTab1);
    auto* left = new QGroupBox(side_.captions.docsGroup, split);
    auto* ll = new QVBoxLayout(left);
    docs = new DataGrid(left);
    docs->setObjectName(QLatin1String(n.docsGrid));
    docs->AddColumn(QStringLiteral("djh"), QStringLiteral("单据号"), 120);
    docs->AddColumn(QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 80);
    docs->AddColumn(QStringLiteral("yfje"), QStringLiteral("应付金额"), 85);
    docs->AddColumn(QStringLiteral("sfje"), QStringLiteral("实付金额"), 85);
    docs->AddColumn(QStringLiteral("u_name"), QStringLiteral("经办人"), 60);
    // This field name differs by side and must equal the alias documentsList gives the type label;
    // both are taken from side_.columns.type.
    docs->AddColumn(QLatin1String(side_.columns.type), QStringLiteral("单据类型"), 60);
    docs->SetFooterCount(QStringLiteral("djh"), QStringLiteral("记录数："));
    docs->SetFooterSum(QStringLiteral("yfje"));
    docs->SetFooterSum(QStringLiteral("sfje"));
    docs->SetQuery(&Q_Docs);
    ll->addWidget(docs);
    auto* right = new QGroupBox(QStringLiteral("详细内容"), split);
    auto* rl = new QVBoxLayout(right);
    lines = new DataGrid(right);
    lines->setObjectName(QLatin1String(n.linesGrid));
    lines->AddColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 80);
    lines->AddColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 130);
    lines->AddColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 45);
    lines->AddColumn(QStringLiteral("dj"), QStringLiteral("单价"), 65);
    lines->AddColumn(QStringLiteral("sl"), QStringLiteral("数量"), 60);
    lines->AddColumn(QStringLiteral("je"), QStringLiteral("金额"), 75);
    lines->AddColumn(QStringLiteral("tax"), QStringLiteral("税率"), 45);
    lines->AddColumn(QStringLiteral("taxdj"), QStringLiteral("含税单价"), 65);
    lines->AddColumn(QStringLiteral("taxje"), QStringLiteral("税额"), 65);
    lines->AddColumn(QStringLiteral("zje"), QStringLiteral("总金额"), 80);
    for (const char* f : {"zje", "sl", "taxje", "je"}) lines->SetFooterSum(QLatin1String(f));
    lines->SetQuery(&Q_Lines);
    rl->addWidget(lines);
    split->addWidget(left);
    split->addWidget(right);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    split->setSizes({520, 540});
    t1->addWidget(split);
    cxPage->addTab(cxTab1, side_.captions.docsTab);

    cxTab2 = new QWidget(cxPage);
    cxTab2->setObjectName(QStringLiteral("cxTab2"));
    auto* t2 = new QHBoxLayout(cxTab2);
    auto* noteBox = new QGroupBox(QStringLiteral("备注"), cxTab2);
    auto* nl = new QVBoxLayout(noteBox);
    tnote = new QPlainTextEdit(noteBox);
    tnote->setObjectName(QStringLiteral("tnote"));
    nl->addWidget(tnote);
    btnSaveNote = NewButton(noteBox, QStringLiteral("btnSaveNote"), QStringLiteral("保存"));
    nl->addWidget(btnSaveNote, 0, Qt::AlignRight);
    t2->addWidget(noteBox, 1);
    auto* lxBox = new QGroupBox(QStringLiteral("联系记录"), cxTab2);
    auto* xl = new QVBoxLayout(lxBox);
    contacts = new DataGrid(lxBox);
    contacts->setObjectName(QLatin1String(n.contactsGrid));
    contacts->AddColumn(QStringLiteral("lx_rq"), QStringLiteral("联系日期"), 90);
    contacts->AddColumn(QStringLiteral("lx_note"), QStringLiteral("联系内容"), 300);
    contacts->AddColumn(QStringLiteral("u_name"), QStringLiteral("经办人"), 70);
    contacts->SetFooterCount(QStringLiteral("lx_rq"), QStringLiteral("记录数："));
    // The grid gets the query's address once, here, while openContacts calls contactsQuery() again
    // each time. The function must therefore return the same query at every call, or the grid
    // would not show what was read.
    contacts->SetQuery(&side_.contactsQuery());
    xl->addWidget(contacts);
    auto* lxButtons = new QHBoxLayout;
    lxButtons->addStretch(1);
    btnLxAdd = NewButton(lxBox, QStringLiteral("btnLxAdd"), QStringLiteral("增加"));
    btnLxModi = NewButton(lxBox, QStringLiteral("btnLxModi"), QStringLiteral("修改"));
    btnLxDel = NewButton(lxBox, QStringLiteral("btnLxDel"), QStringLiteral("删除"));
    for (QPushButton* b : {btnLxAdd, btnLxModi, btnLxDel}) lxButtons->addWidget(b);
    xl->addLayout(lxButtons);
    t2->addWidget(lxBox, 2);
    cxPage->addTab(cxTab2, QStringLiteral("备注联系记录"));
    lay->addWidget(cxPage, 1);

    auto* menu = new QMenu(docs);
    QAction* view = menu->addAction(QStringLiteral("查看单据(&Z)"));
    view->setObjectName(QStringLiteral("N_ChaKan"));
    docs->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports the menu position in its viewport's coordinates, so the viewport does
    // the mapping to the screen; mapping from the grid itself would shift the menu by the header
    // and frame.
    connect(docs, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint& pos) { menu->popup(docs->viewport()->mapToGlobal(pos)); });
    connect(view, &QAction::triggered, this, &PartyDeskForm::btnChaKanClick);
    connect(docs, &DataGrid::RowDoubleClicked, this, [this](int) { btnChaKanClick(); });
    // Moving through the documents reloads the lines for the new row; the row argument is ignored
    // because showLines asks the grid itself.
    connect(docs, &DataGrid::CurrentRowChanged, this, [this](int) { showLines(); });
    connect(tkey, &PartyBox::Chosen, this, &PartyDeskForm::TakeParty);
    connect(btnSearch, &QPushButton::clicked, this, [this] { tkey->ShowPanel(tkey->Text()); });
    connect(btnList, &QPushButton::clicked, this, &PartyDeskForm::btnListClick);
    connect(btnAccounts, &QPushButton::clicked, this, &PartyDeskForm::btnAccountsClick);
    connect(exit, &QPushButton::clicked, this, &PartyDeskForm::close);
    connect(btnSaveNote, &QPushButton::clicked, this, &PartyDeskForm::btnSaveNoteClick);
    connect(btnLxAdd, &QPushButton::clicked, this, &PartyDeskForm::btnLxAddClick);
    connect(btnLxModi, &QPushButton::clicked, this, &PartyDeskForm::btnLxModiClick);
    connect(btnLxDel, &QPushButton::clicked, this, &PartyDeskForm::btnLxDelClick);
    // The remark and contacts are read only when the second tab becomes current, so taking a
    // partner costs no query for them.
    connect(cxPage, &QTabWidget::currentChanged, this, [this] {
        if (cxPage->currentWidget() == cxTab2) openContacts();
    });
}

// Brings the window back to a blank first tab, reads the partner list again and applies the
// current rights. The price right and tax setting are asked at every activation, not in the
// constructor, so a change takes effect the next time the window is activated.
void PartyDeskForm::FormActivate() {
    // The signals are held back so that resetting the tab does not run the currentChanged handler.
    cxPage->blockSignals(true);
    cxPage->setCurrentWidget(cxTab1);
    cxPage->blockSignals(false);
    tkey->Clear();
    for (QLabel* l : {lname, llxr, ltele, laddress, ldue, lpaid, lowed}) l->clear();
    tnote->clear();
    side_.party.openList();
    const bool price = side_.priceRight();
    for (const QString& f : side_.priceColumns) lines->SetColumnAllowed(f, price);
    const bool tax = side_.taxColumns();
    for (const char* f : {"taxdj", "je", "taxje", "tax"}) lines->SetColumnVisible(QLatin1String(f), tax);
    for (const char* f : {"yfje", "sfje"}) SetAmountColumnFormat(docs, QLatin1String(f));
    for (const char* f : {"dj", "je", "taxdj", "taxje", "zje"})
        SetAmountColumnFormat(lines, QLatin1String(f));
    SetQtyColumnFormat(lines, QStringLiteral("sl"));
    // The first partner of the list is shown at once.
    DataGrid* list = tkey->grid;
    list->ClearFilter();
    // With no partner listed, nothing is taken and the labels stay blank as cleared above.
    // Otherwise the partner goes through the panel's own TakeCurrent, so the start takes the same
    // path as a choice by the operator, with Chosen leading to TakeParty.
    if (list->RowCount() > 0) {
        list->SetCurrentRow(list->Rows().front());
        tkey->TakeCurrent();
    }
}

// Ends the polling before the queries close. The contacts query belongs to the side and not to
// this form, so it is closed here explicitly.
void PartyDeskForm::FormClose() {
    sumsWait_->stop();
    tkey->HidePanel();
    Q_Docs.Close();
    Q_Lines.Close();
    side_.contactsQuery().Close();
}

void PartyDeskForm::KeyF5() {
    if (tkey->PanelOpen()) tkey->TakeCurrent();
}

// Esc works in two stages: with the panel open it only hides the panel, and the next Esc gets the
// form's ordinary handling.
void PartyDeskForm::KeyEsc() {
    if (tkey->PanelOpen()) return tkey->HidePanel();
    FormBase::KeyEsc();
}

// Makes the box's partner the desk's partner. Returning to the first tab also means that the
// second one, when opened again, fires currentChanged and reads the remark and contacts of the new
// partner.
void PartyDeskForm::TakeParty() {
    cxPage->setCurrentWidget(cxTab1);
    const DocParty& p = side_.party;
    const QString code = tkey->Code();
    *p.current = code;
    // Table and column names can't be bound as parameters, so they are put into the text from the
    // side's descriptor; the code itself is bound as ?1.
    db::Statement st(Db(), QStringLiteral("select %1,%2,%3,%4 from %5 where %6=?1")
                               .arg(p.name, p.contact, p.phone, p.address, p.table, p.code));
    st.bind(1, code);
    const bool found = st.step();
    // An unknown code leaves name_ empty along with the labels. btnAccountsClick later hands this
    // name over, so it must follow the partner shown.
    name_ = found ? db::ValueToText(st.value(0)) : QString();
    lname->setText(name_);
    llxr->setText(found ? db::ValueToText(st.value(1)) : QString());
    ltele->setText(found ? db::ValueToText(st.value(2)) : QString());
    laddress->setText(found ? db::ValueToText(st.value(3)) : QString());
    // Placeholders only: searchDocuments writes all three figures.
    ldue->setText(QStringLiteral("0"));
    lpaid->setText(QStringLiteral("0"));
    lowed->setText(QStringLiteral("0"));
    searchDocuments();
}

// Lists the checked documents of the partner in `current` and fills the three figures. The due and
// paid sums come from the list and may lag behind it, while the balance is read directly from the
// ledger.
void PartyDeskForm::searchDocuments() {
    // Closed first, because a partner without documents never reaches showLines below and the
    // previous partner's lines would stay on screen.
    Q_Lines.Close();
    const QString code = *side_.party.current;
    // The condition starts with " and" because documentsList appends it straight after the status
    // test. For an operator code U01 it reads: and d.ck_asn like '%U01%'. When the rule does not
    // apply it is empty and all warehouses are listed.
    const QString binding = OperatorWarehouseRuleApplies()
                                ? QStringLiteral(" and d.ck_asn like %1")
                                      .arg(SqlQuote(QLatin1Char('%') + CurOperatorSn + QLatin1Char('%')))
                                : QString();
    // A busy customer has a hundred thousand documents: the list reads them in parts.
    const db::UnitedList l = documentsList(code, binding);
    Q_Docs.Close();
    // The statement and its reading in parts must be built from the same code and binding, so that
    // both describe the same rows.
    Q_Docs.SetSql(l.Sql(), documentsReading(code, binding));
    Q_Docs.Open();
    // The focus moves to the list only when there is something in it; otherwise it stays where it
    // was.
    if (!Q_Docs.IsEmpty()) {
        showLines();
        docs->setFocus();
    }
    // The sums of a busy partner's documents are the list's, as its footer has them once read.
    ldue->setText(GridModel::kCountingText);
    // Both labels show the counting text first. showDocumentsSums replaces it at once if the list
    // is already complete, and an empty list gives "0"; if not, the timer is started to try again.
    lpaid->setText(GridModel::kCountingText);
    showDocumentsSums();
    if (Q_Docs.Incomplete()) sumsWait_->start();
    // What is owed is the ledger's balance, with or without documents.
    const QVariant balance = Db().scalar(QStringLiteral("select k_ljje from jxc_ysyfk where k_type=?1 and "
                                                        "k_ghskh=?2 order by k_rq desc,id desc limit 1"),
                                         {QString::fromLatin1(side_.columns.ledgerType), code});
    lowed->setText(balance.isNull() ? QStringLiteral("0.00") : deskFigure(balance.toDouble()));
}

// Describes the list as two sources with the same output columns, one for each entry of
// side_.documents. The column names are built from the entry: number j_sn and prefix j give
// "a.j_sn as djh", "a.j_yfje as yfje" and "a.j_sfje as sfje". Both sources must keep the same
// columns in the same order to be united.
db::UnitedList PartyDeskForm::documentsList(const QString& code, const QString& binding) const {
    const DocParty& p = side_.party;
    db::UnitedList l;
    // The number is both the index into documents (less one) and the dsort value, so the order of
    // the array decides which kind is listed first.
    for (int order : {1, 2}) {
        const PartyDeskDocs& d = side_.documents[order - 1];
        // The where text is filled by one arg call with four values, which replaces all markers in
        // a single pass. Chained calls would scan the inserted binding again and could take a
        // piece of its like pattern, such as %12, for a marker.
        l.sources.push_back(
            {QStringLiteral(" from %1 a,%2 b,jxc_user c,jxc_ckxx d").arg(d.table, p.table),
             QStringLiteral("a.%1=b.%1 and a.u_sn=c.u_sn and a.ck_sn=d.ck_sn and a.%2_status=1%3 and a.%1=%4")
                 .arg(p.code, d.prefix, binding, SqlQuote(code)),
             QStringLiteral("a.id"),
             {QStringLiteral("a.%1 as djh").arg(d.number), QStringLiteral("a.%1_yfje as yfje").arg(d.prefix),
              QStringLiteral("a.%1_sfje as sfje").arg(d.prefix),
              QStringLiteral("'%1' as %2").arg(d.label, QLatin1String(side_.columns.type)), QStringLiteral("c.u_name"),
              QStringLiteral("d.ck_name"), QStringLiteral("a.") + p.code,
              QStringLiteral("%1 as dsort").arg(order), QStringLiteral("a.id")}});
    }
    // The two sources read different tables, so their ids can coincide; dsort keeps the kinds
    // apart and id orders the rows within each.
    l.outer = QStringLiteral(" order by dsort,id");
    // Each source walks the partner's index, which keeps its rows in id order.
    l.portions = true;
    // The figures over the list sum these at once; the rest of a row is read as it shows.
    l.key = {QStringLiteral("yfje"), QStringLiteral("sfje"), QStringLiteral("dsort"), QStringLiteral("id")};
    return l;
}

// Builds the same list for reading in parts. The warehouse condition is left out of the sources
// and goes to KeyFromDocumentsAlone instead, because it names alias d, which is a joined table and
// not the documents' own.
db::DeferredRead PartyDeskForm::documentsReading(const QString& code, const QString& binding) const {
    db::UnitedList l = documentsList(code, {});
    for (db::UnitedList::Source& s : l.sources) KeyFromDocumentsAlone(s, side_.party.table, side_.party.code, binding);
    // No duplicates can arise between the sources, since dsort is 1 in one and 2 in the other, so
    // there is nothing to remove by comparing rows across them.
    l.distinct = false;
    return l.Read();
}

// Adds both columns over the records of the list; an empty list gives two zeros. The caller must
// make sure the list is complete, as rows not yet read would simply be missing from the sums.
std::pair<double, double> PartyDeskForm::documentsSums(const db::Query& list) {
    // Compensated: a hundred thousand amounts add up to what the engine's sum gives.
    struct Sum {
        double total = 0, lost = 0;
        void add(double v) {
            const double t = total + v;
            // Keeps the digits rounding drops from t, working from the larger operand. Adding
            // 1e16, 1 and -1e16: the second step leaves total at 1e16 and puts 1 into lost, the
            // third brings total to 0, and total + lost gives 1 where a plain sum gives 0.
            lost += std::abs(total) >= std::abs(v) ? (total - t) + v : (v - t) + total;
            total = t;
        }
    } due, paid;
    const int yfje = list.FieldIndex(QStringLiteral("yfje")), sfje = list.FieldIndex(QStringLiteral("sfje"));
    for (int r = 0; r < list.RecordCount(); ++r) {
        due.add(list.Cell(r, yfje).toDouble());
        paid.add(list.Cell(r, sfje).toDouble());
    }
    return {due.total + due.lost, paid.total + paid.lost};
}

// Called once by searchDocuments and then at every tick. While the list is incomplete it returns
// and lets the timer run on; a closed list stops the timer, since no sums will come; a complete
// one stops it and fills both labels.
void PartyDeskForm::showDocumentsSums() {
    if (!Q_Docs.Active() || Q_Docs.Incomplete()) {
        if (!Q_Docs.Active()) sumsWait_->stop();
        return;
    }
    sumsWait_->stop();
    const auto [due, paid] = documentsSums(Q_Docs);
    ldue->setText(deskFigure(due));
    lpaid->setText(deskFigure(paid));
}

void PartyDeskForm::showLines() {
    // Without a document there is no number to look up, so the lines are emptied by closing their
    // query.
    if (!Q_Docs.Active() || Q_Docs.IsEmpty()) return Q_Lines.Close();
    // Grid rows count from 0 and record numbers from 1, so row 0 becomes record 1. The move is
    // needed because FieldByName reads the query's current record; with no current row in the grid
    // the query stays where it stands.
    if (const int row = docs->CurrentRow(); row >= 0) Q_Docs.SetRecNo(row + 1);
    OpenQuery(Q_Lines, side_.linesSql(Q_Docs.FieldByName(QStringLiteral("djh")).AsString()));
}

void PartyDeskForm::btnChaKanClick() {
    // The preview needs a selected document on the visible first tab; otherwise the call does
    // nothing.
    if (cxPage->currentWidget() != cxTab1 || docs->CurrentRow() < 0) return;
    side_.preview(docs->CurrentText(QStringLiteral("djh")), this);
}

// Reads the remark and the contact log of the partner in `current`. The contact buttons call it
// after their work, and each call sets tnote to the stored remark again.
void PartyDeskForm::openContacts() {
    const DocParty& p = side_.party;
    const QString code = *p.current;
    tnote->setPlainText(
        db::ValueToText(Db().scalar(QStringLiteral("select %1 from %2 where %3=?1")
                                        .arg(QLatin1String(side_.columns.note), p.table, p.code),
                                    {code})));
    // The code is quoted into the text here because OpenQuery is given a finished statement
    // without parameters. The inner join supplies the name of the user who made each record, and
    // the rows come in id order.
    OpenQuery(side_.contactsQuery(),
              QStringLiteral(
                  "select a.*,b.u_name from %1 a,jxc_user b where a.u_sn=b.u_sn and a.%2=%3 order by a.id")
                  .arg(QLatin1String(side_.columns.contactsTable), p.code, SqlQuote(code)));
}

void PartyDeskForm::btnSaveNoteClick() {
    // The remark belongs to the partner shown, whatever row the panel stands on.
    const DocParty& p = side_.party;
    const QString code = *p.current;
    if (code.isEmpty()) return;
    db::Transaction tx(Db());
    // The remark is stored without leading and trailing blanks. The commit comes after the update,
    // so an exception thrown by exec skips it.
    Db().exec(QStringLiteral("update %1 set %2=?1 where %3=?2")
                  .arg(p.table, QLatin1String(side_.columns.note), p.code),
              {tnote->toPlainText().trimmed(), code});
    tx.commit();
}

void PartyDeskForm::btnLxAddClick() {
    if (side_.party.current->isEmpty()) return;
    // The log is read again whether or not the dialog added anything, as its outcome is not
    // reported here.
    if (FormBase* f = WindowInstance(QLatin1String(side_.windows.contactAdd))) ShowModalForm(f);
    openContacts();
}

void PartyDeskForm::btnLxModiClick() {
    db::Query& q = side_.contactsQuery();
    if (!q.Active() || q.IsEmpty()) return;
    // The dialog is opened without a record id, so the query's current record is all that carries
    // the selection. It must be moved to the grid's row first (row 0 is record 1).
    if (const int row = contacts->CurrentRow(); row >= 0) q.SetRecNo(row + 1);
    if (FormBase* f = WindowInstance(QLatin1String(side_.windows.contactModify))) ShowModalForm(f);
    openContacts();
}

void PartyDeskForm::btnLxDelClick() {
    db::Query& q = side_.contactsQuery();
    if (!q.Active() || q.IsEmpty()) return;
    // The id to delete is taken from the query's current record, so the query has to stand on the
    // selected row before the delete runs.
    if (const int row = contacts->CurrentRow(); row >= 0) q.SetRecNo(row + 1);
    if (!MsgAsk(QStringLiteral("您确定要删除该联系信息吗！"))) return;
    // The transaction begins only after the operator has agreed, so none stays open while the
    // question waits on screen.
    db::Transaction tx(Db());
    Db().exec(QStringLiteral("delete from %1 where id=?1").arg(QLatin1String(side_.columns.contactsTable)),
              {q.FieldByName(QStringLiteral("id")).AsLargeInt()});
    tx.commit();
    openContacts();
}

void PartyDeskForm::btnListClick() {
    if (FormBase* f = WindowInstance(QLatin1String(side_.windows.list))) ShowModalForm(f);
    // The partner box draws on this shared list. If it is closed when the list window returns, it
    // is opened again so the box has partners to offer.
    if (!side_.party.listQuery().Active()) side_.party.openList();
}

void PartyDeskForm::btnAccountsClick() {
    // The accounts window finds the partner's name in FormParam6, set before it opens and cleared
    // after the modal call so that the name does not reach a window opened later. name_ is the
    // name read from the partner's table by TakeParty, not the text now in the box.
    FormParam6 = name_;
    if (FormBase* f = WindowInstance(QLatin1String(side_.windows.accounts))) ShowModalForm(f);
    FormParam6.clear();
    if (!side_.party.listQuery().Active()) side_.party.openList();
}
