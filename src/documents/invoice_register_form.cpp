/*
 * Runs the invoice register window and its three dialogs for one kind of trading partner, with
 * texts, names and dialog factories taken from an InvoiceRegisterSide. The window has a statistics
 * tab and a management tab, each a QueryPage with a detail and a summary view whose SQL is
 * filtered by the partner typed in that tab's box. Command handlers check the current detail row,
 * set the globals g_activeRegister and, where needed, DialogMode, and then open a modal dialog.
 * The dialogs read the register's current row or partner when activated, write through the invoice
 * functions, and have the register search again. The recalculation dialog instead reports back
 * through DialogMode.
 */
#include "documents/invoice_register_form.h"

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
#include "common/ui/list_report.h"
#include "common/ui/messages.h"
#include "common/ui/number_edit.h"
#include "documents/doc_print.h"
#include "documents/query_page.h"
#include "platform/db/parted_list.h"
#include "platform/report/report.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

using IrK = QueryColumnKind;

// A partner that is none: lists nothing for a text not taken from the panel.
const QString kIrNobody = QStringLiteral("\x01");

// The register that the dialogs work for. It owns nothing, and each handler that opens one of the
// dialogs sets it first, so the dialogs find the right window when several sides exist.
InvoiceRegisterForm* g_activeRegister = nullptr;

QDateEdit* invoiceDateEdit(QWidget* parent, const QString& name) {
    auto* d = new QDateEdit(parent);
    d->setObjectName(name);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
    return d;
}

QLabel* invoiceValueLabel(QWidget* parent, const QString& name) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    // These labels are empty until FormActivate fills them, so the minimum width keeps the dialog
    // from being laid out too narrow.
    l->setMinimumWidth(140);
    return l;
}

// Only users with u_jy=0 are offered. A row whose handler is no longer among them finds no match
// in the combo, which then stands at -1, and chosenHandler makes the operator pick one.
void fillInvoiceHandlers(CodedCombo* combo) {
    FillCodedComboWhere(combo, QStringLiteral("jxc_user"), QStringLiteral("u_name"), QString(),
                        QStringLiteral("where u_jy=0"), QStringLiteral("id"), QStringLiteral("u_sn"));
}

// Both tabs share these columns. The statistics tab adds the opening amount before the due amount
// and the closing amount after the invoiced one, so a row reads opening, due, invoiced, closing.
std::vector<QueryColumn> invoiceDetailColumns(const InvoiceParty& side, bool statistics) {
    std::vector<QueryColumn> c = {
        {QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120},
        {QStringLiteral("fp_rq"), QStringLiteral("日期"), 85},
        {side.name, side.word + QStringLiteral("名称"), 140},
        {QStringLiteral("fp_djtxt"), QStringLiteral("单据类型"), 80},
        {QStringLiteral("fp_no"), QStringLiteral("发票号"), 90},
    };
    if (statistics)
        c.push_back({QStringLiteral("fp_qcje"), QStringLiteral("期初应开"), 85, IrK::Amount, true});
    c.push_back({QStringLiteral("fp_yfje"), QStringLiteral("应开票金额"), 90, IrK::Amount, true});
    c.push_back({QStringLiteral("fp_kpje"), QStringLiteral("已开票金额"), 90, IrK::Amount, true});
    if (statistics) c.push_back({QStringLiteral("fp_ljje"), QStringLiteral("期末应开金额"), 95, IrK::Amount});
    c.push_back({QStringLiteral("fp_kprq"), QStringLiteral("开票日期"), 85});
    c.push_back({QStringLiteral("u_name"), QStringLiteral("经办人"), 70});
    c.push_back({QStringLiteral("a_name"), QStringLiteral("操作员"), 70});
    c.push_back({QStringLiteral("fp_note"), QStringLiteral("备注"), 150});
    return c;
}

}  // namespace

// Null until a dialog has been opened from a register, which is why the dialogs test the result
// before using it.
InvoiceRegisterForm* InvoiceRegisterForm::Active() {
    return g_activeRegister;
}

InvoiceRegisterForm::InvoiceRegisterForm(const InvoiceRegisterSide& side)
    : FormBase(side.className, side.caption), side_(side) {
    resize(1180, 700);
    auto* lay = new QVBoxLayout(this);
    cxPage = new QTabWidget(this);
    cxPage->setObjectName(QStringLiteral("cxPage"));
    lay->addWidget(cxPage);
    // The loop index serves as tab position, as index into tabCaptions, pages_ and parties_, and
    // as the StatisticsTab or ManagementTab constant. The order of the tabs therefore cannot
    // change on its own.
    for (int tab = 0; tab < 2; ++tab) {
        auto* w = new QWidget(cxPage);
        w->setObjectName(QStringLiteral("cxTab%1").arg(tab + 1));
        auto* l = new QVBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(buildTab(tab));
        // Tells the user in advance about the prefix rule that btnModiClick, btnDelClick and the
        // context menu apply.
        if (tab == ManagementTab) {
            auto* note = new QLabel(QStringLiteral("注：修改、删除功能只对单据号以“%1”开头的单据起作用。")
                                        .arg(side_.data->entryPrefix),
                                    w);
            note->setStyleSheet(QStringLiteral("color:#a00000;"));
            l->addWidget(note);
        }
        cxPage->addTab(w, side_.tabCaptions[tab]);
    }
    // Connected after both tabs exist, because QTabWidget already emits currentChanged when its
    // first tab is added, and a search at that point would run on a half-built window.
    connect(cxPage, &QTabWidget::currentChanged, this, [this](int tab) { Search(tab); });
}

