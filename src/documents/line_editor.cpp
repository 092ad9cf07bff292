#include "documents/line_editor.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/goods_units.h"
#include "common/login_state.h"
#include "common/text_format.h"
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/dialog_buttons.h"
#include "common/ui/display_formats.h"
#include "common/ui/goods_unit_combo.h"
#include "common/ui/messages.h"
#include "common/ui/number_edit.h"
#include "common/ui/window_registry.h"
#include "documents/doc_host.h"
#include "documents/doc_window_kind.h"
#include "documents/goods_picker.h"
#include "documents/tied_lines.h"
#include "posting/goods_ledger.h"
#include "posting/price_suggestion.h"
#include "posting/stock.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

#include <memory>
#include <utility>

namespace {

const QString kStagedTable = QStringLiteral("jxc_tempspxf2");
LineEditor* priceCaller = nullptr;

bool off(const QString& flag) {
    return flag == QLatin1String("0") || flag == QLatin1String("False");
}

// Two decimals, halves away from zero, nothing added: how prices are compared.
double round2(double v) {
    return std::round(v * 100) / 100;
}
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// The columns of a line in its table: the kind's line columns, or the staged ones.
struct LineColumns {
    QString price, qty, discount, taxRate, taxPrice, amount, taxAmount, total, baseQty, remark, unit, barcode,
        batchDate;
};

LineColumns kindColumns(const DocLineMap& l) {
    return {l.price, l.qty,     l.discount, l.taxRate, l.taxPrice, l.amount,   l.taxAmount,
            l.total, l.baseQty, l.remark,   l.unit,    l.barcode,  l.batchDate};
}

LineColumns stagedColumns() {
    return {QStringLiteral("ts_dj"),    QStringLiteral("ts_sl"),    QStringLiteral("ts_dzl"),
            QStringLiteral("ts_tax"),   QStringLiteral("ts_taxdj"), QStringLiteral("ts_je"),
            QStringLiteral("ts_taxje"), QStringLiteral("ts_zje"),   QStringLiteral("ts_zsl"),
            QStringLiteral("ts_note"),  QStringLiteral("dw_name"),  QStringLiteral("g_sptm"),
            QStringLiteral("t_scrq")};
}

// Column names and bound values of one statement, built side by side.
struct Values {
    QStringList cols;
    QVariantList vals;
    void add(const QString& col, const QVariant& v) {
        if (col.isEmpty()) return;  // a column the kind does not keep
        cols << col;
        vals << v;
    }
    QString insert(const QString& table) const {
        QStringList marks;
        for (qsizetype i = 0; i < cols.size(); ++i) marks << QStringLiteral("?");
        return QStringLiteral("insert into %1 (%2) values (%3)")
            .arg(table, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    }
    QString update(const QString& table) const {
        QStringList sets;
        for (const QString& c : cols) sets << c + QStringLiteral("=?");
        return QStringLiteral("update %1 set %2 where id=?").arg(table, sets.join(QLatin1Char(',')));
    }
};

// Reopens a list with the statement it had and puts it back on the row.
void reopen(db::Query& q, qint64 id) {
    if (q.Sql().isEmpty()) return;
    q.Close();
    q.Open();
    if (id) q.Locate(QStringLiteral("id"), id);
}

QLabel* caption(QWidget* parent, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

QLabel* detail(QWidget* parent, const QString& name) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    l->setMinimumWidth(150);
    return l;
}

}  // namespace

LineEditor::LineEditor(const DocWindowKind& kind, QWidget* parent)
    : FormBase(kind.editorClass, kind.editorCaption, parent),
      Q_JhLs(&Db(), QStringLiteral("Q_JhLs")),
      Q_Zjbj(&Db(), QStringLiteral("Q_Zjbj")),
      Q_Pc(&Db(), QStringLiteral("Q_Pc")),
      kind_(kind),
      calc_(CurrentLineSettings(kind.priceScope)) {
    SetEnterMovesFocus(true);
    auto* lay = new QVBoxLayout(this);

    // ---- goods details
    auto* info = new QFrame(this);
    info->setFrameShape(QFrame::StyledPanel);
    auto* g = new QGridLayout(info);
    gsn = detail(info, QStringLiteral("gsn"));
    gname = detail(info, QStringLiteral("gname"));
    ggname = detail(info, QStringLiteral("ggname"));
    dwname = detail(info, QStringLiteral("dwname"));
    gsccs = detail(info, QStringLiteral("gsccs"));
    gbzq = detail(info, QStringLiteral("gbzq"));
    gbz = detail(info, QStringLiteral("gbz"));
    gkc = detail(info, QStringLiteral("gkc"));
    gscjj = detail(info, QStringLiteral("gscjj"));
    g->addWidget(caption(info, QStringLiteral("商品编号：")), 0, 0);
    g->addWidget(gsn, 0, 1);
    g->addWidget(caption(info, QStringLiteral("商品名称：")), 0, 2);
    g->addWidget(gname, 0, 3);
    g->addWidget(caption(info, QStringLiteral("商品规格：")), 1, 0);
    g->addWidget(ggname, 1, 1);
    g->addWidget(caption(info, QStringLiteral("单        位：")), 1, 2);
    g->addWidget(dwname, 1, 3);
    g->addWidget(caption(info, QStringLiteral("生产厂商：")), 2, 0);
    g->addWidget(gsccs, 2, 1);
    QLabel* shelfCaption = caption(info, QStringLiteral("保  质  期："));
    g->addWidget(shelfCaption, 2, 2);
    auto* shelf = new QHBoxLayout;
    shelf->addWidget(gbzq);
    QLabel* days = new QLabel(QStringLiteral("天"), info);
    shelf->addWidget(days);
    shelf->addStretch();
    gbzq->setMinimumWidth(0);
    g->addLayout(shelf, 2, 3);
    g->addWidget(caption(info, QStringLiteral("当前库存：")), 3, 0);
    g->addWidget(gkc, 3, 1);
    lblGscjj_ = caption(info, QStringLiteral("上次进价："));
    g->addWidget(lblGscjj_, 3, 2);
    g->addWidget(gscjj, 3, 3);
    g->addWidget(caption(info, QStringLiteral("备        注：")), 4, 0);
    g->addWidget(gbz, 4, 1, 1, 3);
    // Tied lines show the colour in place of the shelf life and the last purchase price.
    gcolor = detail(info, QStringLiteral("gcolor"));
    QLabel* colourCaption = caption(info, QStringLiteral("颜        色："));
    g->addWidget(colourCaption, 5, 0);
    g->addWidget(gcolor, 5, 1);
    const bool tied = kind_.tiedLines();
    for (QWidget* w : std::initializer_list<QWidget*>{shelfCaption, gbzq, days, lblGscjj_, gscjj})
        w->setVisible(!tied);
    colourCaption->setVisible(tied);
    gcolor->setVisible(tied);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    lay->addWidget(info);

    // ---- the line
    auto number = [this](const QString& name) {
        auto* e = new NumberEdit(this);
        e->setObjectName(name);
        e->setMinimumWidth(110);
        return e;
    };
    // The priced line's boxes sit on their own panel, which tied lines do without.
    auto* linePanel = new QWidget(this);
    auto* e = new QGridLayout(linePanel);
    e->setContentsMargins(0, 0, 0, 0);
    tgpjjj = number(kind_.editorPriceName);
    tsl = number(QStringLiteral("tsl"));
    comDw = new QComboBox(this);
    comDw->setObjectName(QStringLiteral("comDw"));
    comDw->setEditable(false);
    comDw->setMinimumWidth(110);
    ttax = number(QStringLiteral("ttax"));
    ttax->SetDecimals(4);
    ttaxdj = number(QStringLiteral("ttaxdj"));
    tdzl = number(QStringLiteral("tdzl"));
    tdzl->SetDecimals(4);
    tzje = number(QStringLiteral("tzje"));
    tscrq = new QDateEdit(this);
    tscrq->setObjectName(QStringLiteral("tscrq"));
    tscrq->setDisplayFormat(kDateFormat);
    tscrq->setCalendarPopup(true);
    lgqrq = new QLabel(this);
    lgqrq->setObjectName(QStringLiteral("lgqrq"));
    tnote = new QLineEdit(this);
    tnote->setObjectName(QStringLiteral("tnote"));
    tnote->setMaxLength(60);

    lblPrice_ = caption(this, kind_.editorPriceLabel);
    lblDw_ = caption(this, QStringLiteral("单位："));
    lblTax_ = caption(this, QStringLiteral("税率："));
    lblPercent_ = new QLabel(QStringLiteral("%"), this);
    lblTaxdj_ = caption(this, QStringLiteral("含税单价："));
    lblDzl_ = caption(this, QStringLiteral("打折率："));
    lblDzlHint_ = new QLabel(QStringLiteral("1为不打折,0.8为打8折"), this);
    lblZje_ = caption(this, QStringLiteral("总计："));

    btnSpsj = new QToolButton(this);
    btnSpsj->setObjectName(QStringLiteral("btnSpsj"));
    btnSpsj->setText(QStringLiteral("…"));
    btnSpsj->setFocusPolicy(Qt::NoFocus);
    e->addWidget(lblPrice_, 0, 0);
    auto* price = new QHBoxLayout;
    price->addWidget(tgpjjj, 1);
    price->addWidget(btnSpsj);
    e->addLayout(price, 0, 1);
    if (!tied) {
        e->addWidget(caption(this, QStringLiteral("数量：")), 0, 2);
        e->addWidget(tsl, 0, 3);
    }
    e->addWidget(lblDw_, 0, 4);
    e->addWidget(comDw, 0, 5);
    e->addWidget(lblTax_, 1, 0);
    auto* tax = new QHBoxLayout;
    tax->addWidget(ttax, 1);
    tax->addWidget(lblPercent_);
    e->addLayout(tax, 1, 1);
    e->addWidget(lblTaxdj_, 1, 2);
    e->addWidget(ttaxdj, 1, 3);
    e->addWidget(lblDzl_, 2, 0);
    e->addWidget(tdzl, 2, 1);
    e->addWidget(lblDzlHint_, 2, 2, 1, 2);
    e->addWidget(lblZje_, 2, 4);
    e->addWidget(tzje, 2, 5);
    e->addWidget(caption(this, QStringLiteral("生产日期：")), 3, 0);
    e->addWidget(tscrq, 3, 1);
    e->addWidget(caption(this, QStringLiteral("过期日期：")), 3, 2);
    e->addWidget(lgqrq, 3, 3);
    if (!kind_.lineWarehouseCaption.isEmpty()) {
        comCk = new CodedCombo(this);
        comCk->setObjectName(QStringLiteral("comCk"));
        e->addWidget(caption(this, kind_.lineWarehouseCaption), 3, 4);
        e->addWidget(comCk, 3, 5);
        connect(comCk, &QComboBox::currentIndexChanged, this, &LineEditor::comCkPropertiesChange);
    }
    e->addWidget(caption(this, QStringLiteral("备注：")), 4, 0);
    e->addWidget(tnote, 4, 1, 1, 5);
    // Selling kinds.
    lzhj = new QLabel(this);
    lzhj->setObjectName(QStringLiteral("lzhj"));
    tlsj = number(QStringLiteral("tlsj"));
    tcbj = number(QStringLiteral("tcbj"));
    lblLsj_ = caption(this, QStringLiteral("零售价："));
    lblCbj_ = caption(this, QStringLiteral("基本单位成本价："));
    lblZhj_ = caption(this, QStringLiteral("折后价："));
    e->addWidget(lblZhj_, 2, 6);
    e->addWidget(lzhj, 2, 7);
    e->addWidget(lblLsj_, 5, 0);
    e->addWidget(tlsj, 5, 1);
    e->addWidget(lblCbj_, 5, 2);
    e->addWidget(tcbj, 5, 3);
    for (QWidget* w : std::initializer_list<QWidget*>{btnSpsj, lzhj, tlsj, tcbj, lblLsj_, lblCbj_, lblZhj_})
        w->setVisible(kind_.salePricing);
    // The kind's own line fields, two a row under the others.
    for (size_t i = 0; i < kind_.lineExtras.size(); ++i) {
        const DocLineExtra& x = kind_.lineExtras[i];
        QWidget* box = nullptr;
        if (x.account) {
            auto* combo = new QComboBox(this);
            combo->setObjectName(x.boxName);
            box = combo;
        } else {
            box = number(x.boxName);
        }
        extras_.push_back(box);
        const int row = 6 + int(i) / 2;
        const int col = (int(i) % 2) * 2;
        e->addWidget(caption(this, x.caption), row, col);
        e->addWidget(box, row, col + 1);
    }
    for (int c : {1, 3, 5}) e->setColumnStretch(c, 1);
    lay->addWidget(linePanel);
    linePanel->setVisible(!tied);

    // ---- a tied line: the quantity beside the source line's
    auto* tiedPanel = new QFrame(this);
    tiedPanel->setFrameShape(QFrame::StyledPanel);
    auto* t = new QGridLayout(tiedPanel);
    tjhsl = number(QStringLiteral("tjhsl"));
    tjhsl->setReadOnly(true);
    trksl = number(QStringLiteral("trksl"));
    trksl->setReadOnly(true);
    tjsn = detail(tiedPanel, QStringLiteral("tjsn"));
    lscrq = detail(tiedPanel, QStringLiteral("lscrq"));
    tjhrq = new QDateEdit(tiedPanel);
    tjhrq->setObjectName(QStringLiteral("tjhrq"));
    tjhrq->setDisplayFormat(kDateFormat);
    tjhrq->setCalendarPopup(true);
    const TiedLineSource& src = kind_.tied;
    t->addWidget(caption(tiedPanel, src.qtyLabel), 0, 0);
    if (tied) t->addWidget(tsl, 0, 1);
    t->addWidget(caption(tiedPanel, src.orderedCaption + QStringLiteral("：")), 0, 2);
    t->addWidget(tjhsl, 0, 3);
    t->addWidget(caption(tiedPanel, src.doneLabel), 1, 0);
    t->addWidget(trksl, 1, 1);
    t->addWidget(caption(tiedPanel, QStringLiteral("生产日期：")), 1, 2);
    t->addWidget(lscrq, 1, 3);
    t->addWidget(caption(tiedPanel, src.numberCaption + QStringLiteral("：")), 2, 0);
    t->addWidget(tjsn, 2, 1);
    QLabel* deliveryCaption = caption(tiedPanel, QStringLiteral("交货日期："));
    t->addWidget(deliveryCaption, 2, 2);
    t->addWidget(tjhrq, 2, 3);
    deliveryCaption->setVisible(!src.deliveryColumn.isEmpty());
    tjhrq->setVisible(!src.deliveryColumn.isEmpty());
    t->setColumnStretch(1, 1);
    t->setColumnStretch(3, 1);
    lay->addWidget(tiedPanel);
    tiedPanel->setVisible(tied);

    // ---- history and quotes
    cxPage = new QTabWidget(this);
    cxPage->setObjectName(QStringLiteral("cxPage"));
    cxTab1 = new QWidget(cxPage);
    cxTab1->setObjectName(QStringLiteral("cxTab1"));
    cxGridView = new DataGrid(cxTab1);
    cxGridView->setObjectName(QStringLiteral("cxGridView"));
    (new QVBoxLayout(cxTab1))->addWidget(cxGridView);
    cxTab2 = new QWidget(cxPage);
    cxTab2->setObjectName(QStringLiteral("cxTab2"));
    cxGrid1View = new DataGrid(cxTab2);
    cxGrid1View->setObjectName(QStringLiteral("cxGrid1View"));
    (new QVBoxLayout(cxTab2))->addWidget(cxGrid1View);
    cxPage->addTab(cxTab1, kind_.historyTab);
    cxPage->addTab(cxTab2, QStringLiteral("报价记录"));
    cxGridView->SetQuery(&Q_JhLs);
    cxGridView->AddColumn(QStringLiteral("j_jhrq"), kind_.historyDateCaption, 90);
    cxGridView->AddColumn(kind_.historyNumberColumn, QStringLiteral("单据号"), 130);
    cxGridView->AddColumn(kind_.line.price, kind_.historyPriceCaption, 90);
    cxGridView->AddColumn(kind_.line.qty, QStringLiteral("数量"), 80);
    cxGridView->AddColumn(kind_.line.total, QStringLiteral("总金额"), 100);
    cxGridView->SetAutoColumnWidth(true);
    cxGrid1View->SetQuery(&Q_Zjbj);
    cxGrid1View->AddColumn(QStringLiteral("gb_bjrq"), QStringLiteral("报价日期"), 90);
    cxGrid1View->AddColumn(QStringLiteral("gb_bj"), QStringLiteral("报价"), 80);
    cxGrid1View->AddColumn(QStringLiteral("g_jj"), QStringLiteral("预设进价"), 80);
    cxGrid1View->AddColumn(QStringLiteral("g_sj"), QStringLiteral("预设售价"), 80);
    cxGrid1View->AddColumn(QStringLiteral("u_name"), QStringLiteral("报价人"), 80);
    cxGrid1View->AddColumn(QStringLiteral("gb_note"), QStringLiteral("备注"), 120);
    cxGrid1View->SetAutoColumnWidth(true);
    // The batches the goods can be taken from (kinds that take stock out).
    cxTab3 = new QWidget(cxPage);
    cxTab3->setObjectName(QStringLiteral("cxTab3"));
    auto* batches = new QVBoxLayout(cxTab3);
    cxGridPc = new DataGrid(cxTab3);
    cxGridPc->setObjectName(QStringLiteral("cxGridPc"));
    cxGridPc->SetQuery(&Q_Pc);
    cxGridPc->AddColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 100);
    cxGridPc->AddColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 180);
    cxGridPc->AddColumn(QStringLiteral("t_sl"), QStringLiteral("数量"), 90);
    cxGridPc->AddColumn(QStringLiteral("t_scrq"), QStringLiteral("生产日期"), 100);
    cxGridPc->SetAutoColumnWidth(true);
    batches->addWidget(cxGridPc, 1);
    batches->addWidget(new QLabel(QStringLiteral("通过点击列表可以选择不同的批次"), cxTab3));
    cxPage->addTab(cxTab3, kind_.batchTab);
    cxPage->setTabVisible(2, kind_.takesStock);
    cxPage->setMinimumHeight(190);
    lay->addWidget(cxPage, 1);
    // A tied line has no prices, history or batches to show.
    cxPage->setVisible(!tied);

    btnOK = NewButton(this, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"));
    btnCancel = NewButton(this, QStringLiteral("btnCancel"), QStringLiteral("退出(Esc)"));
    AddButtonRow(lay, {btnOK, btnCancel});
    BindKey(Qt::Key_F5, btnOK);

    connect(btnOK, &QPushButton::clicked, this, &LineEditor::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &LineEditor::btnCancelClick);
    connect(cxGridPc, &QAbstractItemView::clicked, this, [this] { setSppc(); });
    connect(btnSpsj, &QToolButton::clicked, this, &LineEditor::btnSpsjClick);
    connect(tsl, &QLineEdit::textChanged, this, &LineEditor::tslPropertiesChange);
    connect(tgpjjj, &QLineEdit::textChanged, this, &LineEditor::tgpjjjPropertiesChange);
    connect(ttax, &QLineEdit::textChanged, this, &LineEditor::ttaxPropertiesChange);
    connect(tdzl, &QLineEdit::textChanged, this, &LineEditor::tdzlPropertiesChange);
    // The tax price and total boxes react to the operator's own typing only. textEdited
    // comes before the box has taken the new number, so the reaction waits for textChanged.
    auto typed = [this](NumberEdit* box, void (LineEditor::*handler)()) {
        auto pending = std::make_shared<bool>(false);
        connect(box, &QLineEdit::textEdited, this, [pending] { *pending = true; });
        connect(box, &QLineEdit::textChanged, this, [this, pending, handler] {
            if (!std::exchange(*pending, false)) return;
            (this->*handler)();
        });
    };
    typed(ttaxdj, &LineEditor::ttaxdjKeyUp);
    typed(tzje, &LineEditor::tzjeKeyUp);
    connect(comDw, &QComboBox::currentIndexChanged, this, &LineEditor::comDwChange);
    connect(tscrq, &QDateEdit::dateChanged, this, &LineEditor::tscrqChange);
    connect(cxGridView, &DataGrid::RowDoubleClicked, this, &LineEditor::cxGridViewCellDblClick);
    connect(cxGrid1View, &DataGrid::RowDoubleClicked, this, &LineEditor::cxGrid1ViewCellDblClick);
    tsl->installEventFilter(this);
    tdzl->installEventFilter(this);
    if (tied)
        resize(620, 300);
    else
        resize(720, 560);
}

