/*
 * Keeps a register of fixed-asset movements: lists them for a period and adds, changes, deletes
 * and prints them. The list form builds its select from the page's filter and the type box. The
 * dialog saves through the list's own query, appending a row or editing the current one, so it
 * needs the list form to exist. DialogMode tells the dialog which of the two is wanted: the list
 * sets it before the modal call and clears it afterwards, and the dialog copies it on activation.
 * One field table drives how the dialog's text fields are built, filled and saved.
 */
#include "finance/fixed_assets_form.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/text_format.h"
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/dialog_buttons.h"
#include "common/ui/display_formats.h"
#include "common/ui/grid_layout.h"
#include "common/ui/messages.h"
#include "common/ui/number_edit.h"
#include "finance/finance_ui.h"
#include "platform/report/report.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <tuple>
#include <vector>

// Both start as null; the dialog tests F_Gdzc before it reaches the list's query through it.
TF_Gdzc* F_Gdzc = nullptr;
TF_Gdzc_Zj* F_Gdzc_Zj = nullptr;

namespace {

// The text fields of the dialog: name, caption, typed length, column.
struct AssetField {
    // The object name given to the line edit; edit() finds the widget by it, so the literals used
    // there must match.
    const char* name;
    const char* caption;
    int length;
    // The column of jxc_gdzc that FormActivate reads and btnOKClick writes for this field.
    const char* column;
};

// The order of the entries is the order of the rows in the dialog. The constructor puts the date
// after the second entry, so an entry inserted at the top also shifts the date's neighbours.
const std::vector<AssetField>& assetFields() {
    // The register keeps the number in 16 characters: the field takes no more.
    static const std::vector<AssetField> f{{"tbh", "资产编号：", 16, "zc_bh"},   {"tmc", "资产名称：", 32, "zc_mc"},
                                           {"tlx", "资产类别：", 32, "zc_lx"},   {"tdw", "单位：", 32, "zc_dw"},
                                           {"tggxh", "规格型号：", 32, "zc_ggxh"}, {"tbm", "使用部门：", 32, "zc_bm"},
                                           {"tzjys", "折旧月数：", 4, "zc_zjys"}, {"tghs", "供应商：", 32, "zc_ghs"},
                                           {"tnbfl", "内部分类：", 32, "zc_nbfl"}, {"tnote", "附加说明：", 100, "zc_note"}};
    return f;
}

QueryGrid assetGrid() {
    QueryGrid g;
    g.gridName = QStringLiteral("cxGrid1");
    g.queryName = QStringLiteral("Q_Gdzc");
    g.countField = QStringLiteral("zc_bh");
    g.columns = {{"zc_bh", "资产编号", 90},  {"zc_mc", "资产名称", 110},
                 {"zc_rq", "发生日期", 90},  {"zc_lx", "资产类别", 80},
                 {"zc_dw", "单位", 50},      {"zc_ggxh", "规格型号", 80},
                 {"zc_je", "金额", 100, QueryColumnKind::Amount, true},
                 {"zc_bm", "使用部门", 80},  {"zc_zjys", "折旧月数", 70},
                 {"zc_nbfl", "内部分类", 80}, {"zc_ghs", "供应商", 100},
                 {"u_name", "经办人", 70},   {"zc_note", "附加说明", 160}};
    return g;
}

}  // namespace