QueryPage* InvoiceRegisterForm::buildTab(int tab) {
    const bool stats = tab == StatisticsTab;
    QueryPageOptions o;
    o.fromName = stats ? QStringLiteral("tdate11") : QStringLiteral("tdate21");
    o.toName = stats ? QStringLiteral("tdate12") : QStringLiteral("tdate22");
    o.keyName = stats ? QStringLiteral("tkey2") : QStringLiteral("tkey22");
    o.keyCaption = QStringLiteral("单据号/备注：");
    o.periodCaption = QStringLiteral("日期：");

    const InvoiceParty& data = *side_.data;
    // Called whenever a statement is built, so it reads the box as it is at that moment. Text that
    // names no partner becomes kIrNobody and lists nothing. It stays silent, since Search has
    // already reported the problem.
    auto supplier = [this, tab]() {
        QString code;
        return PartyOf(tab, code, false) ? code : kIrNobody;
    };
    QueryView detail;
    detail.name = stats ? QStringLiteral("rbMxb2") : QStringLiteral("rbMxb1");
    detail.caption = QStringLiteral("明细表");
    detail.master.gridName = stats ? QStringLiteral("cxGrid1") : QStringLiteral("cxGrid3");
    detail.master.queryName = stats ? QStringLiteral("Q_GhsFP") : QStringLiteral("Q_Shdj");
    detail.master.countField = QStringLiteral("gl_djh");
    detail.master.columns = invoiceDetailColumns(*side_.data, stats);
    if (stats) {
        // The statement lambdas keep the bare pointer side_.data, so that data has to live as long
        // as the page.
        detail.statement = [p = side_.data, supplier](const QueryFilter& f) {
            return InvoiceStatisticsSql(*p, f, supplier());
        };
        // The statistics detail is opened from a united list, which supplies the SQL together with
        // its own reader. The management tab gets along with a plain statement.
        detail.openMaster = [p = side_.data, supplier](db::Query& master, const QueryFilter& f) {
            const db::UnitedList l = InvoiceStatisticsList(*p, f, supplier());
            master.SetSql(l.Sql(), l.Read());
            master.Open();
        };
    } else
        detail.statement = [p = side_.data, supplier](const QueryFilter& f) {
            return InvoiceWaitingSql(*p, f, supplier());
        };
    detail.exportCaption = QStringLiteral("明细表");
    QueryView summary;
    summary.name = stats ? QStringLiteral("rbHzb2") : QStringLiteral("rbHzb1");
    summary.caption = QStringLiteral("汇总表");
    summary.master.gridName = stats ? QStringLiteral("cxGrid2") : QStringLiteral("cxGrid4");
    summary.master.queryName = QStringLiteral("Q_GhsFP2");
    summary.master.countField = data.code;
    if (stats) {
        summary.master.columns = {
            {data.code, QStringLiteral("编号"), 70},
            {data.name, data.word + QStringLiteral("名称"), 160},
            {QStringLiteral("qcje"), QStringLiteral("期初应开"), 90, IrK::Amount, true},
            {QStringLiteral("yfje"), QStringLiteral("本期应开"), 90, IrK::Amount, true},
            {QStringLiteral("kpje"), QStringLiteral("本期已开"), 90, IrK::Amount, true},
            {QStringLiteral("wfje"), QStringLiteral("期末应开票金额"), 110, IrK::Amount, true},
        };
        summary.statement = [p = side_.data, supplier](const QueryFilter& f) {
            return InvoiceStatisticsSummarySql(*p, f, supplier());
        };
        // Statistics print through report templates in printStatistics, for both views. The
        // management tab describes its printouts by title and columns instead.
        detail.customPrint = [this] { printStatistics(); };
        summary.customPrint = [this] { printStatistics(); };
        // A double click shows the document here, while on the management tab it opens the entry
        // for modification.
        detail.masterDoubleClicked = [this] { btnChaKanClick(); };
    } else {
        summary.master.columns = {
            {data.code, QStringLiteral("编号"), 70},
            {data.name, data.word + QStringLiteral("名称"), 160},
            {QStringLiteral("wfje"), QStringLiteral("未开票金额"), 100, IrK::Amount, true},
        };
        summary.statement = [p = side_.data, supplier](const QueryFilter& f) {
            return InvoiceWaitingSummarySql(*p, f, supplier());
        };
        detail.print.title = side_.waitingDetailTitle;
        detail.print.countRows = true;
        detail.print.columns = {{QStringLiteral("单据号"), QStringLiteral("gl_djh"), 32},
                                {QStringLiteral("日期"), QStringLiteral("fp_rq"), 22},
                                {QStringLiteral("发票号"), QStringLiteral("fp_no"), 24},
                                {QStringLiteral("应开票金额"), QStringLiteral("fp_yfje"), 24, 2, true},
                                {QStringLiteral("已开票金额"), QStringLiteral("fp_kpje"), 24, 2, true},
                                {QStringLiteral("单据类型"), QStringLiteral("fp_djtxt"), 22},
                                {data.word, data.name, 40}};
        summary.print.title = side_.waitingSummaryTitle;
        summary.print.countRows = true;
        summary.print.columns = {{data.word + QStringLiteral("名称"), data.name, 60},
                                 {QStringLiteral("未开票金额"), QStringLiteral("wfje"), 30, 2, true}};
        detail.masterDoubleClicked = [this] { btnModiClick(); };
    }
    summary.exportCaption = QStringLiteral("汇总表");
    std::vector<QueryView> views;
    // The position in this vector is the view number, so detail comes first to match DetailView
    // and SummaryView. Both views are moved from here on and must not be used afterwards.
    views.push_back(std::move(detail));
    views.push_back(std::move(summary));
    auto* page = new QueryPage(o, std::move(views), this);
    page->setObjectName(QStringLiteral("queryPage%1").arg(tab + 1));
    pages_[tab] = page;

    auto* box = new QWidget(page);
    auto* bl = new QHBoxLayout(box);
    bl->setContentsMargins(0, 0, 0, 0);
    bl->addWidget(new QLabel(data.word + QStringLiteral("名称："), box));
    parties_[tab] = new PartyBox(side_.party, side_.boxNames, side_.boxNamesOfTabs[tab], this, box);
    parties_[tab]->SetResolveTypedName(side_.resolveTypedName);
    bl->addWidget(parties_[tab]);
    page->AddFilter(box);
    // Choosing a partner from the panel stores its code in the side's shared current partner,
    // which the entry dialog reads for a new entry, and searches at once.
    connect(parties_[tab], &PartyBox::Chosen, this, [this, tab] {
        *side_.party.current = parties_[tab]->Code();
        Search(tab);
    });
    // The page's own search handler is removed so that the button goes through Search, which
    // resolves the partner first. If both stayed connected, a click would search twice, once
    // without that check.
    disconnect(page->SearchButton(), &QPushButton::clicked, page, nullptr);
    connect(page->SearchButton(), &QPushButton::clicked, this, [this, tab] { Search(tab); });

    DataGrid* grid = page->MasterGrid(DetailView);
    if (stats) {
        // A closing amount that is not zero is shown in red, whichever its sign. The 1e-9
        // tolerance treats the remains of floating-point sums as zero: 0.01 turns red, 1e-12 does
        // not. An invalid QColor leaves the cell as it is.
        grid->SetCellColor([grid](int row, const QString& field) {
            if (field == QLatin1String("fp_ljje") && std::abs(grid->Cell(row, field).toDouble()) > 1e-9)
                return QColor(Qt::red);
            return QColor();
        });
        DataGrid* sum = page->MasterGrid(SummaryView);
        sum->SetCellColor([sum](int row, const QString& field) {
            if (field == QLatin1String("wfje") && std::abs(sum->Cell(row, field).toDouble()) > 1e-9)
                return QColor(Qt::red);
            return QColor();
        });
        btnChaKan = page->AddCommand(QStringLiteral("btnChaKan"), QStringLiteral("查看单据"),
                                     [this] { btnChaKanClick(); });
        btn_Xgjj = page->AddCommand(QStringLiteral("btn_Xgjj"), QStringLiteral("发票登记"),
                                    [this] { btn_XgjjClick(); });
        btn_UnChk = page->AddCommand(QStringLiteral("btn_UnChk"), QStringLiteral("排除单据"),
                                     [this] { btn_UnChkClick(); });
        btn_Cxjs = page->AddCommand(QStringLiteral("btn_Cxjs"), QStringLiteral("重新计算"),
                                    [this] { btn_CxjsClick(); });
        auto* menu = new QMenu(grid);
        QAction* exclude = menu->addAction(QStringLiteral("排除单据(&Z)"));
        exclude->setObjectName(QStringLiteral("N_UnChk"));
        connect(exclude, &QAction::triggered, this, &InvoiceRegisterForm::btn_UnChkClick);
        // Without this policy Qt does not emit customContextMenuRequested. The position arrives in
        // viewport coordinates, hence the mapping through the viewport.
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(grid, &QWidget::customContextMenuRequested, this,
                [menu, grid](const QPoint& pos) { menu->popup(grid->viewport()->mapToGlobal(pos)); });
    } else {
        btnAdd =
            page->AddCommand(QStringLiteral("btnAdd"), QStringLiteral("增加"), [this] { btnAddClick(); });
        btnModi =
            page->AddCommand(QStringLiteral("btnModi"), QStringLiteral("修改"), [this] { btnModiClick(); });
        btnDel =
            page->AddCommand(QStringLiteral("btnDel"), QStringLiteral("删除"), [this] { btnDelClick(); });
        btn_Check = page->AddCommand(QStringLiteral("btn_Check"), QStringLiteral("审核全部"),
                                     [this] { btn_CheckClick(); });
        auto* menu = new QMenu(grid);
        // Makes a menu entry that runs the same member function as the matching button, so the
        // checks live in one place.
        auto item = [this, menu](const char* name, const QString& caption,
                                 void (InvoiceRegisterForm::*fn)()) {
            QAction* a = menu->addAction(caption);
            a->setObjectName(QLatin1String(name));
            connect(a, &QAction::triggered, this, fn);
            return a;
        };
        QAction* add = item("N_Add", QStringLiteral("增加(&X)"), &InvoiceRegisterForm::btnAddClick);
        QAction* modi = item("N_Modi", QStringLiteral("修改(&Y)"), &InvoiceRegisterForm::btnModiClick);
        QAction* del = item("N_Del", QStringLiteral("删除(&Z)"), &InvoiceRegisterForm::btnDelClick);
        QAction* check = item("N_Check", QStringLiteral("单据审核(&W)"), &InvoiceRegisterForm::N_CheckClick);
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(
            grid, &QWidget::customContextMenuRequested, this,
            [this, menu, grid, add, modi, del, check](const QPoint& pos) {
                // Whether the row was entered by hand is read from its document number each time
                // the menu opens. Only numbers with the entry prefix can be modified or deleted;
                // for other rows both items are greyed out.
                const bool manual =
                    currentText(ManagementTab, QStringLiteral("gl_djh")).startsWith(side_.data->entryPrefix);
                add->setEnabled(true);
                modi->setEnabled(manual);
                del->setEnabled(manual);
                // The menu follows the button, whose state FormActivate sets from the operator's
                // right.
                check->setEnabled(btn_Check->isEnabled());
                menu->popup(grid->viewport()->mapToGlobal(pos));
            });
    }
    page->AddCommand(QStringLiteral("btnExit%1").arg(tab + 1), QStringLiteral("退出"), [this] { close(); });
    return page;
}