LineEditor::Mode LineEditor::modeOf(const QString& dialogMode) const {
    if (dialogMode == kind_.newDialogMode()) return Mode::New;
    if (dialogMode == kind_.dialogMode) return Mode::Entry;
    if (dialogMode == kind_.addDialogMode()) return Mode::Add;
    if (dialogMode == kind_.modiDialogMode()) return Mode::Staged;
    if (dialogMode == kind_.pendingDialogMode()) return Mode::Pending;
    return Mode::Other;
}

db::Query* LineEditor::editedRows(DocHost* host) const {
    switch (mode_) {
        case Mode::Entry:
            return &host->EntryLines();
        case Mode::Staged:
            return &F_DataModule->Q_Tempspxf;
        case Mode::Pending:
            return &host->PendingLines();
        default:
            return nullptr;
    }
}

void LineEditor::FormActivate() {
    DocHost* host = ActiveDocHost();
    if (kind_.tiedLines()) return activateTied(host);
    {
        QScopedValueRollback<bool> guard(filling_, true);
        calc_.ClearSkip();
        calc_.SetSettings(CurrentLineSettings(kind_.priceScope));
        mode_ = modeOf(DialogMode);
        // The document's own lines need the document window that holds them.
        if (!host && (mode_ == Mode::New || mode_ == Mode::Entry || mode_ == Mode::Pending))
            mode_ = Mode::Other;
        goods_ = SelectedKey;

        warehouse_.clear();
        party_.clear();
        date_ = Today();
        if (host && DocKind == kind_.docKind) {
            warehouse_ = host->EntryWarehouse();
            party_ = host->EntryParty();
            date_ = host->EntryDate();
        } else if (host && DocKind == kind_.pendingDocKind) {
            db::Query& doc = host->PendingHeaders();
            if (doc.Active() && !doc.IsEmpty()) {
                warehouse_ = doc.FieldByName(kind_.header.warehouse).AsString();
                if (!kind_.header.party.isEmpty()) party_ = doc.FieldByName(kind_.header.party).AsString();
                const QDate d = QDate::fromString(doc.FieldByName(kind_.header.date).AsString().left(10),
                                                  QStringLiteral("yyyy-MM-dd"));
                if (d.isValid()) date_ = d;
            }
        }

        if (!kind_.pickerWarehouseBoxCaption.isEmpty()) {
            // The goods leave the warehouse the picker chose, or the one the line holds.
            if (mode_ == Mode::Add) {
                if (auto* picker = dynamic_cast<GoodsPicker*>(WindowInstance(kind_.pickerClass)))
                    warehouse_ = picker->Warehouse();
            } else if (db::Query* rows = editedRows(host); rows && rows->Active() && !rows->IsEmpty()) {
                const QString column = mode_ == Mode::Staged ? QStringLiteral("ghs_sn") : kind_.line.warehouse;
                const QString held = rows->FieldByName(column).AsString();
                if (!held.isEmpty()) warehouse_ = held;
            }
        }
        FillGoodsUnits(comDw, goods_);
        applyFormats();
        loadGoods();
        if (kind_.salePricing) {
            tlsj->SetValue(retailText_.toDouble());
            tcbj->SetValue(GetAvgCost(goods_, warehouse_, documentDate(host)));
        }
        // Kinds without a purchase history (the stock documents) show only their batches.
        cxPage->setTabVisible(0, static_cast<bool>(kind_.historySql));
        cxPage->setCurrentIndex(kind_.historySql ? 0 : 2);
        loadLine(host);
        showExpiry();
        if (comCk) {
            // The line's own warehouse; a new line's is the document's.
            FillWarehouseCombo(comCk, KindWarehouseBound(kind_), QString());
            QString chosen = warehouse_;
            if (db::Query* rows = editedRows(host); rows && rows->Active() && !rows->IsEmpty())
                chosen = rows->FieldByName(mode_ == Mode::Staged ? QStringLiteral("ghs_sn")
                                                                 : kind_.line.warehouse)
                             .AsString();
            int at = -1;
            for (int i = 0; i < comCk->count() && at < 0; ++i)
                if (GetComboCode(comCk, i) == chosen) at = i;
            comCk->setCurrentIndex(at >= 0 ? at : (comCk->count() > 0 ? 0 : -1));
        }

        if (kind_.historySql) Q_JhLs.Open(kind_.historySql(goods_, party_));
        if (kind_.quoteSql) Q_Zjbj.Open(kind_.quoteSql(goods_, party_));
        const bool quotes = !Q_Zjbj.IsEmpty();
        cxPage->setTabVisible(1, quotes);
        if (quotes) cxPage->setCurrentIndex(1);
        if (kind_.takesStock) openBatches();

        // A stored tax price and total give way to what the loaded values make.
        calc_.ApplyTaxPriceRule();
        showValues(true);
        showDiscounted();
        applyVisibility();
        tsl->setEnabled(!kind_.proposeQty);
        tscrq->setEnabled(!kind_.proposeBatchDate);
    }
    tsl->setFocus();
}