TF_Gdzc::TF_Gdzc() : FormBase(QStringLiteral("TF_Gdzc"), QStringLiteral("固定资产台帐")) {
    auto* lay = new QVBoxLayout(this);
    QueryPageOptions o;
    o.fromName = QStringLiteral("tdate11");
    o.toName = QStringLiteral("tdate12");
    o.periodCaption = QStringLiteral("发生日期：");
    o.keyName = QStringLiteral("tkey");
    QueryView v;
    v.master = assetGrid();
    // The statement reads comZC_, which is created further down, so it must not be asked for
    // before that box exists.
    v.statement = [this](const QueryFilter& f) { return statement(f); };
    v.customPrint = [this] { btn_PrinClick(); };
    v.masterDoubleClicked = [this] { btn_ModiClick(); };
    std::vector<QueryView> views;
    views.push_back(std::move(v));
    page_ = new QueryPage(o, std::move(views), this);
    page_->SearchButton()->setObjectName(QStringLiteral("btnSearch1"));
    page_->ExportButton()->setObjectName(QStringLiteral("btn_Export"));
    page_->PrintButton()->setObjectName(QStringLiteral("btn_Prin"));
    page_->KeyEdit()->setPlaceholderText(QStringLiteral("资产编号/名称/类别/规格/附加说明"));
    page_->findChild<QWidget*>(QStringLiteral("btnPeriod"))->setObjectName(QStringLiteral("btnMenu1"));
    comZC_ = new QComboBox(this);
    comZC_->setObjectName(QStringLiteral("comZC"));
    // The positions matter, not the captions: statement() and showKind() work with index 0 for
    // all, 1 for increases and 2 for decreases.
    comZC_->addItems({QStringLiteral("全部"), QStringLiteral("增加"), QStringLiteral("减少")});
    page_->AddFilter(new QLabel(QStringLiteral("资产类型："), this));
    page_->AddFilter(comZC_);
    page_->AddCommand(QStringLiteral("btn_Add"), QStringLiteral("增加"), [this] { btn_AddClick(); });
    page_->AddCommand(QStringLiteral("btn_Modi"), QStringLiteral("修改"), [this] { btn_ModiClick(); });
    page_->AddCommand(QStringLiteral("btn_Dele"), QStringLiteral("删除"), [this] { btn_DeleClick(); });
    page_->AddCommand(QStringLiteral("btn_Exit"), QStringLiteral("退出"), [this] { close(); });
    lay->addWidget(page_);

    popup_ = new QMenu(this);
    // The number is the index in comZC_, given explicitly because the menu order (1, 0, 2) differs
    // from the order in the box.
    const std::vector<std::tuple<const char*, const char*, int>> kinds{
        {"btnRZj", "显示增加资产(&X)", 1}, {"btnRAll", "显示所有(&Z)", 0}, {"btnRJs", "显示减少资产(&Y)", 2}};
    for (const auto& [name, caption, kind] : kinds) {
        QAction* a = popup_->addAction(QString::fromUtf8(caption));
        a->setObjectName(QLatin1String(name));
        // The capture copies kind under its own name, since a structured binding cannot be
        // captured directly before C++20.
        connect(a, &QAction::triggered, this, [this, kind = kind] { showKind(kind); });
    }
    // FormActivate loads the layout under the same key "gdzc"; change both together.
    QAction* layout = AddGridLayoutAction(popup_, QStringLiteral("gdzc"), page_->MasterGrid(0));
    layout->setObjectName(QStringLiteral("btnRDybj"));
    DataGrid* grid = page_->MasterGrid(0);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this,
            [this, grid](const QPoint& pos) { popup_->popup(grid->mapToGlobal(pos)); });
    resize(1000, 560);
}

// Both ends of the period are included. The dialog stores zc_rq as yyyy-MM-dd, a form in which
// text order is also date order. Each added condition starts with a space, so the parts can be
// joined in any combination.
QString TF_Gdzc::statement(const QueryFilter& f) const {
    QString sql = QStringLiteral("select * from jxc_gdzc where zc_rq>=%1 and zc_rq<=%2 ")
                      .arg(SqlQuote(f.fromText), SqlQuote(f.toText));
    if (comZC_->currentIndex() == 1) sql += QStringLiteral(" and zc_je>0 ");
    if (comZC_->currentIndex() == 2) sql += QStringLiteral(" and zc_je<0 ");
    // The parentheses keep the or-chain together: and binds tighter than or, so without them a
    // match on the name would ignore the period and the type. A single arg() call fills every %1.
    if (!f.key.isEmpty())
        sql += QStringLiteral(" and (zc_bh like %1 or zc_mc like %1 or zc_lx like %1 or zc_ggxh like %1 or zc_note "
                              "like %1)")
                   .arg(f.likeKey());
    return sql + QStringLiteral(" order by id");
}

// The type box goes back to all before the search, because statement() reads it while the search
// runs.
void TF_Gdzc::FormActivate() {
    page_->Reset();
    comZC_->setCurrentIndex(0);
    LoadGridLayout(QStringLiteral("gdzc"), page_->MasterGrid(0));
    btnSearch1Click();
}

void TF_Gdzc::FormClose() {
    page_->CloseQueries();
}

void TF_Gdzc::btnSearch1Click() {
    page_->Search();
}

// Expects 0 to 2, and sets the box first so that the search and the visible filter agree.
void TF_Gdzc::showKind(int kind) {
    comZC_->setCurrentIndex(kind);
    btnSearch1Click();
}

// The mode must be set before the dialog is shown, as its FormActivate reads it then.
void TF_Gdzc::btn_AddClick() {
    DialogMode = QStringLiteral("add");
    ShowModalForm(Form(F_Gdzc_Zj));
    DialogMode.clear();
}