// Puts the partner code into the code argument and returns false when the text cannot be resolved.
// True with an empty code is possible and means that no partner is chosen, which btnAddClick has
// to test separately. With tell set the box reports a failure itself.
bool InvoiceRegisterForm::PartyOf(int tab, QString& code, bool tell) {
    return parties_[tab]->Resolve(code, tell);
}

void InvoiceRegisterForm::FormActivate() {
    // The window starts afresh on each activation: shared partner, both boxes and both pages are
    // emptied before the partner list is opened.
    side_.party.current->clear();
    for (PartyBox* s : parties_) {
        s->Clear();
        s->HidePanel();
    }
    for (QueryPage* p : pages_) p->Reset();
    side_.party.openList();
    // Changing the tab would fire currentChanged and search only if another tab was current.
    // Blocking the signal and searching explicitly at the end gives exactly one search in both
    // cases.
    cxPage->blockSignals(true);
    cxPage->setCurrentIndex(ManagementTab);
    cxPage->blockSignals(false);
    // btn_CheckClick and N_CheckClick test this enabled state instead of the right itself, so it
    // has to be set before either can be used.
    btn_Check->setEnabled(HasRight(QStringLiteral("wlzk"), side_.checkRight));
    Search(ManagementTab);
}

void InvoiceRegisterForm::FormClose() {
    for (QueryPage* p : pages_) p->CloseQueries();
    for (PartyBox* s : parties_) s->HidePanel();
}