void LineEditor::FormClose() {
    Q_JhLs.Close();
    Q_Zjbj.Close();
    Q_Pc.Close();
}

void LineEditor::openBatches() {
    Q_Pc.Open(
        QStringLiteral("select a.*,b.g_name from jxc_tkc a,jxc_goods b where a.g_sn=b.g_sn and %4"
                       "a.g_sn=%1 and a.ck_sn=%2 order by %3")
            .arg(SqlQuote(goods_), SqlQuote(warehouse_),
                 kind_.salePricing ? QStringLiteral("a.t_scrq,a.id") : QStringLiteral("a.id"),
                 kind_.editorOffersAllBatches ? QString() : QStringLiteral("a.t_sl>0 and ")));
    cxPage->setCurrentWidget(cxTab3);
    stock_ = gkc->text().toDouble();
    if (Q_Pc.IsEmpty()) return;
    switch (mode_) {
        case Mode::New:
        case Mode::Add:
            // A new line comes from the first batch with stock.
            cxGridPc->SetCurrentRow(0);
            setSppc();
            break;
        case Mode::Entry:
        case Mode::Staged:
            setCurrKc();
            break;
        case Mode::Pending:
            if (kind_.salePricing) setCurrKc();
            break;
        default:
            break;  // a saved document's line: held against the warehouse's stock
    }
}

