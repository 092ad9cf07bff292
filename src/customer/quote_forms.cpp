/*
 * Keeps price quotations for goods, those given to customers in jxc_khbj and those received from
 * suppliers in jxc_ghsbj, in a window with one tab per side. New quotations go through a goods
 * picker set up by quoteKind: the price dialog stages lines in jxc_tempspxf2, and quoteConfirm
 * copies them to the table of the chosen side. A saved price is changed by a dialog derived from
 * the staging one, which updates the quotation row directly. The forms pass their context through
 * globals such as DialogMode, SelectedKey, LoginMode and quotingSuppliers, so these must be set
 * before a dialog opens and read before they are cleared.
 */
#include "customer/quote_forms.h"

#include "common/clock.h"
#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/text_format.h"
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/dialog_buttons.h"
#include "common/ui/display_formats.h"
#include "common/ui/form_fields.h"
#include "common/ui/list_report.h"
#include "common/ui/messages.h"
#include "common/ui/number_edit.h"
#include "common/ui/period_menu.h"
#include "common/ui/window_registry.h"
#include "customer/loan_kind.h"
#include "documents/doc_window_kind.h"
#include "documents/party_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <tuple>

TF_Bjgl* F_Bjgl = nullptr;
TF_Bjgl_Add* F_Bjgl_Add = nullptr;
TF_Bjgl_Add* F_Bjgl_Add2 = nullptr;
TF_Bjgl_Sele* F_Bjgl_Sele = nullptr;
TF_Bjgl_Modi* F_Bjgl_Modi = nullptr;
TF_Bjgl_Cx* F_Bjgl_Cx = nullptr;

namespace {

// The picker whose lines the price dialog writes: supplier quotations or customer ones.
bool quotingSuppliers = false;

// The goods id first: the picker reads the list in portions and a search as a condition.
QString quoteGoodsSql(const QString&, const QString&) {
    // Both arguments are ignored, so each call gets the same statement. Goods number 00000000 and
    // goods whose g_jy is not 0 are not offered.
    return QStringLiteral(
        "select "
        "a.id,a.g_sn,a.g_name,a.g_jm,a.g_sptm,a.dw_name,a.gg_name,a.color_name,a.g_jj,a.g_sj,a.g_sccs,a.g_cgpl,"
        "a.gc_sn,a.g_kc as kc_sl from jxc_goods a where a.g_jy=0 and a.g_sn<>'00000000'");
}

// A caption held to the top beside a party box, as high as an edit so their texts line up.
QLabel* quoteTopLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // A temporary line edit is built just to ask its preferred height, which follows the current
    // style and font.
    label->setFixedHeight(QLineEdit().sizeHint().height());
    return label;
}

// Builds the strip with partner, quoting person and note that the picker shows. The object names
// are a contract: quoteActivated and quoteConfirm look up comUser and tNote by name and the party
// box by type, so renaming one here makes those lookups return null.
QWidget* quotePanel(GoodsPicker& picker, bool suppliers) {
    auto* w = new QWidget(&picker);
    w->setObjectName(QStringLiteral("pnlQuote"));
    auto* g = new QGridLayout(w);
    g->setContentsMargins(0, 0, 0, 0);
    auto* box = NewInlinePartyBox(suppliers, suppliers ? QStringLiteral("tGhs") : QStringLiteral("tKh"), w);
    g->addWidget(quoteTopLabel(suppliers ? QStringLiteral("供货商名称：") : QStringLiteral("客户名称："), w),
                 0, 0, Qt::AlignTop);
    g->addWidget(box, 0, 1);
    // Only a customer quotation asks who quoted. For suppliers, grid columns 2 and 3 stay empty,
    // which lets the note keep columns 4 and 5 on both sides.
    if (!suppliers) {
        auto* user = new QComboBox(w);
        user->setObjectName(QStringLiteral("comUser"));
        user->setMinimumWidth(120);
        g->addWidget(quoteTopLabel(QStringLiteral("报价人："), w), 0, 2, Qt::AlignTop);
        g->addWidget(user, 0, 3, Qt::AlignTop);
    }
    auto* note = new QLineEdit(w);
    note->setObjectName(QStringLiteral("tNote"));
    note->setMaxLength(100);
    SetNameFieldFilter(note);
    g->addWidget(quoteTopLabel(QStringLiteral("备注："), w), 0, 4, Qt::AlignTop);
    g->addWidget(note, 0, 5, Qt::AlignTop);
    g->setColumnStretch(1, 2);
    g->setColumnStretch(5, 1);
    return w;
}

// Prepares the picker each time it is activated. The side is stored in quotingSuppliers because
// the price dialog, opened later from the picker, has no other link to it and needs it for its
// caption.
void quoteActivated(GoodsPicker& picker, bool suppliers) {
    quotingSuppliers = suppliers;
    // A quoted line is a price only.
    picker.cxGrid1View->SetColumnCaption(
        QStringLiteral("ts_dj"), suppliers ? QStringLiteral("供货商报价") : QStringLiteral("我方报价"));
    // Quantity, line total and production date mean nothing for a quotation, so their columns are
    // hidden.
    for (const char* f : {"ts_sl", "ts_zje", "t_scrq"})
        picker.cxGrid1View->SetColumnVisible(QString::fromLatin1(f), false);
    (suppliers ? CurGhsSn : CurKhSn).clear();
    // The lookup is by type without a name, so it relies on the picker holding a single party box.
    if (auto* box = picker.findChild<PartyBox*>()) box->Reset();
    if (auto* note = picker.findChild<QLineEdit*>(QStringLiteral("tNote"))) note->clear();
    if (auto* user = picker.findChild<QComboBox*>(QStringLiteral("comUser"))) {
        FillCodedComboWhere(user, QStringLiteral("jxc_user"), QStringLiteral("u_name"), QString(),
                            QStringLiteral("where u_jy=0 and u_name<>'' and u_name is not null"),
                            QStringLiteral("id"), QStringLiteral("u_sn"));
        // No person is preselected. quoteConfirm refuses an index below 0, so the operator has to
        // make a deliberate choice.
        user->setCurrentIndex(-1);
    }
}