// An unresolved partner stops the search with a message and leaves the old list standing.
void InvoiceRegisterForm::Search(int tab) {
    QString code;
    if (!PartyOf(tab, code, true)) return;
    pages_[tab]->Search();
}

void InvoiceRegisterForm::KeyF2() {
    Search(cxPage->currentIndex());
}

// F5 takes the highlighted partner, and only while the panel is open.
void InvoiceRegisterForm::KeyF5() {
    PartyBox* s = parties_[cxPage->currentIndex()];
    if (s->PanelOpen()) s->TakeCurrent();
}

// The first Esc closes an open partner panel; only without one does the key reach the window
// itself.
void InvoiceRegisterForm::KeyEsc() {
    PartyBox* s = parties_[cxPage->currentIndex()];
    if (s->PanelOpen()) return s->HidePanel();
    FormBase::KeyEsc();
}

// Returns 0 when there is no current row or when the summary view is shown, whose rows are no
// single invoice entries. Callers take 0 as nothing to work on.
qint64 InvoiceRegisterForm::currentId(int tab) const {
    DataGrid* grid = pages_[tab]->MasterGrid(DetailView);
    if (pages_[tab]->CurrentView() != DetailView || grid->CurrentRow() < 0) return 0;
    return grid->Cell(grid->CurrentRow(), QStringLiteral("id")).toLongLong();
}

// Reads the detail grid whatever view is shown, so callers that depend on the view check it
// themselves or go through currentId first.
QString InvoiceRegisterForm::currentText(int tab, const QString& field) const {
    DataGrid* grid = pages_[tab]->MasterGrid(DetailView);
    if (grid->CurrentRow() < 0) return {};
    return grid->CurrentText(field);
}