void LineEditor::setSppc() {
    const int row = cxGridPc->CurrentRow();
    if (!kind_.takesStock || row < 0) return;
    const QDate d = QDate::fromString(cxGridPc->Text(row, QStringLiteral("t_scrq")).trimmed(),
                                      QStringLiteral("yyyy-M-d"));
    if (d.isValid()) tscrq->setDate(d);
    showExpiry();
    stock_ = cxGridPc->Cell(row, QStringLiteral("t_sl")).toDouble();
    gkc->setText(db::FormatReal(stock_));
}

void LineEditor::setCurrKc() {
    const QString date = tscrq->date().toString(kDateFormat);
    for (int row : cxGridPc->Rows()) {
        if (cxGridPc->Text(row, QStringLiteral("t_scrq")).trimmed() != date) continue;
        cxGridPc->SetCurrentRow(row);
        stock_ = cxGridPc->Cell(row, QStringLiteral("t_sl")).toDouble();
        gkc->setText(db::FormatReal(stock_));
        return;
    }
}

LineEditor::UnitChoice LineEditor::unitChoice() const {
    // The unit: the one chosen; an edited line whose own unit the box does not offer (an
    // auxiliary unit with auxiliary units off, a unit since removed) keeps it, with the
    // factor and barcode it was stored with.
    UnitChoice u;
    u.unit = comDw->currentIndex() >= 0 ? comDw->currentText() : QString();
    if (comDw->currentIndex() < 0 && rowId_ != 0 && !storedUnit_.isEmpty()) {
        u.unit = storedUnit_;
        u.barcode = storedBarcode_;
        u.factor = storedFactor_;
    } else {
        u.barcode = GetUnitBarcode(goods_, u.unit);
        u.factor = StrIsTrue(ParamFzdw) ? GetUnitFactor(goods_, u.unit) : 1;
    }
    return u;
}

bool LineEditor::stockAllows() {
    if (calc_.Values().qty <= 0) {
        MsgInfo(calc_.Values().qty == 0 && !kind_.zeroQtyRefusal.isEmpty() ? kind_.zeroQtyRefusal
                                                                           : kind_.qtyRefusal);
        tsl->setFocus();
        return false;
    }
    if (!kind_.holdsStock) return true;
    if (calc_.Values().qty * unitChoice().factor <= stock_ + 1e-9) return true;
    if (kind_.stockAlwaysRefuses || ParamKc == QLatin1String("0") || ParamKc == QLatin1String("False")) {
        MsgInfo(kind_.stockRefusal);
        return false;
    }
    return MsgAsk(kind_.stockQuestion);
}

void LineEditor::applyFormats() {
    for (NumberEdit* box : {tgpjjj, ttaxdj, tzje}) SetAmountEditFormat(box);
    SetQtyEditFormat(tsl);
    SetAmountColumnFormat(cxGridView, kind_.line.price);
    SetAmountColumnFormat(cxGridView, kind_.line.total);
    SetQtyColumnFormat(cxGridView, kind_.line.qty);
    SetQtySummaryFormat(cxGridView, kind_.line.qty);
    for (const char* f : {"gb_bj", "g_jj", "g_sj"})
        SetAmountColumnFormat(cxGrid1View, QString::fromLatin1(f));
}

void LineEditor::applyVisibility() {
    applyPriceVisibility();
    if (!kind_.giftLines) return;
    // A gift has a quantity, a batch and a note: nothing to price.
    for (QWidget* w : std::initializer_list<QWidget*>{lblGscjj_, gscjj, lblPrice_, tgpjjj, btnSpsj, lblZhj_, lzhj,
                                                      lblDw_, comDw, lblTax_, ttax, lblPercent_, lblTaxdj_, ttaxdj,
                                                      lblDzl_, tdzl, lblDzlHint_, lblZje_, tzje, lblLsj_, tlsj,
                                                      lblCbj_, tcbj})
        w->setVisible(false);
}

void LineEditor::applyPriceVisibility() {
    const bool cost = kind_.PricesShown();
    for (QWidget* w :
         std::initializer_list<QWidget*>{lblGscjj_, gscjj, lblPrice_, tgpjjj, cxPage, lblZje_, tzje})
        w->setVisible(cost);
    if (kind_.totalByRoundedTaxPrice) {
        lblZje_->setVisible(false);
        tzje->setVisible(false);
    }
    cxGridView->SetColumnAllowed(kind_.line.price, cost);
    cxGridView->SetColumnAllowed(kind_.line.total, cost);
    for (const char* f : {"gb_bj", "g_jj", "g_sj"})
        cxGrid1View->SetColumnAllowed(QString::fromLatin1(f), cost);
    // Kinds whose lines keep no tax or discount never show them.
    const bool tax = StrIsTruePay(ParamHs, kind_.priceScope) && !kind_.line.taxRate.isEmpty();
    for (QWidget* w : std::initializer_list<QWidget*>{lblTax_, ttax, lblPercent_, lblTaxdj_, ttaxdj})
        w->setVisible(tax);
    const bool discount = StrIsTruePay(ParamJhzk, kind_.priceScope) && !kind_.line.discount.isEmpty();
    for (QWidget* w : std::initializer_list<QWidget*>{lblDzl_, tdzl, lblDzlHint_}) w->setVisible(discount);
    // Lines in the main unit only (losses, overflows) offer no other unit.
    const bool units = StrIsTrue(ParamFzdw) && !kind_.line.unit.isEmpty();
    lblDw_->setVisible(units);
    comDw->setVisible(units);
    if (kind_.salePricing) {
        // The purchase price is not shown to the seller.
        lblGscjj_->setVisible(false);
        gscjj->setVisible(false);
        btnSpsj->setVisible(cost);
        const bool retail = StrIsTrue(ParamLsj);
        lblLsj_->setVisible(retail);
        tlsj->setVisible(retail);
        const bool editCost = StrIsTrue(ParamCs002) && RightEditSaleCost;
        lblCbj_->setVisible(editCost);
        tcbj->setVisible(editCost);
        lblZhj_->setVisible(discount);
        lzhj->setVisible(discount);
        // Sale prices change only where the switch allows it.
        const bool priceFixed = cost && !StrIsTrue(ParamXgdj);
        tgpjjj->setEnabled(!priceFixed);
        btnSpsj->setEnabled(!priceFixed);
    }
}