void TF_Gdzc::btn_ModiClick() {
    // A double click on the grid also ends here, so a closed or empty list has to be ignored.
    if (!Q_Gdzc().Active() || Q_Gdzc().IsEmpty()) return;
    DialogMode = QStringLiteral("modi");
    ShowModalForm(Form(F_Gdzc_Zj));
    DialogMode.clear();
}

void TF_Gdzc::btn_DeleClick() {
    db::Query& q = Q_Gdzc();
    if (!q.Active() || q.IsEmpty()) return;
    // The question comes before the transaction is opened, so none stays open while the user
    // decides.
    if (!MsgAsk(QStringLiteral("您确定要删除当前固定资产信息吗！"))) return;
    db::Transaction tx(Db());
    q.Delete();
    tx.commit();
}

void TF_Gdzc::btn_PrinClick() {
    const QueryFilter f = page_->Filter();
    report::Report r;
    r.Load(report::TemplatePath(QStringLiteral("gdzc.fr3")));
    r.SetVariable(QStringLiteral("date1"), SqlQuote(f.fromText));
    r.SetVariable(QStringLiteral("date2"), SqlQuote(f.toText));
    // The report gets the list's query as it stands; no new search is made first.
    r.AddDataSet(QStringLiteral("gdzc"), &Q_Gdzc());
    r.Preview(this, QStringLiteral("固定资产台帐"));
}

TF_Gdzc_Zj::TF_Gdzc_Zj() : FormBase(QStringLiteral("TF_Gdzc_Zj"), QStringLiteral("资产信息")) {
    SetEnterMovesFocus(true);
    auto* lay = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    int row = 0;
    for (const AssetField& f : assetFields()) {
        QLineEdit* e = FinanceEdit(this, QLatin1String(f.name), f.length);
        SetNameFieldFilter(e);
        AddFinanceRow(grid, row++, QString::fromUtf8(f.caption), e);
        // True just once: the number takes row 0 and the name row 1, which leaves row at 2. The
        // date then takes row 2 and raises it to 3, where the next text field goes.
        if (row == 2) {
            dateCg_ = FinanceDateEdit(this, QStringLiteral("dateCg"));
            AddFinanceRow(grid, row++, QStringLiteral("发生日期："), dateCg_);
        }
    }
    // Works only after the loop above has created the field.
    tbh_ = edit(QStringLiteral("tbh"));
    tbh_->installEventFilter(this);
    tje_ = FinanceAmountEdit(this, QStringLiteral("tje"));
    AddFinanceRow(grid, row++, QStringLiteral("金额："), tje_);
    auto* sign = new QLabel(QStringLiteral("正数代表资产增加　　负数代表资产减少"), this);
    sign->setObjectName(QStringLiteral("lblSign"));
    grid->addWidget(sign, row++, 1);
    comUser_ = new CodedCombo(this);
    comUser_->setObjectName(QStringLiteral("comUser"));
    AddFinanceRow(grid, row++, QStringLiteral("经办人："), comUser_);
    grid->setColumnMinimumWidth(1, 240);
    lay->addLayout(grid);
    auto [ok, exit] = AddDialogButtons(this, lay, QStringLiteral("btnOK"), QStringLiteral("增加(F5)"));
    (void)exit;
    connect(ok, &QPushButton::clicked, this, &TF_Gdzc_Zj::btnOKClick);
}

// Gives null for an unknown name, and the callers use the result directly, so pass only names from
// assetFields().
QLineEdit* TF_Gdzc_Zj::edit(const QString& name) const {
    return findChild<QLineEdit*>(name);
}

// Runs the lookup when the number field loses the focus, then still hands the event to the base
// class, so the field's normal handling goes on.
bool TF_Gdzc_Zj::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tbh_ && event->type() == QEvent::FocusOut) tbhExit();
    return FormBase::eventFilter(watched, event);
}