// The operator's lines saved as quotations of the partner, in the order they were added.
bool quoteConfirm(GoodsPicker& picker, bool suppliers) {
    // All checks come before the transaction, and each failure tells the operator the reason and
    // returns false with the staged lines untouched.
    auto* box = picker.findChild<PartyBox*>();
    const QString word = suppliers ? QStringLiteral("供货商名称") : QStringLiteral("客户名称");
    const QString typed = box ? box->Text().trimmed() : QString();
    if (typed.isEmpty()) {
        MsgInfo(word + QStringLiteral("必须填写！"));
        return false;
    }
    // A name typed over the partner taken would quote someone the operator did not mean.
    if (!box || box->Code().isEmpty() || typed != box->PickedName()) {
        MsgInfo(word + QStringLiteral("不正确，重新填写！"));
        return false;
    }
    // The supplier panel has no person to choose, so the quotation carries this fixed user code.
    // The list joins jxc_user on u_sn, so a user with this code has to exist for the saved rows to
    // show up.
    QString handler = QStringLiteral("100001");
    if (!suppliers) {
        auto* user = picker.findChild<QComboBox*>(QStringLiteral("comUser"));
        if (!user || user->currentIndex() < 0 || user->currentText().isEmpty()) {
            MsgInfo(QStringLiteral("请选择报价人！"));
            return false;
        }
        handler = GetComboCode(user, user->currentIndex());
    }
    auto* noteEdit = picker.findChild<QLineEdit*>(QStringLiteral("tNote"));
    // A missing note edit gives an empty note instead of a failure.
    const QString note = SafeNoteText(noteEdit ? noteEdit->text().trimmed() : QString());
    const QString today = Today().toString(QStringLiteral("yyyy-MM-dd"));
    // Copying the lines and clearing the staging table belong together. If the copies were kept
    // but the staged lines stayed, confirming again would quote the same goods twice. The filter
    // on a_name takes just the current operator's lines, since the staging table is shared.
    db::Transaction tx(Db());
    if (suppliers)
        Db().exec(
            QStringLiteral(
                "insert into jxc_ghsbj (g_sn,gb_bj,gb_bjrq,gb_note,ghs_sn,a_name,u_sn) select g_sn,ts_dj,"
                "?1,?2,?3,a_name,?4 from jxc_tempspxf2 where a_name=?5 order by id"),
            {today, note, box->Code(), handler, CurOperatorName});
    else
        Db().exec(QStringLiteral(
                      "insert into jxc_khbj (g_sn,kb_bj,kb_bjrq,kb_note,kh_sn,a_name,u_sn) select g_sn,ts_dj,"
                      "?1,?2,?3,a_name,?4 from jxc_tempspxf2 where a_name=?5 order by id"),
                  {today, note, box->Code(), handler, CurOperatorName});
    ClearTempLines();
    tx.commit();
    (suppliers ? CurGhsSn : CurKhSn).clear();
    return true;
}

// Describes the picker for one side. The strings in docKind are the same two that btnModiClick
// puts into DialogMode to tell the sides apart.
DocWindowKind quoteKind(bool suppliers) {
    DocWindowKind k;
    k.prefix = QStringLiteral("BJ");
    k.className = QStringLiteral("TF_Bjgl");
    k.caption = QStringLiteral("报价管理");
    k.dialogMode = QStringLiteral("bjgl");
    k.docKind = suppliers ? QStringLiteral("bjgl2") : QStringLiteral("bjgl");
    k.party = LoanCustomerParty();
    if (suppliers) k.party.caption = QStringLiteral("供货商");
    // The address of the right is kept, not its value. The kind is built once and lives on, so a
    // copy would freeze whatever the right was at that first use.
    k.priceRight = suppliers ? &RightShowCost : &RightShowSalePrice;
    k.newGoodsEntry = false;
    k.pickerAutoPick = false;
    k.pickerClass = suppliers ? QStringLiteral("TF_Bjgl_Add2") : QStringLiteral("TF_Bjgl_Add");
    k.pickerCaption = QStringLiteral("添加报价商品");
    k.editorClass = QStringLiteral("TF_Bjgl_Sele");
    k.pickerGoodsSql = &quoteGoodsSql;
    // A goods item is meant to appear once in a set of quoted lines, since a line carries a price
    // and no quantity.
    k.pickerOncePerGoods = true;
    k.pickerFlatOrder = QStringLiteral("g_sn");
    k.pickerClassOrder = QStringLiteral("g_sn");
    k.pickerCountCaption = QStringLiteral("品种合计：");
    k.pickerPriceColumn = QStringLiteral("g_sj");
    k.pickerPriceCaption = QStringLiteral("预设售价");
    // The hooks capture the side by value because they are called long after quoteKind has
    // returned.
    k.pickerPanel = [suppliers](GoodsPicker& p) { return quotePanel(p, suppliers); };
    k.pickerActivated = [suppliers](GoodsPicker& p) { quoteActivated(p, suppliers); };
    k.pickerConfirm = [suppliers](GoodsPicker& p) { return quoteConfirm(p, suppliers); };
    k.pickerCloseQuestion = QStringLiteral("所选商品还未保存，是否保存？");
    return k;
}