void LineEditor::loadGoods() {
    OpenSelect(QStringLiteral("select * from jxc_goods where g_sn=%1").arg(SqlQuote(goods_)));
    db::Query& q = F_DataModule->QuerySelect;
    const bool found = !q.IsEmpty();
    auto text = [&](const QString& field) { return found ? q.FieldByName(field).AsString() : QString(); };
    gsn->setText(text(QStringLiteral("g_sn")));
    gname->setText(text(QStringLiteral("g_name")));
    ggname->setText(text(QStringLiteral("gg_name")));
    dwname->setText(text(QStringLiteral("dw_name")));
    gsccs->setText(text(QStringLiteral("g_sccs")));
    gbzq->setText(text(QStringLiteral("g_bzq")));
    gbz->setText(text(QStringLiteral("g_bz")));
    gscjj->setText(QStringLiteral("￥") + FormatAmountText(text(QStringLiteral("g_scjj")).toDouble()) +
                   QStringLiteral("元"));
    shelfLife_ = static_cast<int>(text(QStringLiteral("g_bzq")).toDouble());
    double preset = found ? q.FieldByName(kind_.defaultPriceColumn()).AsFloat() : 0;
    salePrice_ = found ? q.FieldByName(QStringLiteral("g_sj")).AsFloat() : 0;
    retailText_ = text(QStringLiteral("g_lsj"));
    if (kind_.salePricing && found) {
        // The level's own price where it has one, else the preset sale price.
        preset = q.FieldByName(QStringLiteral("g_sj")).AsFloat();
        const QString level = GetKhPriceLevel(party_);
        const QString column = PriceLevelColumn(level);
        if (level != QLatin1String("1000") && column != QLatin1String("g_sj") && q.HasField(column) &&
            q.FieldByName(column).AsFloat() != 0)
            preset = q.FieldByName(column).AsFloat();
    }
    q.Close();
    if (kind_.proposePrice) preset = kind_.proposePrice(goods_, warehouse_, date_, QString(), 1);
    gkc->setText(GetStockQty(warehouse_, goods_));

    LineValues v = calc_.Values();
    v.price = preset;
    calc_.Load(v);
}

void LineEditor::selectFirstUnit() {
    QScopedValueRollback<bool> guard(filling_, true);
    comDw->setCurrentIndex(comDw->count() > 0 ? 0 : -1);
}

void LineEditor::loadLine(DocHost* host) {
    rowId_ = 0;
    storedUnit_.clear();
    storedBarcode_.clear();
    storedFactor_ = 1;
    QString dateCandidate = gbzq->text();  // a shelf life is never a date: a new line opens today
    db::Query* rows = editedRows(host);
    if (rows && (!rows->Active() || rows->IsEmpty())) {
        mode_ = Mode::Other;  // nothing to edit: the fields can be looked at only
        rows = nullptr;
    }
    LineValues v = calc_.Values();
    if (rows) {
        const LineColumns c = mode_ == Mode::Staged ? stagedColumns() : kindColumns(documentKind(host).line);
        auto num = [rows](const QString& f) { return f.isEmpty() ? 0.0 : rows->FieldByName(f).AsFloat(); };
        auto text = [rows](const QString& f) { return f.isEmpty() ? QString() : rows->FieldByName(f).AsString(); };
        rowId_ = rows->FieldByName(QStringLiteral("id")).AsLargeInt();
        v.price = num(c.price);
        v.qty = num(c.qty);
        v.discount = c.discount.isEmpty() ? 1 : num(c.discount);
        v.taxRate = num(c.taxRate);
        v.taxPrice = num(c.taxPrice);
        v.total = num(c.total);
        tnote->setText(text(c.remark));
        storedUnit_ = text(c.unit);
        storedBarcode_ = text(c.barcode);
        if (c.baseQty.isEmpty()) {
            storedFactor_ = 1;  // lines in the main unit
        } else {
            const db::Field baseQty = rows->FieldByName(c.baseQty);
            storedFactor_ =
                v.qty != 0 && !baseQty.IsNull() ? baseQty.AsFloat() / v.qty : GetUnitFactor(goods_, storedUnit_);
        }
        // The unit's sale price as the line carries it.
        const QString sale = mode_ == Mode::Staged ? (kind_.line.salePrice.isEmpty() ? QString() : QStringLiteral("ts_dzl"))
                                                   : kind_.line.salePrice;
        if (!sale.isEmpty()) salePrice_ = num(sale);
        comDw->setCurrentIndex(comDw->findText(storedUnit_, Qt::MatchExactly));
        dwname->setText(storedUnit_);
        dateCandidate = text(c.batchDate);
        if (kind_.salePricing) {
            const bool st = mode_ == Mode::Staged;
            const QString retail = st ? QStringLiteral("ts_lsj") : kind_.line.retail;
            const QString cost = st ? QStringLiteral("ts_cbj2") : kind_.line.baseCost;
            if (!retail.isEmpty() && rows->HasField(retail)) tlsj->SetValue(rows->FieldByName(retail).AsFloat());
            if (StrIsTrue(ParamCs002) && RightEditSaleCost && !cost.isEmpty() && rows->HasField(cost))
                tcbj->SetValue(rows->FieldByName(cost).AsFloat());
        }
    } else {
        // A new line: main unit, no discount, the default tax rate; the quantity stays as
        // the previous use left it.
        selectFirstUnit();
        if (kind_.editorNewLineOfOne) v.qty = 1;
        v.discount = 1;
        v.taxRate = ParamTax.toDouble();
        tnote->clear();
        if (kind_.giftLines) {
            // A gift starts at one piece, free.
            v.qty = 1;
            v.price = 0;
            v.taxRate = 0;
        }
        if (kind_.salePricing) {
            const QString suggested = GetSalePrice(party_, goods_);
            if (!suggested.isEmpty()) v.price = suggested.toDouble();
        }
        if (kind_.proposeQty) v.qty = kind_.proposeQty();
        if (kind_.proposeBatchDate) dateCandidate = kind_.proposeBatchDate();
    }
    loadExtras(rows, mode_ == Mode::Staged);
    calc_.Load(v);
    const QDate d = QDate::fromString(dateCandidate.trimmed(), QStringLiteral("yyyy-M-d"));
    tscrq->setDate(d.isValid() ? d : Today());
}

void LineEditor::loadExtras(db::Query* rows, bool staged) {
    for (size_t i = 0; i < extras_.size(); ++i) {
        const DocLineExtra& x = kind_.lineExtras[i];
        const QString col = staged ? x.staged : x.column;
        const bool stored = rows && rows->HasField(col);
        if (auto* combo = qobject_cast<QComboBox*>(extras_[i])) {
            combo->clear();
            db::Query q(&Db());
            q.Open(QStringLiteral("select yh_name from jxc_yhzh order by id"));
            for (int r = 0; r < q.RecordCount(); ++r) combo->addItem(q.CellText(r, 0));
            const int at = stored ? combo->findText(rows->FieldByName(col).AsString()) : 0;
            combo->setCurrentIndex(at >= 0 ? at : 0);
        } else {
            auto* box = static_cast<NumberEdit*>(extras_[i]);
            SetAmountEditFormat(box);
            box->SetValue(stored ? rows->FieldByName(col).AsFloat() : 0.0);
        }
    }
}

void LineEditor::showExpiry() {
    lgqrq->setText(tscrq->date().addDays(shelfLife_).toString(kDateFormat));
}