void InvoiceRegisterForm::btnAddClick() {
    QString code;
    if (!PartyOf(ManagementTab, code, true)) return;
    // A search may run over all partners, but a new entry belongs to one, so an empty code that
    // PartyOf accepts is refused here.
    if (code.isEmpty()) {
        MsgInfo(QStringLiteral("请选择") + side_.data->word + QStringLiteral("！"));
        return;
    }
    *side_.party.current = code;
    // The register and the mode have to be in place before the modal call, because the dialog
    // decides in FormActivate whether it adds or modifies.
    g_activeRegister = this;
    DialogMode = QStringLiteral("add");
    ShowModalForm(side_.entryDialog());
    DialogMode.clear();
}

void InvoiceRegisterForm::btnModiClick() {
    if (pages_[ManagementTab]->CurrentView() != DetailView) {
        MsgInfo(QStringLiteral("修改操作只能在“明细表”进行。"));
        return;
    }
    // Rows without the entry prefix are passed over without a message; the note below the grid
    // explains why. This also covers double clicks, which come here too.
    if (currentId(ManagementTab) == 0 ||
        !currentText(ManagementTab, QStringLiteral("gl_djh")).startsWith(side_.data->entryPrefix))
        return;
    g_activeRegister = this;
    DialogMode = QStringLiteral("modi");
    ShowModalForm(side_.entryDialog());
    DialogMode.clear();
}

void InvoiceRegisterForm::btnDelClick() {
    if (pages_[ManagementTab]->CurrentView() != DetailView) {
        MsgInfo(QStringLiteral("删除操作只能在“明细表”进行。"));
        return;
    }
    // The id is taken before the question is shown, so the answer applies to the row that was
    // current at the click.
    const qint64 id = currentId(ManagementTab);
    if (id == 0 || !currentText(ManagementTab, QStringLiteral("gl_djh")).startsWith(side_.data->entryPrefix))
        return;
    if (!MsgAsk(QStringLiteral("您确定要删除该发票信息吗！"))) return;
    DeleteInvoiceEntry(*side_.data, id);
    Search(ManagementTab);
}

void InvoiceRegisterForm::btn_CheckClick() {
    DataGrid* grid = pages_[ManagementTab]->MasterGrid(DetailView);
    if (!btn_Check->isEnabled() || pages_[ManagementTab]->CurrentView() != DetailView ||
        grid->RowCount() == 0)
        return;
    if (!MsgAsk(QStringLiteral(
            "您的操作将审核当前列表中所有未审核的单据，确认吗？\r\n\r\n（如需审核某个单据，请按右键！）")))
        return;
    // The ids are gathered from the listed rows before the first one is checked, so the loop does
    // not depend on the grid any more. The list is reloaded once at the end rather than after each
    // row.
    std::vector<qint64> ids;
    for (int row : grid->Rows()) ids.push_back(grid->Cell(row, QStringLiteral("id")).toLongLong());
    for (qint64 id : ids) CheckInvoiceRow(*side_.data, id);
    Search(ManagementTab);
}

// The single-row counterpart of btn_CheckClick, reached from the context menu. It explains itself
// with a message on the summary view, where the button just does nothing.
void InvoiceRegisterForm::N_CheckClick() {
    if (!btn_Check->isEnabled()) return;
    if (pages_[ManagementTab]->CurrentView() != DetailView) {
        MsgInfo(QStringLiteral("审核操作只能在“明细表”进行。"));
        return;
    }
    const qint64 id = currentId(ManagementTab);
    if (id == 0 || !MsgAsk(QStringLiteral("您确定要审核当前选中的单据吗！"))) return;
    CheckInvoiceRow(*side_.data, id);
    Search(ManagementTab);
}

void InvoiceRegisterForm::btnChaKanClick() {
    if (currentId(StatisticsTab) == 0) return;
    side_.preview(currentText(StatisticsTab, QStringLiteral("gl_djh")), this);
}

void InvoiceRegisterForm::btn_XgjjClick() {
    if (pages_[StatisticsTab]->CurrentView() != DetailView) {
        MsgInfo(QStringLiteral("发票登记只能在“明细表”进行！"));
        return;
    }
    if (currentId(StatisticsTab) == 0) return;
    // Registration works only on documents with the side's docPrefix; other rows get the side's
    // explanation.
    if (!currentText(StatisticsTab, QStringLiteral("gl_djh")).startsWith(side_.docPrefix)) {
        MsgInfo(side_.registerOnly);
        return;
    }
    DataGrid* grid = pages_[StatisticsTab]->MasterGrid(DetailView);
    // An invoiced amount other than zero, negative ones included, means that an invoice was
    // already entered, so going on takes a confirmation. DialogMode is not set because the
    // registration dialog does not read it.
    if (std::abs(grid->Cell(grid->CurrentRow(), QStringLiteral("fp_kpje")).toDouble()) > 1e-9 &&
        !MsgAsk(QStringLiteral("该单据发票已开，需要继续开票吗？")))
        return;
    g_activeRegister = this;
    ShowModalForm(side_.registrationDialog());
}