QDateEdit* quoteDate(QWidget* parent, const QString& name) {
    auto* d = new QDateEdit(parent);
    d->setObjectName(name);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
    return d;
}

// Builds the list for one side. The two tables use the same column endings behind different
// prefixes, so p + "bj" becomes kb_bj for customers and gb_bj for suppliers; the goods columns are
// common to both.
DataGrid* quoteGrid(QWidget* parent, const QString& name, db::Query* q, bool suppliers) {
    auto* g = new DataGrid(parent);
    g->setObjectName(name);
    g->SetQuery(q);
    const QString p = suppliers ? QStringLiteral("gb_") : QStringLiteral("kb_");
    g->AddColumn(suppliers ? QStringLiteral("ghs_name") : QStringLiteral("kh_name"),
                 suppliers ? QStringLiteral("供货商名称") : QStringLiteral("客户名称"), 140);
    const std::pair<const char*, const char*> cols[] = {{"g_sn", "商品编号"},
                                                        {"g_name", "商品名称"},
                                                        {"dw_name", "单位"},
                                                        {"gg_name", "规格型号"},
                                                        {"color_name", "颜色"}};
    // Field names are plain ASCII, while the captions hold Chinese text and must be decoded as
    // UTF-8.
    for (const auto& [f, c] : cols) g->AddColumn(QString::fromLatin1(f), QString::fromUtf8(c), 90);
    g->AddColumn(p + QStringLiteral("bjrq"), QStringLiteral("报价日期"), 85);
    g->AddColumn(p + QStringLiteral("bj"),
                 suppliers ? QStringLiteral("供货商报价") : QStringLiteral("我方报价"), 80);
    g->AddColumn(QStringLiteral("g_jj"), QStringLiteral("预设进价"), 80);
    g->AddColumn(QStringLiteral("g_sj"), QStringLiteral("预设售价"), 80);
    g->AddColumn(QStringLiteral("u_name"), QStringLiteral("报价人"), 70);
    g->AddColumn(p + QStringLiteral("note"), QStringLiteral("备注"), 150);
    for (const QString& f : {p + QStringLiteral("bj"), QStringLiteral("g_jj"), QStringLiteral("g_sj")})
        g->SetColumnFormat(f, QStringLiteral("￥,0.00;-￥,0.00"));
    g->SetFooterCount(QStringLiteral("g_sn"), QStringLiteral("品种合计："));
    return g;
}

// Year-first text with leading zeros sorts like the dates themselves, so the searches can compare
// it with the stored text that quoteConfirm writes in the same form.
QString quoteDay(const QDateEdit* d) {
    return d->date().toString(QStringLiteral("yyyy-MM-dd"));
}

}  // namespace

// The static is built at the first call and lasts until the program ends, so the reference can be
// held for as long as a picker lives. The two kinds need separate statics because their hooks
// carry different sides.
const DocWindowKind& CustomerQuoteKind() {
    static const DocWindowKind k = quoteKind(false);
    return k;
}

const DocWindowKind& SupplierQuoteKind() {
    static const DocWindowKind k = quoteKind(true);
    return k;
}

// ---- the lists