void LineEditor::showValues(bool force) {
    QScopedValueRollback<bool> guard(pushing_, true);
    const LineValues& v = calc_.Values();
    const std::pair<NumberEdit*, double> boxes[] = {{tgpjjj, v.price},    {ttax, v.taxRate},
                                                    {ttaxdj, v.taxPrice}, {tdzl, v.discount},
                                                    {tsl, v.qty},         {tzje, v.total}};
    // A box the operator is typing in keeps its text while it holds the same number.
    for (const auto& [box, value] : boxes)
        if (force || box->Value() != value) box->SetValue(value);
}

void LineEditor::boxChanged(NumberEdit* box, void (LineArithmetic::*take)(double), const double* held) {
    if (filling_ || pushing_ || (held && box->Value() == *held)) return;
    (calc_.*take)(box->Value());
    showValues();
    showDiscounted();
}

void LineEditor::showDiscounted() {
    if (!kind_.salePricing) return;
    const LineValues& v = calc_.Values();
    lzhj->setText(db::FormatReal(LineArithmetic::Shown(v.discount * v.price)));
}

double LineEditor::salePrice(int unitIndex, const QString& unit) const {
    if (kind_.unitPriceByLevel) return UnitLevelPrice(goods_, party_, unitIndex == 0 ? QString() : unit);
    const QString p = unitIndex == 0 ? GetSalePrice(party_, goods_) : GetUnitSalePrice(party_, goods_, unit);
    return p.toDouble();
}

QString LineEditor::documentDate(DocHost* host) const {
    if (host && DocKind == kind_.pendingDocKind) {
        db::Query& doc = host->PendingHeaders();
        if (doc.Active() && !doc.IsEmpty()) return doc.FieldByName(kind_.header.date).AsString().left(10);
    }
    return (host ? host->EntryDate() : Today()).toString(kDateFormat);
}

LineEditor* PriceCallerEditor() {
    return priceCaller;
}

void LineEditor::btnSpsjClick() {
    if (kind_.pricePickerClass.isEmpty()) return;
    FormBase* picker = WindowInstance(kind_.pricePickerClass);
    if (!picker) return;
    tgpjjj->setFocus();
    RunMode = kind_.priceRunMode;
    priceCaller = this;
    ShowModalForm(picker);
    priceCaller = nullptr;
    RunMode.clear();
}

void LineEditor::tslPropertiesChange() {
    boxChanged(tsl, &LineArithmetic::QuantityChanged, &calc_.Values().qty);
}

QString LineEditor::lineWarehouse() const {
    if (comCk && comCk->currentIndex() >= 0) return GetComboCode(comCk, comCk->currentIndex());
    return warehouse_;
}

void LineEditor::comCkPropertiesChange() {
    if (filling_ || !comCk || comCk->currentIndex() < 0) return;
    // The goods' average cost in the warehouse it enters, at the document's date.
    tgpjjj->SetValue(GetAvgCost(goods_, lineWarehouse(), documentDate(ActiveDocHost())));
}

void LineEditor::tgpjjjPropertiesChange() {
    boxChanged(tgpjjj, &LineArithmetic::PriceChanged, &calc_.Values().price);
}

void LineEditor::ttaxPropertiesChange() {
    boxChanged(ttax, &LineArithmetic::TaxRateChanged, &calc_.Values().taxRate);
}

void LineEditor::tdzlPropertiesChange() {
    boxChanged(tdzl, &LineArithmetic::DiscountChanged, &calc_.Values().discount);
}

// The tax price and the total are taken as typed, key by key.
void LineEditor::ttaxdjKeyUp() {
    boxChanged(ttaxdj, &LineArithmetic::TaxPriceKeyReleased);
}

void LineEditor::tzjeKeyUp() {
    boxChanged(tzje, &LineArithmetic::TotalKeyReleased);
}

void LineEditor::comDwChange() {
    if (filling_ || pushing_ || comDw->currentIndex() < 0) return;
    if (kind_.salePricing) {
        const bool main = comDw->currentIndex() == 0;
        const QString retail =
            main ? GetSqlValue(QStringLiteral("select g_lsj from jxc_goods where g_sn=%1").arg(SqlQuote(goods_)))
                 : GetSqlValue(QStringLiteral("select g_lsj from jxc_goodsdw where g_sn=%1 and dw_name=%2")
                                   .arg(SqlQuote(goods_), SqlQuote(comDw->currentText())));
        tlsj->SetValue(retail.isEmpty() ? 0 : retail.toDouble());
        calc_.UnitChosen(salePrice(comDw->currentIndex(), comDw->currentText()));
        showValues();
        showDiscounted();
        return;
    }
    const QString column = kind_.defaultPriceColumn();
    const QString code = SqlQuote(goods_);
    const QString price =
        comDw->currentIndex() == 0
            ? GetSqlValue(QStringLiteral("select %1 from jxc_goods where g_sn=%2").arg(column, code))
            : GetSqlValue(QStringLiteral("select %1 from jxc_goodsdw where g_sn=%2 and dw_name=%3")
                              .arg(column, code, SqlQuote(comDw->currentText())));
    salePrice_ = (comDw->currentIndex() == 0
                      ? GetSqlValue(QStringLiteral("select g_sj from jxc_goods where g_sn=%1").arg(code))
                      : GetSqlValue(QStringLiteral("select g_sj from jxc_goodsdw where g_sn=%1 and dw_name=%2")
                                        .arg(code, SqlQuote(comDw->currentText()))))
                     .toDouble();
    if (kind_.proposePrice) {
        const double factor = comDw->currentIndex() == 0 ? 1 : GetUnitFactor(goods_, comDw->currentText());
        calc_.UnitChosen(kind_.proposePrice(goods_, warehouse_, date_,
                                            comDw->currentIndex() == 0 ? QString() : comDw->currentText(), factor));
    } else {
        calc_.UnitChosen(price.toDouble());
    }
    showValues();
}

void LineEditor::tscrqChange() {
    showExpiry();
}

bool LineEditor::tslKeyPress(QKeyEvent* e) {
    if (e->text() == QLatin1String("-")) return true;
    const bool printable = !e->text().isEmpty() && e->text().at(0).isPrint();
    return printable && tsl->text().size() - tsl->selectedText().size() >= 9;
}

bool LineEditor::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (watched == tsl) return tslKeyPress(key);
        // The discount rate is typed with at most 4 characters ("0.85").
        if (watched == tdzl && !key->text().isEmpty() && key->text().at(0).isPrint())
            return tdzl->text().size() - tdzl->selectedText().size() >= 4;
    }
    return FormBase::eventFilter(watched, e);
}

void LineEditor::cxGridViewCellDblClick() {
    if (Q_JhLs.IsEmpty()) return;
    const double price = Q_JhLs.FieldByName(kind_.line.price).AsFloat();
    const double qty = Q_JhLs.FieldByName(kind_.line.qty).AsFloat();
    selectFirstUnit();
    calc_.HistoryRowTaken(price, qty);
    showValues();
}

void LineEditor::cxGrid1ViewCellDblClick() {
    if (Q_Zjbj.IsEmpty()) return;
    selectFirstUnit();
    calc_.QuoteRowTaken(Q_Zjbj.FieldByName(QStringLiteral("gb_bj")).AsFloat());
    showValues();
}

void LineEditor::btnCancelClick() {
    close();
}