void InvoiceRegisterForm::btn_UnChkClick() {
    if (pages_[StatisticsTab]->CurrentView() != DetailView) {
        MsgInfo(QStringLiteral("排除发票只能在明细表进行！"));
        return;
    }
    const qint64 id = currentId(StatisticsTab);
    if (id == 0) return;
    // A row without a document number, unlike the documents listed around it, cannot be excluded.
    if (currentText(StatisticsTab, QStringLiteral("gl_djh")).isEmpty()) {
        MsgInfo(QStringLiteral("单据号为空不能排除！"));
        return;
    }
    if (!MsgAsk(QStringLiteral(
            "该单据不开发票或发票不正确，从列表中排除，\r\n\r\n转到发票管理中等待处理，继续吗？")))
        return;
    ExcludeInvoiceRow(*side_.data, id);
    Search(StatisticsTab);
}

// DialogMode carries the answer back here. It is emptied first, and the dialog sets it to 1 after
// a recalculation, so cancelling leaves it empty and spares the search.
void InvoiceRegisterForm::btn_CxjsClick() {
    DialogMode.clear();
    g_activeRegister = this;
    ShowModalForm(side_.recalcDialog());
    if (!DialogMode.isEmpty()) Search(StatisticsTab);
    DialogMode.clear();
}

void InvoiceRegisterForm::printStatistics() {
    QueryPage* page = pages_[StatisticsTab];
    // The visible view picks the grid, the query and the template together, so the printout
    // matches the screen. An empty list prints nothing.
    const int view = page->CurrentView();
    DataGrid* grid = page->MasterGrid(view);
    if (grid->RowCount() == 0) return;
    report::Report r;
    r.Load(report::TemplatePath(view == DetailView ? side_.detailTemplate : side_.summaryTemplate));
    // The data set name and the variables date1 and date2 are looked up by the templates, so
    // renaming them here means changing the templates as well.
    r.AddDataSet(QStringLiteral("frxDBDataset1"), &page->MasterQuery(view));
    const QueryFilter f = page->Filter();
    r.SetTextVariable(QStringLiteral("date1"), f.fromText);
    r.SetTextVariable(QStringLiteral("date2"), f.toText);
    r.Preview(this, side_.statisticsTitle);
}

// ================================================================== the invoice dialogs

InvoiceDialogBase::InvoiceDialogBase(const InvoiceRegisterSide& side, const QString& name,
                                     const QString& caption, bool documentDate)
    : FormBase(name, caption), side_(side) {
    SetEnterMovesFocus(true);
    auto* lay = new QGridLayout(this);
    lghs = invoiceValueLabel(this, side_.dlgParty);
    ldjh = invoiceValueLabel(this, side_.dlgNumber);
    lyfje = invoiceValueLabel(this, side_.dlgDue);
    // Only the registration shows a document date. Otherwise lcgrq is left untouched, and it has
    // to be null then, because the loop below skips rows without a widget.
    if (documentDate) lcgrq = invoiceValueLabel(this, side_.dlgDocDate);
    tdate = invoiceDateEdit(this, side_.dlgDate);
    comUser = new CodedCombo(this);
    comUser->setObjectName(QStringLiteral("comUser"));
    tfpno = new QLineEdit(this);
    tfpno->setObjectName(QStringLiteral("tfpno"));
    tfpno->setMaxLength(32);
    tje = new NumberEdit(this);
    tje->setObjectName(side_.dlgAmount);
    tnote = new QLineEdit(this);
    tnote->setObjectName(QStringLiteral("tnote"));
    tnote->setMaxLength(200);
    const std::pair<QString, QWidget*> rows[] = {
        {side_.data->word + QStringLiteral("名称："), lghs},
        {documentDate ? side_.numberCaption : QStringLiteral("单据号："), ldjh},
        {QStringLiteral("应开金额："), lyfje},
        {side_.documentDateCaption, lcgrq},
        {QStringLiteral("开票日期："), tdate},
        {QStringLiteral("经办人："), comUser},
        {QStringLiteral("发票号："), tfpno},
        {QStringLiteral("开票金额："), tje},
        {QStringLiteral("备注："), tnote}};
    // r counts only the rows really placed and ends on the next free one, which takes the buttons:
    // row 9 with the document date, row 8 without it.
    int r = 0;
    for (const auto& [caption, w] : rows) {
        if (!w) continue;
        lay->addWidget(new QLabel(caption, this), r, 0);
        lay->addWidget(w, r++, 1);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOK = NewButton(this, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"));
    btnCancel = NewButton(this, QStringLiteral("btnCancel"), QStringLiteral("退出(Esc)"));
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    lay->addLayout(buttons, r, 0, 1, 2);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &InvoiceDialogBase::close);
}

// Returns the chosen handler's code, or an empty text after telling the operator that one is
// needed. The OK handlers stop on the empty text without a message of their own.
QString InvoiceDialogBase::chosenHandler() {
    const QString handler = comUser->CurrentCode();
    if (comUser->currentIndex() < 0 || handler.isEmpty()) {
        MsgInfo(QStringLiteral("经办人不能为空！"));
        return {};
    }
    return handler;
}

InvoiceEntryDialog::InvoiceEntryDialog(const InvoiceRegisterSide& side)
    : InvoiceDialogBase(side, side.entryClass, side.entryCaption, false) {
    // Document numbers are formed for a date, so a new entry gets another number when its date
    // changes. An existing entry keeps the number it has. The number is for display: btnOKClick
    // does not pass it on when adding.
    connect(tdate, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        if (DialogMode == QLatin1String("add"))
            ldjh->setText(GetNewDjh(QStringLiteral("jxc_fpdjb"), QStringLiteral("gl_djh"),
                                    side_.data->entryPrefix, DateText(d)));
    });
}