TF_Bjgl::TF_Bjgl()
    : FormBase(QStringLiteral("TF_Bjgl"), QStringLiteral("报价管理")), Q_Khbj2(&Db()), Q_Ghsbj2(&Db()) {
    resize(1100, 640);
    auto* lay = new QVBoxLayout(this);
    cxPage = NewTabWidget(this, QStringLiteral("cxPage"));
    cxTab1 = AddNamedTab(cxPage, QStringLiteral("cxTab1"), QStringLiteral("我方报价"));
    cxTab2 = AddNamedTab(cxPage, QStringLiteral("cxTab2"), QStringLiteral("供货商报价"));
    lay->addWidget(cxPage, 1);

    // Builds one tab for either side. The widgets are made as locals and handed to the members of
    // that side at the end, so a control added here appears on both tabs but needs a member for
    // each.
    auto tab = [this](QWidget* t, bool suppliers) {
        auto* l = new QVBoxLayout(t);
        auto* f = new QHBoxLayout;
        QDateEdit* from = quoteDate(t, suppliers ? QStringLiteral("tdate3") : QStringLiteral("tdate1"));
        QDateEdit* to = quoteDate(t, suppliers ? QStringLiteral("tdate4") : QStringLiteral("tdate2"));
        QToolButton* period =
            NewPeriodButton(t, suppliers ? QStringLiteral("btnPeriod2") : QStringLiteral("btnPeriod1"), from,
                            to, [this, suppliers] { suppliers ? btnSearch2Click() : btnSearch1Click(); });
        auto* box = NewInlinePartyBox(suppliers, suppliers ? QStringLiteral("tGhs") : QStringLiteral("tKh"), t);
        auto* all =
            new QCheckBox(suppliers ? QStringLiteral("查询全部供货商") : QStringLiteral("查询全部客户"), t);
        all->setObjectName(suppliers ? QStringLiteral("chkAll2") : QStringLiteral("chkAll"));
        auto* goods = new QLineEdit(t);
        goods->setObjectName(suppliers ? QStringLiteral("tSpxx2") : QStringLiteral("tSpxx"));
        SetNameFieldFilter(goods);
        auto* search = NewButton(t, suppliers ? QStringLiteral("btnSearch2") : QStringLiteral("btnSearch1"),
                                 QStringLiteral("查询(F2)"));
        f->addWidget(new QLabel(QStringLiteral("报价日期："), t));
        f->addWidget(from);
        f->addWidget(new QLabel(QStringLiteral("至"), t));
        f->addWidget(to);
        f->addWidget(period);
        f->addWidget(quoteTopLabel(suppliers ? QStringLiteral("供货商：") : QStringLiteral("客户："), t), 0,
                     Qt::AlignTop);
        f->addWidget(box, 2);
        f->addWidget(all, 0, Qt::AlignTop);
        f->addWidget(quoteTopLabel(QStringLiteral("商品："), t), 0, Qt::AlignTop);
        f->addWidget(goods, 1, Qt::AlignTop);
        f->addWidget(search, 0, Qt::AlignTop);
        l->addLayout(f);
        DataGrid* grid = quoteGrid(t, suppliers ? QStringLiteral("cxGrid2") : QStringLiteral("cxGrid1"),
                                   suppliers ? &Q_Ghsbj2 : &Q_Khbj2, suppliers);
        l->addWidget(grid, 1);
        connect(search, &QPushButton::clicked, this,
                [this, suppliers] { suppliers ? btnSearch2Click() : btnSearch1Click(); });
        // Picking a partner ends the "all" search. setChecked sends no clicked signal, so
        // chkAllClick does not run and the search happens once.
        connect(box, &PartyBox::Chosen, this, [this, suppliers, all] {
            all->setChecked(false);
            suppliers ? btnSearch2Click() : btnSearch1Click();
        });
        connect(all, &QCheckBox::clicked, this,
                [this, suppliers] { suppliers ? chkAll2Click() : chkAllClick(); });
        if (suppliers) {
            tdate3 = from, tdate4 = to, btnPeriod2 = period, ghs = box, chkAll2 = all, tSpxx2 = goods,
            btnSearch2 = search, cxGrid2 = grid;
        } else {
            tdate1 = from, tdate2 = to, btnPeriod1 = period, kh = box, chkAll = all, tSpxx = goods,
            btnSearch1 = search, cxGrid1 = grid;
        }
    };
    tab(cxTab1, false);
    tab(cxTab2, true);
    btnCx = NewButton(cxTab1, QStringLiteral("btnCx"), QStringLiteral("高级查询"));
    // The advanced search exists for customers only, so its button is added after the shared
    // building. The casts rely on the tab's layout being a QVBoxLayout whose first item is the
    // QHBoxLayout of filters; putting something above that row in the lambda would break them.
    static_cast<QHBoxLayout*>(static_cast<QVBoxLayout*>(cxTab1->layout())->itemAt(0)->layout())
        ->addWidget(btnCx, 0, Qt::AlignTop);
    connect(btnCx, &QPushButton::clicked, this, [this] { btnCxClick(); });

    auto* b = new QHBoxLayout;
    btnAdd = NewButton(this, QStringLiteral("btnAdd"), QStringLiteral("增加报价"));
    btnModi = NewButton(this, QStringLiteral("btnModi"), QStringLiteral("修改"));
    btnDel = NewButton(this, QStringLiteral("btnDel"), QStringLiteral("删除单据"));
    btnPrint = NewButton(this, QStringLiteral("btnPrint"), QStringLiteral("打印"));
    btnExport = NewButton(this, QStringLiteral("btnExport"), QStringLiteral("导出"));
    auto* exit = NewButton(this, QStringLiteral("btnExit"), QStringLiteral("退出"));
    for (QPushButton* x : {btnAdd, btnModi, btnDel, btnPrint, btnExport}) b->addWidget(x);
    b->addStretch(1);
    b->addWidget(exit);
    lay->addLayout(b);
    connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
    connect(btnModi, &QPushButton::clicked, this, [this] { btnModiClick(); });
    connect(btnDel, &QPushButton::clicked, this, [this] { btnDelClick(); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { btnPrintClick(); });
    connect(btnExport, &QPushButton::clicked, this, [this] { btnExportClick(); });
    connect(exit, &QPushButton::clicked, this, [this] { close(); });
    // Both lists offer the commands of their tab on the right mouse button.
    for (DataGrid* grid : {cxGrid1, cxGrid2}) {
        // Each grid owns its menu, but the actions call the same handlers as the buttons, which
        // find the side through the current tab.
        auto* menu = new QMenu(grid);
        QAction* add = menu->addAction(QStringLiteral("增加报价(&X)"));
        add->setObjectName(QStringLiteral("mnuAdd"));
        QAction* modi = menu->addAction(QStringLiteral("修改报价(&Y)"));
        modi->setObjectName(QStringLiteral("mnuModi"));
        QAction* del = menu->addAction(QStringLiteral("删除报价(&Z)"));
        del->setObjectName(QStringLiteral("mnuDel"));
        connect(add, &QAction::triggered, this, [this] { btnAddClick(); });
        connect(modi, &QAction::triggered, this, [this] { btnModiClick(); });
        connect(del, &QAction::triggered, this, [this] { btnDelClick(); });
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(grid, &QWidget::customContextMenuRequested, this,
                [grid, menu](const QPoint& at) { menu->popup(grid->mapToGlobal(at)); });
    }
    // Opening the supplier tab starts it afresh, with the period from the start of this month to
    // today, no partner and no goods text, and then searches. Returning to the customer tab does
    // nothing, so its filters and rows stay as they were.
    connect(cxPage, &QTabWidget::currentChanged, this, [this](int i) {
        if (i != 1) return;
        tdate3->setDate(PresetPeriod(PeriodPreset::ThisMonth, Today()).from);
        tdate4->setDate(Today());
        ghs->Reset();
        tSpxx2->clear();
        CurGhsSn.clear();
        btnSearch2Click();
    });
}

// The visible tab alone decides which side a command works on. Commands that open a dialog store
// the answer first and use it again for the refresh.
bool TF_Bjgl::Suppliers() const {
    return cxPage->currentWidget() == cxTab2;
}

// Starts on the customer tab with this month's quotations. Leftovers of an advanced search are
// cleared too, or they would silently narrow the first list.
void TF_Bjgl::FormActivate() {
    cxPage->blockSignals(true);
    cxPage->setCurrentWidget(cxTab1);
    cxPage->blockSignals(false);
    tdate1->setDate(PresetPeriod(PeriodPreset::ThisMonth, Today()).from);
    tdate2->setDate(Today());
    kh->Reset();
    tSpxx->clear();
    CurKhSn.clear();
    cxGoods_.clear();
    cxHandler_.clear();
    // The supplier tab shows purchase prices, so it depends on the right to see costs. It is
    // hidden after the customer tab has been made current, so the tab taken away is not the one on
    // display.
    cxPage->setTabVisible(1, RightShowCost);
    btnSearch1Click();
}

// Frees both result sets; the next activation opens the customer list again, and the supplier list
// is read when its tab is opened.
void TF_Bjgl::FormClose() {
    Q_Khbj2.Close();
    Q_Ghsbj2.Close();
}

void TF_Bjgl::KeyF2() {
    Suppliers() ? btnSearch2Click() : btnSearch1Click();
}

// F5 and Esc serve the partner panel of whichever tab shows one.
void TF_Bjgl::KeyF5() {
    PartyBox* box = Suppliers() ? ghs : kh;
    if (box->PanelOpen()) box->TakeCurrent();
}

// Esc works in two steps: with the partner panel open it closes the panel, and otherwise it does
// what the base form does.
void TF_Bjgl::KeyEsc() {
    PartyBox* box = Suppliers() ? ghs : kh;
    if (box->PanelOpen())
        box->HidePanel();
    else
        FormBase::KeyEsc();
}

// Lists customer quotations within the period, both days included. The goods text may match
// number, short code, name or specification, and the partner text number, short code or name. The
// joins are inner ones, so a quotation whose goods, customer or user record is gone does not
// appear.
void TF_Bjgl::btnSearch1Click() {
    cxGrid1->ClearFilter();
    QString goods = SafeSqlText(tSpxx->text().trimmed());
    // The goods text of an advanced search wins over tSpxx for one search and is then dropped.
    // With "cup" in tSpxx and "pen" in cxGoods_, this search looks for pen and the next one for
    // cup.
    if (!cxGoods_.isEmpty()) goods = SafeSqlText(cxGoods_);
    cxGoods_.clear();
    QString party = SafeSqlText(kh->Text().trimmed());
    // The text that chkAllClick puts in the box is a marker and not a customer name. Cleared, it
    // puts no restriction on the partner. The two strings must stay identical.
    if (party == QStringLiteral("全部客户")) party.clear();
    // The four values go into one arg call, which replaces all markers in a single pass. With
    // chained calls, a typed "%4" could be taken for a marker and replaced by the next value.
    QString sql =
        QStringLiteral(
            "select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,b.g_jj,b.g_sj,c.kh_name,d.u_name from "
            "jxc_khbj a,jxc_goods b,jxc_khxx c,jxc_user d where a.g_sn=b.g_sn and a.kh_sn=c.kh_sn and "
            "a.u_sn=d.u_sn and a.kb_bjrq>=%1 and a.kb_bjrq<=%2 and (b.g_sn like %3 or b.g_jm like %3 or "
            "b.g_name like %3 or b.gg_name like %3) and (c.kh_sn like %4 or c.kh_jm like %4 or c.kh_name "
            "like %4)")
            .arg(SqlQuote(quoteDay(tdate1)), SqlQuote(quoteDay(tdate2)), SqlQuoteContains(goods),
                 SqlQuoteContains(party));
    // The person filter is also used once. It is formatted on its own before being appended, so
    // arg does not run over text already typed by the operator, and the sort order has to follow
    // it.
    if (!cxHandler_.isEmpty()) sql += QStringLiteral(" and a.u_sn=%1").arg(SqlQuote(cxHandler_));
    cxHandler_.clear();
    OpenQuery(Q_Khbj2, sql + QStringLiteral(" order by a.id"));
    cxGrid1->SetQuery(&Q_Khbj2);
}

// The supplier counterpart of btnSearch1Click, with the same matching and inner joins. It has no
// advanced criteria, so the statement is complete in one piece.
void TF_Bjgl::btnSearch2Click() {
    cxGrid2->ClearFilter();
    const QString goods = SafeSqlText(tSpxx2->text().trimmed());
    QString party = SafeSqlText(ghs->Text().trimmed());
    if (party == QStringLiteral("全部供货商")) party.clear();
    OpenQuery(
        Q_Ghsbj2,
        QStringLiteral(
            "select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,b.g_jj,b.g_sj,c.ghs_name,d.u_name from "
            "jxc_ghsbj a,jxc_goods b,jxc_ghsxx c,jxc_user d where a.g_sn=b.g_sn and a.ghs_sn=c.ghs_sn "
            "and a.u_sn=d.u_sn and a.gb_bjrq>=%1 and a.gb_bjrq<=%2 and (b.g_sn like %3 or b.g_jm like "
            "%3 or b.g_name like %3 or b.gg_name like %3) and (c.ghs_sn like %4 or c.ghs_jm like %4 or "
            "c.ghs_name like %4) order by a.id")
            .arg(SqlQuote(quoteDay(tdate3)), SqlQuote(quoteDay(tdate4)), SqlQuoteContains(goods),
                 SqlQuoteContains(party)));
    cxGrid2->SetQuery(&Q_Ghsbj2);
}

// Only ticking acts; unticking leaves the text and the list alone. The marker text set here is
// what btnSearch1Click recognises as no partner filter.
void TF_Bjgl::chkAllClick() {
    if (!chkAll->isChecked()) return;
    kh->SetText(QStringLiteral("全部客户"));
    CurKhSn.clear();
    kh->HidePanel();
    btnSearch1Click();
}

// Works like chkAllClick, with the supplier marker that btnSearch2Click recognises.
void TF_Bjgl::chkAll2Click() {
    if (!chkAll2->isChecked()) return;
    ghs->SetText(QStringLiteral("全部供货商"));
    CurGhsSn.clear();
    ghs->HidePanel();
    btnSearch2Click();
}

// LoginMode carries the dialog's answer. It is emptied first so that an old "1" cannot pass for a
// confirmation; the dialog sets "1" on OK, and anything else leaves the list unchanged.
void TF_Bjgl::btnCxClick() {
    LoginMode.clear();
    ShowModalForm(Form(F_Bjgl_Cx));
    if (LoginMode != QLatin1String("1")) return;
    LoginMode.clear();
    kh->SetText(F_Bjgl_Cx->kh->Text());
    const QString handler = GetComboCode(F_Bjgl_Cx->comUser, F_Bjgl_Cx->comUser->currentIndex());
    // A code of -1 stands for no particular person and becomes an empty filter. An empty goods
    // text likewise leaves tSpxx in force for the search.
    cxHandler_ = handler == QLatin1String("-1") ? QString() : handler;
    cxGoods_ = F_Bjgl_Cx->tspxx->text().trimmed();
    btnSearch1Click();
}

// The picker is found by the class name that quoteKind gives for the side. The list is searched
// again even if the picker was cancelled or could not be had.
void TF_Bjgl::btnAddClick() {
    const bool suppliers = Suppliers();
    FormBase* f = WindowInstance(suppliers ? QStringLiteral("TF_Bjgl_Add2") : QStringLiteral("TF_Bjgl_Add"));
    if (f) ShowModalForm(f);
    suppliers ? btnSearch2Click() : btnSearch1Click();
}

// Hands the side to the price dialog in DialogMode and the goods number in SelectedKey. The dialog
// reads the row id and the saved price from the grid's current row, so that row must not move
// before it opens. Both globals are cleared afterwards so that later dialogs do not see them.
void TF_Bjgl::btnModiClick() {
    const bool suppliers = Suppliers();
    DataGrid* grid = suppliers ? cxGrid2 : cxGrid1;
    if (grid->RowCount() == 0 || grid->CurrentRow() < 0) return;
    DialogMode = suppliers ? QStringLiteral("bjgl2") : QStringLiteral("bjgl");
    SelectedKey = grid->CurrentText(QStringLiteral("g_sn"));
    // The id is taken before the dialog because the new search replaces the rows. Locate then uses
    // it to return to the same quotation, wherever it now stands.
    const qint64 id = grid->Cell(grid->CurrentRow(), QStringLiteral("id")).toLongLong();
    ShowModalForm(Form(F_Bjgl_Modi));
    DialogMode.clear();
    SelectedKey.clear();
    suppliers ? btnSearch2Click() : btnSearch1Click();
    grid->Locate(QStringLiteral("id"), id);
}

void TF_Bjgl::btnDelClick() {
    const bool suppliers = Suppliers();
    DataGrid* grid = suppliers ? cxGrid2 : cxGrid1;
    if (grid->RowCount() == 0 || grid->CurrentRow() < 0) return;
    if (!MsgAsk(suppliers ? QStringLiteral("您确定要删除该供货商报价信息吗！")
                          : QStringLiteral("您确定要删除该客户报价信息吗！")))
        return;
    // A table name cannot be a bound parameter, so it is put into the text from two fixed choices,
    // while the id is bound.
    Db().exec(QStringLiteral("delete from %1 where id=?1")
                  .arg(suppliers ? QStringLiteral("jxc_ghsbj") : QStringLiteral("jxc_khbj")),
              {grid->Cell(grid->CurrentRow(), QStringLiteral("id")).toLongLong()});
    suppliers ? btnSearch2Click() : btnSearch1Click();
}

void TF_Bjgl::btnPrintClick() {
    const bool suppliers = Suppliers();
    PartyBox* box = suppliers ? ghs : kh;
    // With no partner in the box the heading reads "(全部客户)报价表" or its supplier form; otherwise the
    // box's text stands between the brackets.
    const QString party = box->Text().trimmed().isEmpty()
                              ? (suppliers ? QStringLiteral("全部供货商") : QStringLiteral("全部客户"))
                              : box->Text().trimmed();
    ListReport r;
    r.title = QStringLiteral("(") + party + QStringLiteral(")报价表");
    r.from = suppliers ? tdate3->date() : tdate1->date();
    r.to = suppliers ? tdate4->date() : tdate2->date();
    r.periodCaption = QStringLiteral("统计日期：");
    r.printTime = true;
    r.countRows = true;
    r.countPattern = QStringLiteral("共%1种商品");
    // Only the price and partner columns depend on the side. Their field names must match those of
    // quoteGrid, since the report is made from the grid.
    r.columns = {
        {QStringLiteral("商品编号"), QStringLiteral("g_sn"), 25},
        {QStringLiteral("商品名称"), QStringLiteral("g_name"), 45},
        {QStringLiteral("颜色"), QStringLiteral("color_name"), 15},
        {QStringLiteral("规格型号"), QStringLiteral("gg_name"), 25},
        {QStringLiteral("单位"), QStringLiteral("dw_name"), 12},
        {QStringLiteral("报价"), suppliers ? QStringLiteral("gb_bj") : QStringLiteral("kb_bj"), 20},
        {QStringLiteral("业务方"), suppliers ? QStringLiteral("ghs_name") : QStringLiteral("kh_name"), 45}};
    PreviewGridList(suppliers ? cxGrid2 : cxGrid1, r, this);
}

// An empty list is skipped without a message.
void TF_Bjgl::btnExportClick() {
    DataGrid* grid = Suppliers() ? cxGrid2 : cxGrid1;
    if (grid->RowCount() > 0) grid->ExportToExcel();
}

// ---- the picker

TF_Bjgl_Add::TF_Bjgl_Add(bool suppliers)
    : GoodsPicker(suppliers ? SupplierQuoteKind() : CustomerQuoteKind()) {}

// ---- the price of a picked goods item

TF_Bjgl_Sele::TF_Bjgl_Sele() : FormBase(QStringLiteral("TF_Bjgl_Sele"), QStringLiteral("报价商品信息")) {
    auto* lay = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    auto value = [this](const char* name) { return NewValueLabel(this, QString::fromLatin1(name), 120); };
    gsn = value("gsn");
    gname = value("gname");
    gjj = value("gjj");
    gsj = value("gsj");
    lBj = new QLabel(QStringLiteral("我方报价："), this);
    lBj->setObjectName(QStringLiteral("lBj"));
    tBj = new NumberEdit(this);
    tBj->setObjectName(QStringLiteral("tBj"));
    // Two decimals and nine characters allow prices up to 999999.99, the decimal point being one
    // of the nine.
    tBj->SetDecimals(2);
    tBj->setMaxLength(9);
    const std::pair<const char*, QWidget*> rows[] = {
        {"商品编号：", gsn}, {"商品名称：", gname}, {"预设进价：", gjj}, {"预设售价：", gsj}};
    int r = 0;
    // r moves down with each pair and ends on the free row that takes the price caption and edit.
    for (const auto& [c, w] : rows) {
        g->addWidget(new QLabel(QString::fromUtf8(c), this), r, 0);
        g->addWidget(w, r++, 1);
    }
    g->addWidget(lBj, r, 0);
    g->addWidget(tBj, r, 1);
    lay->addLayout(g);
    std::tie(btnOK, btnCancel) = AddOkCancelButtons(this, lay, [this] { btnOKClick(); });
}

// SelectedKey names the goods item. If it is not found, the labels are emptied, and the blank
// number later keeps btnOKClick from writing a line.
void TF_Bjgl_Sele::FormActivate() {
    lBj->setText(quotingSuppliers ? QStringLiteral("供货商报价：") : QStringLiteral("我方报价："));
    db::Statement s(
        Db(),
        QStringLiteral("select g_sn,g_name,ifnull(g_jj,0),ifnull(g_sj,0) from jxc_goods where g_sn=?1"));
    s.bind(1, SelectedKey);
    const bool found = s.step();
    gsn->setText(found ? db::ValueToText(s.value(0)) : QString());
    gname->setText(found ? db::ValueToText(s.value(1)) : QString());
    gjj->setText(found ? FormatAmount(s.value(2).toDouble()) : QString());
    gsj->setText(found ? FormatAmount(s.value(3).toDouble()) : QString());
    // 0 marks a new line, so the save inserts. The preset sale price is offered as the first
    // price.
    rowId_ = 0;
    double price = found ? s.value(3).toDouble() : 0;
    // A line being changed keeps its own price.
    if (DialogMode.endsWith(QLatin1String("_modi"))) {
        // The staged line being changed is the current row of the shared query, so its position
        // must be right before the dialog opens. Without an open, filled query the dialog falls
        // back to adding a line.
        db::Query& staged = F_DataModule->Q_Tempspxf;
        if (staged.Active() && !staged.IsEmpty()) {
            rowId_ = staged.FieldByName(QStringLiteral("id")).AsLargeInt();
            price = staged.FieldByName(QStringLiteral("ts_dj")).AsFloat();
        }
    }
    tBj->SetValue(price);
    tBj->setFocus();
}

// Writes to the staging table only; nothing is quoted until quoteConfirm copies the lines. A new
// line has quantity and total 0, and carries the operator's name because quoteConfirm selects by
// it.
void TF_Bjgl_Sele::btnOKClick() {
    if (gsn->text().isEmpty()) return;
    // For an existing line just the price is updated, so it keeps its id and with it its place in
    // the saved order.
    if (rowId_ > 0)
        Db().exec(QStringLiteral("update jxc_tempspxf2 set ts_dj=?1 where id=?2"), {tBj->Value(), rowId_});
    else
        // The staged list shows the line's own unit: the goods' unit.
        Db().exec(
            QStringLiteral("insert into jxc_tempspxf2 (g_sn,ts_dj,ts_sl,ts_zje,ts_dzl,a_name,dw_name) values "
                           "(?1,?2,0,0,1,?3,?4)"),
            {gsn->text(), tBj->Value(), CurOperatorName,
             db::ValueToText(
                 Db().scalar(QStringLiteral("select dw_name from jxc_goods where g_sn=?1"), {gsn->text()}))});
    accept();
}

// ---- the price of a saved quotation

TF_Bjgl_Modi::TF_Bjgl_Modi() {
    setObjectName(QStringLiteral("TF_Bjgl_Modi"));
    // The base constructor has already wired the OK button to its own save. All connections from
    // the button to this dialog are dropped before the new one is made; otherwise one click could
    // also run the staging save. Any further wiring of btnOK has to come after this.
    disconnect(btnOK, nullptr, this, nullptr);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
}

// The side must be in quotingSuppliers before the base activation runs, because that picks the
// price caption from it. The base then shows the goods data and the preset price, and the saved
// price replaces the latter at the end.
void TF_Bjgl_Modi::FormActivate() {
    const bool suppliers = DialogMode == QLatin1String("bjgl2");
    quotingSuppliers = suppliers;
    TF_Bjgl_Sele::FormActivate();
    // In the base class rowId_ is a line of the staging table; here it is the id of a quotation.
    // It is reset so that the two cannot be mixed up, and it stays 0 when there is no list or no
    // current row.
    rowId_ = 0;
    if (!F_Bjgl) return;
    DataGrid* grid = suppliers ? F_Bjgl->cxGrid2 : F_Bjgl->cxGrid1;
    if (grid->RowCount() == 0 || grid->CurrentRow() < 0) return;
    rowId_ = grid->Cell(grid->CurrentRow(), QStringLiteral("id")).toLongLong();
    tBj->SetValue(
        grid->Cell(grid->CurrentRow(), suppliers ? QStringLiteral("gb_bj") : QStringLiteral("kb_bj"))
            .toDouble());
}

// With rowId_ at 0 there is no quotation to change, and the dialog stays open. Otherwise only the
// price is written; the date, note, partner and person keep their saved values. DialogMode still
// holds the side here, as btnModiClick clears it after the dialog has ended.
void TF_Bjgl_Modi::btnOKClick() {
    if (rowId_ == 0) return;
    const bool suppliers = DialogMode == QLatin1String("bjgl2");
    Db().exec(QStringLiteral("update %1 set %2=?1 where id=?2")
                  .arg(suppliers ? QStringLiteral("jxc_ghsbj") : QStringLiteral("jxc_khbj"),
                       suppliers ? QStringLiteral("gb_bj") : QStringLiteral("kb_bj")),
              {tBj->Value(), rowId_});
    accept();
}

// ---- the advanced search

TF_Bjgl_Cx::TF_Bjgl_Cx() : FormBase(QStringLiteral("TF_Bjgl_Cx"), QStringLiteral("我方报价高级查询")) {
    resize(520, 320);
    auto* lay = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    // This box belongs to the dialog and is separate from the one in the list window; btnCxClick
    // copies its text across after OK.
    kh = NewInlinePartyBox(false, QStringLiteral("tKh"), this);
    comUser = new QComboBox(this);
    comUser->setObjectName(QStringLiteral("comUser"));
    tspxx = new QLineEdit(this);
    tspxx->setObjectName(QStringLiteral("tspxx"));
    SetNameFieldFilter(tspxx);
    g->addWidget(quoteTopLabel(QStringLiteral("客户名称："), this), 0, 0, Qt::AlignTop);
    g->addWidget(kh, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("报价人："), this), 1, 0);
    g->addWidget(comUser, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("商品信息："), this), 2, 0);
    g->addWidget(tspxx, 2, 1);
    lay->addLayout(g);
    lay->addStretch(1);
    std::tie(btnOK, btnCancel) = AddOkCancelButtons(this, lay, [this] { btnOKClick(); });
}