bool LineEditor::saleRulesAllow() {
    const LineValues& v = calc_.Values();
    if (v.discount <= 0) {
        MsgInfo(QStringLiteral("打折率错误，重新输入！"));
        return false;
    }
    if (v.qty == 0) {
        MsgInfo(QStringLiteral("数量不能为0，重新输入！"));
        tsl->setFocus();
        return false;
    }
    if (v.discount < ParamZdzk.toDouble() - 1e-9) {
        MsgInfo(QStringLiteral("商品的最低折扣为：“%1”，\r\n\r\n打折率不能低于最低折扣！").arg(ParamZdzk));
        return false;
    }
    const bool negativeStock = !off(ParamKc);
    const double factor = unitChoice().factor;
    const double base = v.qty * factor;
    bool negativeAccepted = false;
    if (kind_.holdsStock && base > stock_ + 1e-9) {
        if (!negativeStock) {
            MsgInfo(QStringLiteral("库存数量小于销售数量，不能出库！"));
            return false;
        }
        if (!MsgAsk(QStringLiteral("库存数量小于销售数量，销售后将产生负库存，继续销售吗?"))) return false;
        negativeAccepted = true;
    }
    if (kind_.holdsStock && !negativeAccepted) {
        // The batch's quantity on the operator's other lines (staged, or of the document).
        const QString batch = tscrq->date().toString(kDateFormat);
        QVariant taken;
        DocHost* host = ActiveDocHost();
        if (mode_ == Mode::Add || mode_ == Mode::Staged) {
            taken = Db().scalar(QStringLiteral("select sum(ts_zsl) from jxc_tempspxf2 where g_sn=?1 and t_scrq=?2 and "
                                               "a_name=?3 and id<>?4"),
                                {goods_, batch, CurOperatorName, rowId_});
        } else if (host && (mode_ == Mode::Entry || mode_ == Mode::New)) {
            taken = Db().scalar(QStringLiteral("select sum(%1) from %2 where g_sn=?1 and %3=?2 and %4=?3 and "
                                               "a_name=?4 and id<>?5")
                                    .arg(kind_.line.baseQty, kind_.lineTable, kind_.key, kind_.line.batchDate),
                                {goods_, host->EntryNumber(), batch, CurOperatorName, rowId_});
        } else if (host && mode_ == Mode::Pending) {
            const QString number = host->PendingLines().FieldByName(kind_.key).AsString();
            taken = Db().scalar(QStringLiteral("select sum(%1) from %2 where g_sn=?1 and %3=?2 and %4=?3 and id<>?4")
                                    .arg(kind_.line.baseQty, kind_.lineTable, kind_.key, kind_.line.batchDate),
                                {goods_, number, batch, rowId_});
        }
        if (base + taken.toDouble() > stock_ + 1e-9) {
            if (!negativeStock) {
                MsgInfo(QStringLiteral("当前仓库中商品‘%1’库存不足，\r\n\r\n不能销售。").arg(goods_));
                return false;
            }
            if (!MsgAsk(QStringLiteral("当前仓库中商品‘%1’库存不足，\r\n\r\n销售将会出现负库存，是否继续？").arg(goods_)))
                return false;
        }
    }
    const double sold = round2(v.discount * v.price);
    const double bought =
        Db().scalar(QStringLiteral("select g_jj from jxc_goods where g_sn=?1"), {goods_}).toDouble();
    if (sold < round2(bought * factor) && !MsgAsk(QStringLiteral("打折后售价小于进价，继续销售吗?"))) return false;
    if (sold < round2(tcbj->Value() * factor) &&
        !MsgAsk(QStringLiteral("该商品销售价格低于其成本价格，是否继续销售?")))
        return false;
    if (gbzq->text() != QLatin1String("0") && lgqrq->text() < Today().toString(kDateFormat) &&
        !MsgAsk(QStringLiteral("食品已过期，继续销售吗?")))
        return false;
    return true;
}

void LineEditor::btnOKClick() {
    if (kind_.tiedLines()) return confirmTied();
    if (kind_.giftLines) {
        if (!stockAllows()) return;
    } else if (kind_.salePricing && kind_.holdsStock) {
        if (!saleRulesAllow()) return;
    } else if (kind_.takesStock && !stockAllows()) {
        return;
    }
    if (!kind_.discountRefusal.isEmpty() && calc_.Values().discount <= 0) {
        MsgInfo(kind_.discountRefusal);
        tdzl->setFocus();
        return;
    }
    if (calc_.QuantityMissing()) {
        MsgInfo(QStringLiteral("数量不能为0！"));
        tsl->setFocus();
        return;
    }
    LineAmounts a = calc_.Confirm();
    if (kind_.totalByRoundedTaxPrice) {
        const double total = a.qty * a.taxPrice * a.discount;
        a.total = LineArithmetic::Shown(StrIsTrue(ParamZjews) ? RoundHalfUp(total, ParamJews.toInt()) : total);
    }
    showValues();
    if (mode_ != Mode::Other) writeLine(ActiveDocHost(), a);
    accept();
}

// The document the line belongs to may be of a sibling kind of the same window.
const DocWindowKind& LineEditor::documentKind(DocHost* host) const {
    if (mode_ == Mode::Pending && host && host->PendingHeaders().Active() && !host->PendingHeaders().IsEmpty())
        return kind_.kindOf(host->PendingHeaders().FieldByName(kind_.key).AsString());
    if ((mode_ == Mode::Entry || mode_ == Mode::New) && host) return host->Kind();
    return kind_;
}

void LineEditor::writeLine(DocHost* host, const LineAmounts& confirmed) {
    const auto [unit, barcode, factor] = unitChoice();
    LineAmounts a = confirmed;
    const DocWindowKind* target = &documentKind(host);
    if (kind_.fixedTotalDecimals >= 0) a.total = a.amount = RoundHalfUp(a.qty * a.price, kind_.fixedTotalDecimals);
    if (kind_.amountBySalePrice && kind_.amountBySalePrice()) {
        const double byPrice = a.qty * salePrice_;
        a.total = a.amount = StrIsTrue(ParamZjews) ? RoundHalfUp(byPrice, ParamJews.toInt()) : byPrice;
    }
    const double baseQty = LineArithmetic::Shown(a.qty * factor);
    const double received = kind_.linesReceivedAtOnce() ? a.qty : 0;
    const QString batchDate = tscrq->date().toString(kDateFormat);
    const QString note = SafeSqlText(tnote->text().trimmed());

    const bool staged = mode_ == Mode::Add || mode_ == Mode::Staged;
    if (kind_.giftLines) {
        // Given away: nothing to pay, no discount, no tax.
        a.price = a.total = a.amount = a.taxRate = a.taxPrice = a.taxAmount = 0;
        a.discount = 1;
    }
    LineColumns c = staged ? stagedColumns() : kindColumns(target->line);
    // A staged line keeps the sale price where a discount would be.
    const bool carriesSale = !kind_.line.salePrice.isEmpty();
    if (staged && carriesSale) c.discount.clear();
    Values v;
    if (mode_ == Mode::New) v.add(kind_.key, QString());  // the number, claimed below
    if (mode_ == Mode::New || mode_ == Mode::Add) {
        v.add(QStringLiteral("g_sn"), goods_);
        v.add(QStringLiteral("a_name"), CurOperatorName);
    }
    v.add(c.price, a.price);
    v.add(c.qty, a.qty);
    v.add(c.total, a.total);
    v.add(c.discount, a.discount);
    v.add(c.batchDate, batchDate);
    v.add(c.amount, a.amount);
    v.add(c.taxRate, a.taxRate);
    v.add(c.taxPrice, a.taxPrice);
    v.add(c.taxAmount, a.taxAmount);
    if (!staged && !kind_.line.received.isEmpty()) v.add(kind_.line.received, received);
    v.add(c.baseQty, baseQty);
    v.add(c.unit, unit);
    v.add(c.barcode, barcode);
    v.add(c.remark, note);
    if (carriesSale) v.add(staged ? QStringLiteral("ts_dzl") : target->line.salePrice, salePrice_);
    if (mode_ == Mode::Pending) v.add(QStringLiteral("a_name"), CurOperatorName);
    for (size_t i = 0; i < extras_.size(); ++i) {
        const DocLineExtra& x = kind_.lineExtras[i];
        if (auto* combo = qobject_cast<QComboBox*>(extras_[i]))
            v.add(staged ? x.staged : x.column, combo->currentText());
        else
            v.add(staged ? x.staged : x.column, static_cast<NumberEdit*>(extras_[i])->Value());
    }
    if (!kind_.line.warehouse.isEmpty())
        v.add(staged ? QStringLiteral("ghs_sn") : target->line.warehouse, lineWarehouse());
    if (kind_.salePricing) {
        const DocLineMap& l = kind_.line;
        const double baseCost = tcbj->Value();
        const double cost = LineArithmetic::Shown(baseCost * factor);
        double costTotal = a.qty * cost;
        if (StrIsTrue(ParamZjews)) costTotal = RoundHalfUp(costTotal, ParamJews.toInt());
        auto put = [&](const QString& lineCol, const QString& stagedCol, const QVariant& value) {
            const QString col = staged ? stagedCol : lineCol;
            if (!col.isEmpty()) v.add(col, value);
        };
        put(l.baseCost, QStringLiteral("ts_cbj2"), baseCost);
        put(l.cost, QStringLiteral("ts_cbj"), cost);
        put(l.costTotal, QStringLiteral("ts_zcb"), LineArithmetic::Shown(costTotal));
        put(l.factor, QStringLiteral("ts_zhdj"), factor);
        // Only a newly staged line keeps the retail price; written lines keep theirs.
        if (mode_ == Mode::Add) v.add(QStringLiteral("ts_lsj"), tlsj->Value());
        if (mode_ == Mode::New && !l.retail.isEmpty()) v.add(l.retail, tlsj->Value());
        if (mode_ == Mode::Add) v.add(QStringLiteral("t_zp"), QString());
    }
    if (kind_.giftLines) {
        const DocLineMap& l = target->line;
        const double cost = GetAvgCost(goods_, warehouse_, documentDate(host));
        double costTotal = a.qty * cost;
        if (StrIsTrue(ParamZjews)) costTotal = RoundHalfUp(costTotal, ParamJews.toInt());
        auto put = [&](const QString& lineCol, const QString& stagedCol, const QVariant& value) {
            const QString col = staged ? stagedCol : lineCol;
            if (!col.isEmpty()) v.add(col, value);
        };
        put(l.baseCost, QStringLiteral("ts_cbj2"), cost);
        put(l.cost, QStringLiteral("ts_cbj"), cost);
        put(l.costTotal, QStringLiteral("ts_zcb"), LineArithmetic::Shown(costTotal));
        if (mode_ == Mode::Add || mode_ == Mode::New) {
            put(l.factor, QStringLiteral("ts_zhdj"), 1);
            put(l.retail, QStringLiteral("ts_lsj"), 0);
            v.add(QStringLiteral("t_zp"), kind_.giftMark);
        }
    }

    db::Transaction tx(Db());
    switch (mode_) {
        case Mode::New: {
            // Another operator may hold lines under the shown number: it is redrawn first.
            const QString number = host->ClaimEntryNumber();
            v.vals[0] = number;
            Db().exec(v.insert(target->lineTable), v.vals);
            tx.commit();
            host->OpenEntryLines(number);
            break;
        }
        case Mode::Entry:
            Db().exec(v.update(target->lineTable), v.vals + QVariantList{rowId_});
            tx.commit();
            reopen(host->EntryLines(), rowId_);
            break;
        case Mode::Add:
            Db().exec(v.insert(kStagedTable), v.vals);
            tx.commit();
            reopen(F_DataModule->Q_Tempspxf, 0);
            break;
        case Mode::Staged:
            Db().exec(v.update(kStagedTable), v.vals + QVariantList{rowId_});
            tx.commit();
            reopen(F_DataModule->Q_Tempspxf, rowId_);
            break;
        case Mode::Pending:
            Db().exec(v.update(target->lineTable), v.vals + QVariantList{rowId_});
            reopen(host->PendingLines(), rowId_);
            host->UpdatePendingAmounts();
            tx.commit();
            break;
        case Mode::Other:
            break;
    }
}