void TF_Gdzc_Zj::FormActivate() {
    mode_ = DialogMode;
    // The box is filled before a handler is selected below, as the selection needs its entries.
    FillHandlerCombo(comUser_);
    FormatAmountField(tje_);
    db::Query* q = F_Gdzc ? &F_Gdzc->Q_Gdzc() : nullptr;
    // Modifying needs both the mode and a current row; otherwise the dialog opens as a blank
    // entry.
    const bool modify = mode_ == QLatin1String("modi") && q && q->Active() && !q->IsEmpty();
    for (const AssetField& f : assetFields())
        edit(QLatin1String(f.name))
            ->setText(modify ? q->FieldByName(QLatin1String(f.column)).AsString() : QString());
    if (modify) {
        // Cuts off a time part if there is one, because fromString accepts only text that fits
        // yyyy-MM-dd exactly.
        dateCg_->setDate(QDate::fromString(q->FieldByName(QStringLiteral("zc_rq")).AsString().left(10),
                                           QStringLiteral("yyyy-MM-dd")));
        tje_->SetValue(q->FieldByName(QStringLiteral("zc_je")).AsFloat());
        SelectComboText(comUser_, q->FieldByName(QStringLiteral("u_name")).AsString());
    } else {
        dateCg_->setDate(Today());
        tje_->SetValue(0);
        // With no handlers the box stays at -1, which btnOKClick refuses.
        comUser_->setCurrentIndex(comUser_->count() > 0 ? 0 : -1);
    }
    tbh_->setFocus();
}

// Copies the row with the lowest id for this number, so a further movement of a known asset need
// not be typed again. An empty or unknown number leaves the fields as they are.
void TF_Gdzc_Zj::tbhExit() {
    const QString number = tbh_->text().trimmed();
    if (number.isEmpty()) return;
    db::Statement st(Db(), QStringLiteral("select zc_mc,zc_lx,zc_rq,zc_dw,zc_bm,zc_ggxh,zc_zjys,zc_nbfl,zc_ghs,u_name,"
                                          "zc_note from jxc_gdzc where zc_bh=?1 order by id limit 1"));
    st.bind(1, number);
    if (!st.step()) return;
    // Each position matches a column of the select above: 0 is zc_mc for tmc, 10 is zc_note for
    // tnote. Positions 2 (date) and 9 (handler) are null because they are not line edits and are
    // set separately below. Reordering the select means reordering this list.
    const char* names[] = {"tmc", "tlx", nullptr, "tdw", "tbm", "tggxh", "tzjys", "tnbfl", "tghs", nullptr, "tnote"};
    for (int i = 0; i < 11; ++i)
        if (names[i]) edit(QLatin1String(names[i]))->setText(db::ValueToText(st.value(i)));
    dateCg_->setDate(QDate::fromString(db::ValueToText(st.value(2)).left(10), QStringLiteral("yyyy-MM-dd")));
    SelectComboText(comUser_, db::ValueToText(st.value(9)));
    // The amount belongs to the single movement, not to the asset; left at 0, it is refused by
    // btnOKClick.
    tje_->SetValue(0);
}

void TF_Gdzc_Zj::btnOKClick() {
    // Rounded before the test, so 0.004 becomes 0 and is refused. Negative amounts pass, as they
    // record a decrease.
    const double amount = RoundHalfUp(tje_->Value(), 2);
    if (amount == 0) {
        MsgInfo(QStringLiteral("金额不能为0！"));
        return;
    }
    if (tbh_->text().trimmed().isEmpty()) {
        MsgInfo(QStringLiteral("资产编号不能为空！"));
        return;
    }
    if (edit(QStringLiteral("tmc"))->text().trimmed().isEmpty()) {
        MsgInfo(QStringLiteral("资产名称不能为空！"));
        return;
    }
    if (comUser_->currentIndex() < 0 || comUser_->currentText().isEmpty()) {
        MsgInfo(QStringLiteral("请选择经办人！"));
        return;
    }
    if (!F_Gdzc) return;
    db::Query& q = F_Gdzc->Q_Gdzc();
    const bool modify = mode_ == QLatin1String("modi") && q.Active() && !q.IsEmpty();
    // Append needs an open query, so the list is searched first if it is closed. modify is already
    // false in that case.
    if (!q.Active()) F_Gdzc->btnSearch1Click();
    db::Transaction tx(Db());
    if (modify)
        q.Edit();
    else
        q.Append();
    for (const AssetField& f : assetFields()) {
        QString text = edit(QLatin1String(f.name))->text().trimmed();
        if (QLatin1String(f.column) == QLatin1String("zc_note")) text = SafeSqlText(text);
        q.FieldByName(QLatin1String(f.column)).SetAsString(text);
    }
    q.FieldByName(QStringLiteral("zc_rq")).SetAsString(dateCg_->date().toString(QStringLiteral("yyyy-MM-dd")));
    q.FieldByName(QStringLiteral("zc_je")).SetAsFloat(amount);
    q.FieldByName(QStringLiteral("u_name")).SetAsString(comUser_->currentText());
    // Set only on a new row; a later change keeps the operator who entered it.
    if (!modify) q.FieldByName(QStringLiteral("a_name")).SetAsString(CurOperatorName);
    q.Post();
    tx.commit();
    close();
}