// Every opening starts with empty criteria, so nothing from the previous search is carried over.
// Entry 0 is selected as the default, with the extra caption "所有报价人" provided for searching all
// persons.
void TF_Bjgl_Cx::FormActivate() {
    CurKhSn.clear();
    FillCodedComboWhere2(comUser, QStringLiteral("jxc_user"), QStringLiteral("u_name"),
                         QStringLiteral("所有报价人"),
                         QStringLiteral("where u_jy=0 and u_name<>'' and u_name is not null"),
                         QStringLiteral("id"), QStringLiteral("u_sn"));
    comUser->setCurrentIndex(0);
    kh->Reset();
    tspxx->clear();
    kh->box->setFocus();
}

// With the partner panel open, F5 takes the highlighted customer; a further F5 with the panel
// closed confirms the dialog.
void TF_Bjgl_Cx::KeyF5() {
    if (kh->PanelOpen())
        kh->TakeCurrent();
    else
        btnOKClick();
}

// As in the list window, Esc closes an open partner panel first and reaches the base form only
// when there is none.
void TF_Bjgl_Cx::KeyEsc() {
    if (kh->PanelOpen())
        kh->HidePanel();
    else
        FormBase::KeyEsc();
}

// Runs no search itself. The "1" tells btnCxClick that OK was pressed, and btnCxClick then reads
// the criteria from the fields of this form, which must still exist after closing.
void TF_Bjgl_Cx::btnOKClick() {
    LoginMode = QStringLiteral("1");
    accept();
}