// ---------------------------------------------------------------- tied lines

void LineEditor::activateTied(DocHost* host) {
    QScopedValueRollback<bool> guard(filling_, true);
    mode_ = modeOf(DialogMode);
    if (!host && (mode_ == Mode::New || mode_ == Mode::Entry || mode_ == Mode::Pending)) mode_ = Mode::Other;
    tiedLink_ = SelectedKey.toLongLong();
    warehouse_.clear();
    if (host && DocKind == kind_.pendingDocKind) {
        db::Query& doc = host->PendingHeaders();
        if (doc.Active() && !doc.IsEmpty()) warehouse_ = doc.FieldByName(kind_.header.warehouse).AsString();
    } else if (host) {
        warehouse_ = host->EntryWarehouse();
    }
    const TiedSourceLine line = ReadTiedSourceLine(kind_, tiedLink_);
    goods_ = line.goods;
    tiedNumber_ = line.number;
    tiedUnit_ = line.unit;
    tiedBarcode_ = line.barcode;
    tiedBatch_ = line.batchDate;
    tiedOpen_ = line.open();
    gsn->setText(line.goods);
    gname->setText(line.name);
    ggname->setText(line.size);
    dwname->setText(line.unit);
    gcolor->setText(line.colour);
    gsccs->setText(line.maker);
    gbz->setText(line.remark);
    tjhsl->SetValue(line.ordered);
    trksl->SetValue(line.done);
    tjsn->setText(line.number);
    lscrq->setText(line.batchDate);
    stock_ = GetStockQty(warehouse_, line.goods).toDouble();
    gkc->setText(FormatQty(stock_));

    double qty = 0;
    QString delivery = TodayText();
    rowId_ = 0;
    if (mode_ == Mode::Add) {
        qty = tiedOpen_;
    } else if (db::Query* rows = editedRows(host); rows && rows->Active() && !rows->IsEmpty()) {
        const bool staged = mode_ == Mode::Staged;
        rowId_ = rows->FieldByName(QStringLiteral("id")).AsLargeInt();
        qty = rows->FieldByName(staged ? QStringLiteral("ts_sl") : kind_.line.qty).AsFloat();
        const QString column = staged ? QStringLiteral("t_jhrq") : kind_.tied.deliveryColumn;
        if (!column.isEmpty()) delivery = rows->FieldByName(column).AsString();
    } else if (mode_ != Mode::Add) {
        mode_ = Mode::Other;  // nothing to edit: the fields can be looked at only
    }
    for (NumberEdit* box : {tsl, tjhsl, trksl}) SetQtyEditFormat(box);
    tsl->SetValue(qty);
    const QDate d = QDate::fromString(delivery.left(10), kDateFormat);
    tjhrq->setDate(d.isValid() ? d : Today());
    tsl->setFocus();
    tsl->selectAll();
}

void LineEditor::confirmTied() {
    const TiedLineSource& t = kind_.tied;
    const double qty = tsl->Value();
    // What this document holds is not yet in the source line's done quantity: the bound is
    // the open rest.
    if (qty > tiedOpen_ + 1e-9) {
        MsgInfo(t.overRefusal);
        return;
    }
    if (qty <= 0) {
        MsgInfo(t.zeroRefusal);
        tsl->setFocus();
        return;
    }
    const double factor = GetUnitFactor(goods_, tiedUnit_);
    if (t.holdsStock && qty * factor > stock_ + 1e-9) {
        // Short of stock the editor closes without writing.
        if (off(ParamKc)) {
            MsgInfo(t.stockRefusal);
            reject();
            return;
        }
        if (!MsgAsk(t.stockQuestion)) {
            reject();
            return;
        }
    }
    const QString delivery = tjhrq->date().toString(kDateFormat);
    DocHost* host = ActiveDocHost();
    const DocLineMap& l = kind_.line;
    Values v;
    switch (mode_) {
        case Mode::Add: {
            TiedSourceLine line;
            line.link = tiedLink_;
            line.number = tiedNumber_;
            line.goods = goods_;
            line.unit = tiedUnit_;
            line.barcode = tiedBarcode_;
            line.batchDate = tiedBatch_;
            db::Transaction tx(Db());
            StageTiedLine(line, qty, delivery);
            tx.commit();
            reopen(F_DataModule->Q_Tempspxf, 0);
            break;
        }
        case Mode::Staged: {
            db::Transaction tx(Db());
            Db().exec(QStringLiteral("update jxc_tempspxf2 set ts_sl=?1,ts_zsl=?2,t_jhrq=?3 where id=?4"),
                      {qty, qty * factor, delivery, rowId_});
            tx.commit();
            reopen(F_DataModule->Q_Tempspxf, rowId_);
            break;
        }
        case Mode::Entry:
        case Mode::Pending: {
            if (mode_ == Mode::Pending) v.add(QStringLiteral("a_name"), CurOperatorName);
            v.add(l.qty, qty);
            v.add(l.baseQty, qty * factor);
            v.add(t.deliveryColumn, delivery);
            db::Transaction tx(Db());
            Db().exec(v.update(kind_.lineTable), v.vals + QVariantList{rowId_});
            if (mode_ == Mode::Pending) {
                reopen(host->PendingLines(), rowId_);
                host->UpdatePendingAmounts();
            }
            tx.commit();
            if (mode_ == Mode::Entry) reopen(host->EntryLines(), rowId_);
            break;
        }
        default:
            break;
    }
    accept();
}