void InvoiceEntryDialog::FormActivate() {
    fillInvoiceHandlers(comUser);
    SetAmountEditFormat(tje);
    // An id of 0 means adding and a positive one modifying, which is what btnOKClick goes by. It
    // is reset because the same dialog object may be activated again.
    id_ = 0;
    InvoiceRegisterForm* reg = InvoiceRegisterForm::Active();
    if (DialogMode == QLatin1String("modi") && reg) {
        DataGrid* grid =
            reg->Page(InvoiceRegisterForm::ManagementTab)->MasterGrid(InvoiceRegisterForm::DetailView);
        const int row = grid->CurrentRow();
        setWindowTitle(side_.entryModifyTitle);
        id_ = grid->Cell(row, QStringLiteral("id")).toLongLong();
        party_ = grid->Text(row, QStringLiteral("fp_ghskh"));
        lghs->setText(grid->Text(row, side_.data->name));
        ldjh->setText(grid->Text(row, QStringLiteral("gl_djh")));
        // Loading the date is not a change by the user, so the dateChanged handler is kept out.
        tdate->blockSignals(true);
        tdate->setDate(QDate::fromString(grid->Text(row, QStringLiteral("fp_rq")).left(10),
                                         QStringLiteral("yyyy-MM-dd")));
        tdate->blockSignals(false);
        // findText gives -1 for a handler who is not in the list. The combo then stays empty, and
        // the entry cannot be saved until someone is chosen.
        const int user = comUser->findText(grid->Text(row, QStringLiteral("u_name")));
        comUser->setCurrentIndex(user);
        tnote->setText(grid->Text(row, QStringLiteral("fp_note")));
        tfpno->setText(grid->Text(row, QStringLiteral("fp_no")));
        tje->SetValue(grid->Cell(row, QStringLiteral("fp_kpje")).toDouble());
    } else {
        setWindowTitle(side_.entryAddTitle);
        const InvoiceParty& p = *side_.data;
        // btnAddClick has put the resolved, non-empty code here just before opening the dialog.
        party_ = *side_.party.current;
        lghs->setText(db::ValueToText(Db().scalar(
            QStringLiteral("select %1 from %2 where %3=?1").arg(p.name, p.table, p.code), {party_})));
        comUser->setCurrentIndex(comUser->count() > 0 ? 0 : -1);
        tnote->clear();
        tfpno->clear();
        tje->SetValue(0);
        // The number is requested explicitly below, since setting a date that is already there
        // emits nothing. With the signal blocked it is requested once and not twice when the date
        // does change.
        tdate->blockSignals(true);
        tdate->setDate(Today());
        tdate->blockSignals(false);
        ldjh->setText(GetNewDjh(QStringLiteral("jxc_fpdjb"), QStringLiteral("gl_djh"),
                                side_.data->entryPrefix, DateText(Today())));
    }
    // An empty result means that no balance was found for the partner, and the label stays blank
    // instead of showing a zero amount.
    const QString balance = InvoiceLatestBalance(*side_.data, party_);
    lyfje->setText(balance.isEmpty() ? QString() : FormatAmount(balance.toDouble()));
    tfpno->setFocus();
}

void InvoiceEntryDialog::btnOKClick() {
    // Only zero is refused, with a tolerance for floating-point remains. Negative amounts pass,
    // while the registration dialog refuses them.
    if (std::abs(tje->Value()) < 1e-9) {
        MsgInfo(QStringLiteral("开票金额不能为0！"));
        return;
    }
    const QString handler = chosenHandler();
    if (handler.isEmpty()) return;
    InvoiceEntry e{party_, handler, tje->Value(), tfpno->text(), tnote->text(), DateText(tdate->date())};
    if (id_ > 0)
        ModifyInvoiceEntry(*side_.data, id_, e);
    else
        AddInvoiceEntry(*side_.data, e);
    // The register reloads its management list while the dialog is still open, so the entry is
    // listed when the window comes back.
    if (InvoiceRegisterForm* reg = InvoiceRegisterForm::Active())
        reg->Search(InvoiceRegisterForm::ManagementTab);
    close();
}

// ================================================================== 重新计算发票数据

InvoiceRecalcDialog::InvoiceRecalcDialog(const InvoiceRegisterSide& side)
    : FormBase(side.recalcClass, QStringLiteral("重新计算发票数据")), side_(side) {
    auto* lay = new QGridLayout(this);
    lay->addWidget(new QLabel(QStringLiteral("开始计算日期："), this), 0, 0);
    ldate = invoiceValueLabel(this, side_.recalcDateName);
    lay->addWidget(ldate, 0, 1);
    lay->addWidget(new QLabel(side_.data->word + QStringLiteral("名称："), this), 1, 0);
    lghs = invoiceValueLabel(this, side_.recalcPartyName);
    lay->addWidget(lghs, 1, 1);
    auto* hint = new QLabel(side_.recalcHint, this);
    lay->addWidget(hint, 2, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOK = NewButton(this, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"));
    btnCancel = NewButton(this, QStringLiteral("btnCancel"), QStringLiteral("退出(Esc)"));
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    lay->addLayout(buttons, 3, 0, 1, 2);
    connect(btnOK, &QPushButton::clicked, this, &InvoiceRecalcDialog::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &InvoiceRecalcDialog::close);
}

void InvoiceRecalcDialog::FormActivate() {
    InvoiceRegisterForm* reg = InvoiceRegisterForm::Active();
    if (!reg) return;
    // The start date is the one from the statistics filter. btnOKClick reads it back from this
    // label and hands it to RecalcInvoices, so the label's text is input and must keep the
    // filter's date format.
    ldate->setText(reg->Page(InvoiceRegisterForm::StatisticsTab)->Filter().fromText);
    const QString text = reg->Party(InvoiceRegisterForm::StatisticsTab)->Text();
    // An empty box stands for all partners, and the label says so before the operator confirms.
    lghs->setText(text.isEmpty() ? QStringLiteral("所有") + side_.data->word : text);
}

void InvoiceRecalcDialog::btnOKClick() {
    if (MsgAsk(
            QStringLiteral("重新计算可能会修改期末应开发票金额，\r\n\r\n并且不可恢复。现在是否重新计算？"))) {
        QString code;
        InvoiceRegisterForm* reg = InvoiceRegisterForm::Active();
        // A partner text that does not resolve closes the dialog without recalculating, and
        // DialogMode stays empty. An empty box gives an empty code, which goes with the label for
        // all partners.
        if (reg && !reg->PartyOf(InvoiceRegisterForm::StatisticsTab, code, true)) {
            close();
            return;
        }
        RecalcInvoices(*side_.data, code, ldate->text());
        // Tells btn_CxjsClick that the figures were recalculated and the statistics need a new
        // search.
        DialogMode = QStringLiteral("1");
        MsgInfo(QStringLiteral("重新计算完成！"));
    }
    close();
}

// ================================================================== the registration

InvoiceRegistrationDialog::InvoiceRegistrationDialog(const InvoiceRegisterSide& side)
    : InvoiceDialogBase(side, side.registrationClass, side.registrationCaption, true) {}

void InvoiceRegistrationDialog::FormActivate() {
    fillInvoiceHandlers(comUser);
    SetAmountEditFormat(tje);
    // Stays 0 when there is no register or no current row, and btnOKClick then closes without
    // writing.
    id_ = 0;
    InvoiceRegisterForm* reg = InvoiceRegisterForm::Active();
    if (!reg) return;
    DataGrid* grid =
        reg->Page(InvoiceRegisterForm::StatisticsTab)->MasterGrid(InvoiceRegisterForm::DetailView);
    const int row = grid->CurrentRow();
    if (row < 0) return;
    id_ = grid->Cell(row, QStringLiteral("id")).toLongLong();
    lghs->setText(grid->Text(row, side_.data->name));
    ldjh->setText(grid->Text(row, QStringLiteral("gl_djh")));
    const double due = grid->Cell(row, QStringLiteral("fp_yfje")).toDouble();
    lyfje->setText(FormatAmount(due));
    const QString date = grid->Text(row, QStringLiteral("fp_rq")).left(10);
    lcgrq->setText(date);
    // The invoice date starts as the document's date, not today, and can be changed.
    tdate->setDate(QDate::fromString(date, QStringLiteral("yyyy-MM-dd")));
    comUser->setCurrentIndex(comUser->findText(grid->Text(row, QStringLiteral("u_name"))));
    tnote->clear();
    tfpno->clear();
    // The full due amount is proposed: a document with 500 due opens with 500 in the field, and
    // the operator lowers it for a partial invoice.
    tje->SetValue(due);
    tfpno->setFocus();
}

void InvoiceRegistrationDialog::btnOKClick() {
    // Zero is accepted here, unlike in the entry dialog; only negative amounts are refused.
    if (tje->Value() < 0) {
        MsgInfo(QStringLiteral("开票金额不能为负数！"));
        return;
    }
    const QString handler = chosenHandler();
    if (handler.isEmpty()) return;
    if (id_ == 0) {
        close();
        return;
    }
    // The number is kept because the search below reloads the grid, and Locate needs it to find
    // the registered document again.
    const QString number = ldjh->text();
    // The partner field of the entry is left empty; id_ says which row is registered.
    RegisterInvoice(
        *side_.data, id_,
        {QString(), handler, tje->Value(), tfpno->text(), tnote->text(), DateText(tdate->date())});
    if (InvoiceRegisterForm* reg = InvoiceRegisterForm::Active()) {
        reg->Search(InvoiceRegisterForm::StatisticsTab);
        reg->Page(InvoiceRegisterForm::StatisticsTab)
            ->MasterGrid(InvoiceRegisterForm::DetailView)
            ->Locate(QStringLiteral("gl_djh"), number);
    }
    close();
}
