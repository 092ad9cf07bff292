/*
 * Runs a statistics window on top of QueryPage: it turns a list of StatView descriptions into
 * query views and adds the class, month, goods and partner filters, the charts, the menus and the
 * printing. A search calls back into the description kept in stat_, which builds its SQL from
 * CurrentFilter(), a snapshot of the filter controls. The StatFilter methods supply the
 * where-clause pieces, and DrawChart reads the rows of the view's master query. The constructor
 * must fill stat_ before a statement, menu or chart uses it, and Reset() holds activating_ true so
 * that resetting controls does not start searches or drawing. PartnerField wraps PartyBox as the
 * partner filter shared with the dialogs.
 */
#include "statistics/stat_page.h"
#include "common/ui/form_fields.h"

#include "common/clock.h"
#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/schema.h"
#include "common/text_format.h"
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/form_base.h"
#include "common/ui/goods_class_tree.h"
#include "common/ui/list_report.h"
#include "common/ui/stat_chart.h"
#include "documents/party_box.h"
#include "platform/db/parted_list.h"
#include "platform/report/report.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Serves as display text and as a marker: ClassCode() compares the field with it to tell that no
// class is chosen.
const QString kAllClasses = QStringLiteral("所有类别");

QString statKindCaption(StatChartKind k) {
    switch (k) {
        case StatChartKind::Bar: return QStringLiteral("柱状显示");
        case StatChartKind::Pie: return QStringLiteral("饼状显示");
        case StatChartKind::Line: return QStringLiteral("曲线显示");
    }
    return {};
}

// The rights and twoDecimals settings of a column are not carried over. ApplyRights() and Reset()
// apply them later from the StatGrid itself, finding the grid column by its field name.
QueryGrid toQueryGrid(const StatGrid& g) {
    QueryGrid q;
    q.gridName = g.gridName;
    q.queryName = g.queryName;
    q.countField = g.countField;
    q.countPrefix = g.countPrefix;
    q.countLabelField = g.countLabelField;
    for (const StatColumn& c : g.columns) q.columns.push_back({c.field, c.caption, c.width, c.kind, c.sum});
    return q;
}

}  // namespace

// ---- StatFilter

QString StatFilter::start() const {
    return SqlQuote(base.fromText);
}

// With wholeDay an end date of 2024-08-31 becomes '2024-08-31 23:59:59', so entries stamped during
// the last day still count. Without it the bare date is the bound.
QString StatFilter::end(bool wholeDay) const {
    return SqlQuote(wholeDay ? base.toText + QStringLiteral(" 23:59:59") : base.toText);
}

// Like the other clause builders here it starts with " and ", so the statement must already have a
// condition in front of it. Both bounds are inclusive. The three-argument arg() fills all places
// in one pass, so a percent sign in a value is not taken for a place marker.
QString StatFilter::period(const QString& column, bool wholeDay) const {
    return QStringLiteral(" and %1>=%2 and %1<=%3").arg(column, start(), end(wholeDay));
}

// The range is judged on gl_kdrq of jxc_goodslist, whatever column ledgerPeriod() is asked to
// filter.
bool StatFilter::wideLedgerPeriod() const {
    return db::WideRange(Db(), QStringLiteral("jxc_goodslist"), QStringLiteral("gl_kdrq"), base.fromText, base.toText);
}

QString StatFilter::ledgerPeriod(const QString& column) const {
    const QString p = period(column);
    if (!wideLedgerPeriod()) return p;
    // mid(5) cuts the five characters of the leading " and ", because FilterOnly gets the bare
    // condition; the prefix is then put back in front. A change to the prefix in period() must
    // change this number too.
    return QStringLiteral(" and ") + db::FilterOnly(p.mid(5));
}

// Matches by prefix, so class "01" also takes in the codes "0102" and "010203" below it. An empty
// code adds no condition.
QString StatFilter::classPrefix(const QString& column) const {
    if (classCode.isEmpty()) return {};
    return QStringLiteral(" and %1 like %2").arg(column, SqlQuote(classCode + QLatin1Char('%')));
}

// The brackets keep the "or" chain together; without them the conditions before it would bind to
// the first column alone.
QString StatFilter::keyAny(const QStringList& columns) const {
    if (base.key.isEmpty() || columns.isEmpty()) return {};
    QStringList parts;
    for (const QString& c : columns) parts << c + QStringLiteral(" like ") + base.likeKey();
    return QStringLiteral(" and (") + parts.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

QString StatFilter::binding(const QString& alias) const {
    return OperatorWarehouseBinding(alias, bound);
}

// A picked code wins and is compared exactly. Free text is searched for anywhere in the text
// columns, any one of which may match, and with neither present no condition is added.
QString StatFilter::partner(const QString& codeColumn, const QStringList& textColumns) const {
    if (!partnerCode.isEmpty()) return QStringLiteral(" and %1=%2").arg(codeColumn, SqlQuote(partnerCode));
    if (partnerText.isEmpty()) return {};
    QStringList parts;
    const QString like = SqlQuote(QLatin1Char('%') + partnerText + QLatin1Char('%'));
    for (const QString& c : textColumns) parts << c + QStringLiteral(" like ") + like;
    return QStringLiteral(" and (") + parts.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

// Both the empty code and "-1" stand for all warehouses and add nothing.
QString StatFilter::warehouseByCode(const QString& column) const {
    if (warehouseCode.isEmpty() || warehouseCode == QLatin1String("-1")) return {};
    return QStringLiteral(" and %1=%2").arg(column, SqlQuote(warehouseCode));
}

// Compared as text, "2024-02" sorts before "2024-02-01" and "2024-02-31 23:59:59" sorts after any
// February stamp, so one fixed suffix covers months of every length.
QString StatFilter::monthRange(const QString& column) const {
    return QStringLiteral(" and %1>=%2 and %1<=%3")
        .arg(column, SqlQuote(monthFrom), SqlQuote(monthTo + QStringLiteral("-31 23:59:59")));
}

// For tables that hold the warehouse by name. CurrentFilter() leaves the name empty for "-1", so
// that value needs no test here.
QString StatFilter::warehouseByName(const QString& column) const {
    if (warehouseName.isEmpty()) return {};
    return QStringLiteral(" and %1=%2").arg(column, SqlQuote(warehouseName));
}

// ---- StatPage

StatMenuItem StatExportItem(const QString& caption) {
    // The page fills in the export of the list the menu belongs to.
    return {QStringLiteral("N_Export"), caption, {}};
}

// The menu is a child of the grid and goes with it. An empty item list leaves the grid's context
// menu policy as it was.
void AttachStatMenu(DataGrid* grid, const QString& menuName, const std::vector<StatMenuItem>& items,
                    QObject* context) {
    if (items.empty()) return;
    auto* menu = new QMenu(grid);
    menu->setObjectName(menuName);
    for (const StatMenuItem& item : items) {
        QAction* a = menu->addAction(item.caption);
        a->setObjectName(item.name);
        // Context is the receiver, so the connection ends when that object is destroyed and fn
        // cannot run afterwards. An item without a function, such as the one from StatExportItem,
        // becomes the export of this grid.
        if (item.fn) QObject::connect(a, &QAction::triggered, context, item.fn);
        else QObject::connect(a, &QAction::triggered, grid, [grid] {
                // An empty list is not exported; the click then does nothing.
                if (grid->RowCount() > 0) grid->ExportToExcel();
            });
    }
    // Qt sends customContextMenuRequested just under this policy.
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position is mapped through the viewport, since for a scroll area the signal gives
    // viewport coordinates, not those of the outer widget.
    QObject::connect(grid, &QWidget::customContextMenuRequested, menu,
                     [grid, menu](const QPoint& pos) { menu->exec(grid->viewport()->mapToGlobal(pos)); });
}

// Needs stat_ filled and the base class's grids built, hence its place in the constructor body.
void StatPage::makeMenu(int view) {
    const StatView& def = stat_[view].def;
    AttachStatMenu(MasterGrid(view), def.name + QStringLiteral("Menu"), def.menu, this);
    if (DataGrid* lines = DetailGrid(view))
        AttachStatMenu(lines, def.name + QStringLiteral("DetailMenu"), def.detailMenu, this);
}

// Called while the base class is being constructed, when stat_ does not exist yet. The callbacks
// that use the page therefore capture the page and an index and look the view up when they run. A
// reference into views would dangle, because the constructor later moves the entries into stat_.
// Neither stat_ nor self's other members may be touched directly here.
std::vector<QueryView> StatPage::makeViews(StatPage* self, std::vector<StatView>& views) {
    std::vector<QueryView> out;
    for (size_t i = 0; i < views.size(); ++i) {
        StatView& s = views[i];
        const int index = int(i);
        QueryView q;
        q.name = s.name;
        q.caption = s.caption;
        q.master = toQueryGrid(s.master);
        // The QueryFilter argument is ignored; CurrentFilter() starts from the same base filter
        // and adds class, partner, month and warehouse name.
        q.statement = [self, index](const QueryFilter&) {
            return self->stat_[index].def.statement(self->CurrentFilter());
        };
        // A view with parts gets its own opener, which gives the query both the statement and the
        // description for reading it in parts.
        if (s.parts)
            q.openMaster = [self, index](db::Query& master, const QueryFilter&) {
                // Taken once so that the statement and its parts describe the same filter.
                const StatFilter f = self->CurrentFilter();
                master.SetSql(self->stat_[index].def.statement(f), self->stat_[index].def.parts(f));
                master.Open();
            };
        // An empty gridName means the view has no plain detail list. Views with detailChoices
        // describe their lists in the loop below instead.
        if (!s.detail.gridName.isEmpty()) {
            q.detail = toQueryGrid(s.detail);
            q.detailStatement = [self, index](db::Query& m) {
                return self->stat_[index].def.detailStatement(m, self->CurrentFilter());
            };
            if (s.detailParts)
                q.openDetail = [self, index](db::Query& detail, db::Query& m) {
                    const StatFilter f = self->CurrentFilter();
                    const StatView& v = self->stat_[index].def;
                    // The detail SQL depends on the current master row as well as on the filter,
                    // so m must be on the wanted row at this point.
                    detail.SetSql(v.detailStatement(m, f), v.detailParts(m, f));
                    detail.Open();
                };
            q.detailLabelName = s.detailLabelName;
            q.detailCaption = s.detailCaption;
        }
        for (size_t c = 0; c < s.detailChoices.size(); ++c) {
            const StatDetailChoice& sc = s.detailChoices[c];
            QueryDetailChoice qc;
            qc.name = sc.name;
            qc.caption = sc.caption;
            qc.detail = toQueryGrid(sc.detail);
            // Captures the position c of the choice, for the same reason as the view index: sc
            // refers to memory that does not outlive the constructor.
            qc.detailStatement = [self, index, c](db::Query& m) {
                return self->stat_[index].def.detailChoices[c].detailStatement(m, self->CurrentFilter());
            };
            if (sc.detailParts)
                qc.openDetail = [self, index, c](db::Query& detail, db::Query& m) {
                    const StatFilter f = self->CurrentFilter();
                    const StatDetailChoice& v = self->stat_[index].def.detailChoices[c];
                    detail.SetSql(v.detailStatement(m, f), v.detailParts(m, f));
                    detail.Open();
                };
            qc.detailDoubleClicked = sc.detailDoubleClicked;
            qc.extraWidget = sc.extraWidget;
            qc.listHidden = sc.listHidden;
            qc.afterLoad = sc.afterLoad;
            q.detailChoices.push_back(std::move(qc));
        }
        // The label and caption belong to the view, not to a choice, so they are needed here too
        // when there is no plain detail list.
        if (!s.detailChoices.empty()) {
            q.detailLabelName = s.detailLabelName;
            q.detailCaption = s.detailCaption;
        }
        // With a template, a list design or an own print function, printing goes to Print();
        // otherwise customPrint stays empty.
        if (!s.templateName.isEmpty() || !s.design.title.isEmpty() || s.ownPrint)
            q.customPrint = [self] { self->Print(); };
        q.masterDoubleClicked = s.doubleClicked;
        q.detailDoubleClicked = s.detailDoubleClicked;
        q.listHidden = s.chartOnly;
        // A chart-only view has its list hidden, so its export is switched off whatever exportable
        // says.
        q.noExport = s.chartOnly || !s.exportable;
        q.exportCaption = s.exportCaption;
        q.detailExportCaption = s.detailExportCaption;
        if (!s.chart.labelField.isEmpty()) {
            // The chart is made once the page's own state exists: a host for it now.
            q.extraWidget = [](QWidget* panel) {
                auto* host = new QWidget(panel);
                host->setObjectName(QStringLiteral("statChartHost"));
                auto* lay = new QVBoxLayout(host);
                lay->setContentsMargins(0, 0, 0, 0);
                return host;
            };
            // The chart draws from the rows of the master query, so it has to be redrawn once a
            // search has renewed them.
            q.afterSearch = [self, index] { self->DrawChart(index); };
        }
        out.push_back(std::move(q));
    }
    return out;
}

StatPage::StatPage(const StatPageOptions& options, std::vector<StatView> views, QWidget* parent)
    : QueryPage(options.query, makeViews(this, views), parent), statOptions_(options) {
    // The base class has finished reading views by now, so the entries can be moved. From here on
    // stat_ is the one place that holds the definitions, and its order must match the view numbers
    // of QueryPage.
    for (StatView& v : views) stat_.push_back({std::move(v)});
    for (int i = 0; i < int(stat_.size()); ++i) makeMenu(i);
    // Runs after stat_ is complete: makeChartPanel stores its widgets in stat_[i], and a later
    // push_back could move that entry.
    for (int i = 0; i < int(stat_.size()); ++i) {
        if (stat_[i].def.chart.labelField.isEmpty()) continue;
        // The host made by extraWidget has the same name in each view, so the search is limited to
        // the panel that holds this view's grid.
        auto* host = MasterGrid(i)->parentWidget()->findChild<QWidget*>(QStringLiteral("statChartHost"));
        host->layout()->addWidget(makeChartPanel(i, host));
    }
    // The class filter comes in two forms: a read-only field with a floating tree, or a tree fixed
    // at the side. If both options are set, the field wins.
    if (options.classField) {
        auto* label = new QLabel(QStringLiteral("商品类别："), this);
        AddFilter(label);
        classField_ = new QLineEdit(kAllClasses, this);
        classField_->setObjectName(options.classFieldName);
        // The text cannot be typed; a mouse press, seen by eventFilter(), or the button opens the
        // tree. So the text and the tree's current node are changed together.
        classField_->setReadOnly(true);
        classField_->setMinimumWidth(110);
        classField_->installEventFilter(this);
        AddFilter(classField_);
        classButton_ = new QToolButton(this);
        classButton_->setObjectName(options.classFieldName + QStringLiteral("Button"));
        classButton_->setText(QStringLiteral("…"));
        connect(classButton_, &QToolButton::clicked, this, &StatPage::ShowClassPanel);
        AddFilter(classButton_);
        classPanel_ = new QFrame(this);
        classPanel_->setObjectName(options.classFieldName + QStringLiteral("Panel"));
        classPanel_->setFrameShape(QFrame::Box);
        classPanel_->setAutoFillBackground(true);
        auto* pl = new QVBoxLayout(classPanel_);
        classQuery_ = std::make_unique<db::Query>(&Db(), QStringLiteral("Q_GClass5"));
        classQuery_->SetSql(QStringLiteral("select * from jxc_goodsclass order by gc_key"));
        classTree_ = new GoodsClassTree(classPanel_);
        classTree_->setObjectName(QStringLiteral("GoodsClassTree"));
        classTree_->SetQuery(classQuery_.get());
        pl->addWidget(classTree_, 1);
        auto* row = new QHBoxLayout;
        QPushButton* ok = NewButton(classPanel_, QStringLiteral("btnClassOK"), QStringLiteral("确定"));
        QPushButton* exit = NewButton(classPanel_, QStringLiteral("btnClassExit"), QStringLiteral("退出"));
        row->addStretch(1);
        row->addWidget(ok);
        row->addWidget(exit);
        pl->addLayout(row);
        connect(ok, &QPushButton::clicked, this, &StatPage::ClassChosen);
        connect(exit, &QPushButton::clicked, classPanel_, &QWidget::hide);
        connect(classTree_, &GoodsClassTree::NodeConfirmed, this, [this] { ClassChosen(); });
        // A starting position; ShowClassPanel() places the panel again at each opening.
        classPanel_->setGeometry(200, 30, 260, 320);
        classPanel_->hide();
    } else if (options.classTree) {
        classQuery_ = std::make_unique<db::Query>(&Db(), QStringLiteral("Q_GClass5"));
        classQuery_->SetSql(QStringLiteral("select * from jxc_goodsclass order by gc_key"));
        classTree_ = new GoodsClassTree(this);
        classTree_->setObjectName(options.classFieldName);
        classTree_->SetQuery(classQuery_.get());
        classTree_->setHeaderHidden(true);
        classTree_->setMinimumWidth(150);
        classTree_->setMaximumWidth(220);
        SetSidePanel(classTree_);
        // A click in the side tree searches at once, except while Reset() is running.
        connect(classTree_, &GoodsClassTree::NodeClicked, this, [this] {
            if (!activating_) Search();
        });
    }
    if (options.monthBounds) {
        // The dates give way to the year and month fields.
        FromEdit()->hide();
        ToEdit()->hide();
        // The period labels are found by their text and the period button by its object name,
        // among the direct children of the page. A change to those texts elsewhere would leave
        // them visible. The month labels are added after this loop, or their own "至" would be
        // hidden as well.
        for (QObject* c : children()) {
            auto* w = qobject_cast<QWidget*>(c);
            if (!w) continue;
            if (auto* l = qobject_cast<QLabel*>(w); l && (l->text() == QStringLiteral("至") ||
                                                           l->text() == options.query.periodCaption))
                l->hide();
            if (w->objectName() == QLatin1String("btnPeriod")) w->hide();
        }
        auto year = [this](const QString& name) {
            auto* s = new QSpinBox(this);
            s->setObjectName(name);
            s->setRange(2000, 9999);
            return s;
        };
        auto month = [this](const QString& name) {
            auto* e = new QLineEdit(this);
            e->setObjectName(name);
            e->setMaxLength(2);
            e->setMaximumWidth(36);
            // The validator marks bad input but an unfinished entry, even an empty one, can still
            // be in the field when a search starts. CurrentFilter() deals with the short forms.
            e->setValidator(new QIntValidator(1, 12, e));
            return e;
        };
        const QString p = options.monthPrefix;
        AddFilter(new QLabel(QStringLiteral("统计月份："), this));
        nian1_ = year(p + QStringLiteral("nian1"));
        yue1_ = month(p + QStringLiteral("yue1"));
        nian2_ = year(p + QStringLiteral("nian2"));
        yue2_ = month(p + QStringLiteral("yue2"));
        AddFilter(nian1_);
        AddFilter(yue1_);
        AddFilter(new QLabel(QStringLiteral("至"), this));
        AddFilter(nian2_);
        AddFilter(yue2_);
    }
    if (options.goodsPicker) {
        auto* button = new QToolButton(this);
        button->setObjectName(options.query.keyName + QStringLiteral("Button"));
        button->setText(QStringLiteral("…"));
        AddFilter(button);
        goodsPanel_ = new QFrame(this);
        goodsPanel_->setObjectName(QStringLiteral("pnlGoods"));
        goodsPanel_->setFrameShape(QFrame::Box);
        goodsPanel_->setAutoFillBackground(true);
        auto* gl = new QVBoxLayout(goodsPanel_);
        // A list handed in through the options belongs to the caller and is merely pointed to;
        // otherwise the page owns its query through ownGoods_. Reset() closes just the owned one.
        if (options.goodsList) {
            goodsQuery_ = options.goodsList;
        } else {
            ownGoods_ = std::make_unique<db::Query>(&Db(), QStringLiteral("Q_Goods6"));
            goodsQuery_ = ownGoods_.get();
        }
        goodsGrid_ = new DataGrid(goodsPanel_);
        goodsGrid_->setObjectName(QStringLiteral("Q_Goods6"));
        const std::vector<std::pair<const char*, const char*>> cols = {
            {"g_sn", "商品编号"}, {"g_name", "商品名称"}, {"gc_name", "商品类别"}, {"dw_name", "单位"},
            {"gg_name", "规格型号"}, {"color_name", "颜色"}, {"g_bz", "备注"}};
        for (const auto& [f, c] : cols) goodsGrid_->AddColumn(QLatin1String(f), QString::fromUtf8(c), 80);
        goodsGrid_->SetQuery(goodsQuery_);
        gl->addWidget(goodsGrid_, 1);
        auto* row = new QHBoxLayout;
        QPushButton* ok = NewButton(goodsPanel_, QStringLiteral("btnGoodsOK"), QStringLiteral("确定(F5)"));
        QPushButton* exit = NewButton(goodsPanel_, QStringLiteral("btnGoodsExit"), QStringLiteral("退出(Esc)"));
        row->addStretch(1);
        row->addWidget(ok);
        row->addWidget(exit);
        gl->addLayout(row);
        goodsPanel_->setGeometry(300, 30, 600, 280);
        goodsPanel_->hide();
        // The button shows the whole list, so a quick filter left from typing is dropped once the
        // list is open.
        connect(button, &QToolButton::clicked, this, [this] {
            ShowGoodsPanel();
            goodsGrid_->ClearFilter();
        });
        // textEdited reports typing but not setText(), so PickGoods() can write the name into the
        // field without opening the panel again. The typed text is matched against name, g_jm,
        // code and specification.
        connect(KeyEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
            ShowGoodsPanel();
            goodsGrid_->SetQuickFilter(text.trimmed(), {QStringLiteral("g_name"), QStringLiteral("g_jm"),
                                                        QStringLiteral("g_sn"), QStringLiteral("gg_name")});
        });
        connect(ok, &QPushButton::clicked, this, [this] { PickGoods(); });
        connect(goodsGrid_, &DataGrid::RowDoubleClicked, this, [this] { PickGoods(); });
        connect(exit, &QPushButton::clicked, goodsPanel_, &QWidget::hide);
    }
    if (options.partner != StatPartner::None) {
        AddFilter(new QLabel(options.partner == StatPartner::Supplier ? QStringLiteral("供货商名称：")
                                                                      : QStringLiteral("客户名称："),
                             this));
        partner_ = new PartnerField(options.partner, options.partnerFieldName, this, this);
        // Switched on for the field on the page; the dialogs, which bind F5 to their own button,
        // do not make this call.
        partner_->SetPanelKeys(true);
        AddFilter(partner_);
    }
}

// Describes the picker's list for reading in portions: goods with g_jy equal to 0 whose code
// passes NotGiftCode, joined to their class for the class name.
db::PartedList StatPickerGoodsList() {
    db::PartedList l;
    l.columns = {QStringLiteral("a.g_sn"),     QStringLiteral("a.g_name"),     QStringLiteral("a.g_jm"),
                 QStringLiteral("b.gc_name"),  QStringLiteral("a.dw_name"),    QStringLiteral("a.gg_name"),
                 QStringLiteral("a.color_name"), QStringLiteral("a.g_sccs"),   QStringLiteral("a.g_bz")};
    l.tables = QStringLiteral(" from jxc_goods a,jxc_goodsclass b");
    l.where = QStringLiteral("a.gc_sn=b.gc_sn and a.g_jy=0 and ") + NotGiftCode(QStringLiteral("a.g_sn"));
    l.id = QStringLiteral("a.id");
    // The id after the code gives rows with equal codes a fixed order.
    l.order = {{QStringLiteral("a.g_sn")}, {QStringLiteral("a.id")}};
    l.key = {QStringLiteral("g_sn")};
    l.parts = {{QStringLiteral(" from jxc_goods a,jxc_goodsclass b where a.gc_sn=b.gc_sn and "), {QStringLiteral("gc_name")}}};
    l.rowPart = QStringLiteral(" from jxc_goods a where ");
    l.portions = true;
    return l;
}

// An open query is left alone, so a shared list is read once and keeps its row, and later calls
// cost nothing.
void StatPage::OpenGoodsList() {
    if (!goodsQuery_ || goodsQuery_->Active()) return;
    // A hundred thousand goods: read in portions along the code's index, the rest as shown.
    const db::PartedList l = StatPickerGoodsList();
    goodsQuery_->SetSql(l.Sql(), l.Read());
    goodsQuery_->Open();
}

bool StatPage::PickGoods() {
    // The list's current row, which a shared list carries from page to page.
    if (!goodsQuery_ || !goodsQuery_->Active() || goodsQuery_->RecNo() == 0) return false;
    auto field = [this](const char* name) {
        return goodsQuery_->FieldByName(QLatin1String(name)).AsString();
    };
    const QString name = field("g_name");
    // The name goes into the key field before Search(), which is then filtered by it. GoodsPicked
    // is emitted in between, so its receivers act before the new search runs.
    KeyEdit()->setText(name);
    goodsPanel_->hide();
    emit GoodsPicked(field("g_sn"), name, field("dw_name"), field("gg_name"));
    Search();
    return true;
}

// The event is still passed on, so the field handles the press as usual.
bool StatPage::eventFilter(QObject* o, QEvent* e) {
    if (o == classField_ && e->type() == QEvent::MouseButtonPress) ShowClassPanel();
    return QueryPage::eventFilter(o, e);
}

StatPage::~StatPage() = default;

// Builds the chart and the controls it needs. A selector that would offer no choice is not made,
// and its pointer in the state stays null; DrawChart() and Reset() rely on that.
QWidget* StatPage::makeChartPanel(int view, QWidget* parent) {
    StatState& st = stat_[view];
    const StatChartSpec& setup = st.def.chart;
    auto* box = new QWidget(parent);
    box->setObjectName(st.def.name + QStringLiteral("Chart"));
    auto* lay = new QVBoxLayout(box);
    lay->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    if (!setup.contents.isEmpty()) {
        row->addWidget(new QLabel(QStringLiteral("显示内容："), box));
        st.content = new QComboBox(box);
        st.content->setObjectName(st.def.name + QStringLiteral("Content"));
        st.content->addItems(setup.contents);
        row->addWidget(st.content);
        // Connected after addItems(), so filling the combo does not draw. Setting the index in
        // Reset() does send this signal, and activating_ holds it back.
        connect(st.content, &QComboBox::currentIndexChanged, this, [this, view] {
            if (!activating_) DrawChart(view);
        });
    }
    // Buttons appear from two kinds upwards; with one kind DrawChart() uses the first entry
    // directly. The button id is the position in setup.kinds.
    if (setup.kinds.size() > 1) {
        st.kinds = new QButtonGroup(box);
        for (size_t k = 0; k < setup.kinds.size(); ++k) {
            auto* r = new QRadioButton(statKindCaption(setup.kinds[k]), box);
            r->setObjectName(st.def.name + QStringLiteral("Kind%1").arg(k));
            st.kinds->addButton(r, int(k));
            row->addWidget(r);
        }
        st.kinds->button(0)->setChecked(true);
        // idClicked comes from a user's click and not from setChecked(), so Reset() can restore
        // the first button without drawing.
        connect(st.kinds, &QButtonGroup::idClicked, this, [this, view] { DrawChart(view); });
    }
    row->addStretch(1);
    lay->addLayout(row);
    st.chart = new StatChart(box);
    lay->addWidget(st.chart, 1);
    return box;
}

// Puts the filters and charts back to their starting state. activating_ stays true from the first
// line to the last, so a new step belongs between the two assignments.
void StatPage::Reset() {
    activating_ = true;
    QueryPage::Reset();
    if (classField_) {
        classField_->setText(kAllClasses);
        classPanel_->hide();
    }
    if (classTree_) {
        // The tree is read again before the root is selected, so class changes show up and the
        // selection lies in the new tree.
        classTree_->Reload();
        classTree_->SelectRoot();
    }
    if (partner_) partner_->Reset();
    if (goodsPanel_) {
        goodsPanel_->hide();
        // Closing makes OpenGoodsList() read the goods afresh next time. A shared list stays open
        // for the other pages that use it.
        if (ownGoods_) ownGoods_->Close();
    }
    // Both ends start at the current month, so the first range is a single month.
    if (nian1_) {
        const QDate today = Today();
        nian1_->setValue(today.year());
        nian2_->setValue(today.year());
        yue1_->setText(today.toString(QStringLiteral("MM")));
        yue2_->setText(today.toString(QStringLiteral("MM")));
    }
    for (int i = 0; i < int(stat_.size()); ++i) {
        // A hidden or missing grid comes as null and is skipped. The format is set by field name
        // on the master and on the list of each detail choice.
        auto twoDecimals = [](const StatGrid& g, DataGrid* grid) {
            if (!grid) return;
            for (const StatColumn& c : g.columns)
                if (c.twoDecimals) grid->SetColumnFormat(c.field, QtyDisplayFormat(2));
        };
        twoDecimals(stat_[i].def.master, MasterGrid(i));
        for (int c = 0; c < DetailChoiceCount(i); ++c) twoDecimals(detailDef(i, c), DetailGrid(i, c));
    }
    for (StatState& st : stat_) {
        if (st.content) st.content->setCurrentIndex(0);
        if (st.kinds) st.kinds->button(0)->setChecked(true);
        if (st.chart) st.chart->Clear();
    }
    activating_ = false;
}

// Collects the controls into one snapshot. It is built anew at each call, so code that needs two
// matching results should keep the copy.
StatFilter StatPage::CurrentFilter() const {
    StatFilter f;
    f.base = Filter();
    f.classCode = ClassCode();
    if (partner_) {
        f.partnerCode = partner_->PickedCode();
        f.partnerText = partner_->TypedText();
    }
    f.warehouseCode = f.base.warehouse;
    // The name is filled just when a real warehouse is selected; for "-1" the text would be the
    // caption of the "all" entry, and warehouseByName() would search for it.
    if (WarehouseBox() && WarehouseBox()->currentIndex() >= 0 && f.warehouseCode != QLatin1String("-1"))
        f.warehouseName = WarehouseBox()->currentText();
    // Decided here once, so that binding() uses the same answer for the whole statement.
    f.bound = OperatorWarehouseRuleApplies();
    if (nian1_) {
        // A month typed as "3" is read as "03".
        auto month = [](const QLineEdit* e) {
            const QString t = e->text().trimmed();
            // "3" becomes "03", an empty field becomes "01", and "12" stays. Two digits are needed
            // because monthRange() relies on text order, in which "2024-3" would come after
            // "2024-12".
            return t.size() < 2 ? QStringLiteral("0") + (t.isEmpty() ? QStringLiteral("1") : t) : t;
        };
        f.monthFrom = QString::number(nian1_->value()) + QLatin1Char('-') + month(yue1_);
        f.monthTo = QString::number(nian2_->value()) + QLatin1Char('-') + month(yue2_);
    }
    return f;
}

QString StatPage::ClassCode() const {
    // The text is tested first: after a reset the field shows the "all" caption and the tree
    // selection does not matter.
    if (!classTree_ || (classField_ && classField_->text() == kAllClasses)) return {};
    // The root is every class, whatever code it carries.
    QTreeWidgetItem* node = classTree_->currentItem();
    return node && !GoodsClassTree::IsRoot(node) ? GoodsClassTree::CodeOf(node) : QString();
}

// Without choices the view's single detail is meant and the choice number is ignored. With
// choices, at() throws on a number out of range.
const StatGrid& StatPage::detailDef(int view, int choice) const {
    const StatView& v = stat_.at(view).def;
    return v.detailChoices.empty() ? v.detail : v.detailChoices.at(choice).detail;
}

// The list is opened before the panel shows, so both the button and typing in the key field find
// rows to filter.
void StatPage::ShowGoodsPanel() {
    if (!goodsPanel_) return;
    OpenGoodsList();
    PlaceFloatingPanel(goodsPanel_, QPoint(300, 30), QSize(600, 280));
    goodsPanel_->raise();
    goodsPanel_->show();
}

void StatPage::ShowClassPanel() {
    if (!classPanel_) return;
    PlaceFloatingPanel(classPanel_, QPoint(200, 30), QSize(260, 320));
    classPanel_->raise();
    classPanel_->show();
    classTree_->setFocus();
}

// Writes the node's name even for the root; ClassCode() still answers empty then, through its
// IsRoot test. With no current node the text stays, and the panel closes and searches all the
// same.
void StatPage::ClassChosen() {
    if (!classPanel_) return;
    QTreeWidgetItem* node = classTree_->currentItem();
    if (node) classField_->setText(GoodsClassTree::NameOf(node));
    classPanel_->hide();
    Search();
}

// Shows or hides columns by the operator's rights and the program's settings. The rights are bits
// that add up: a column marked with cost and sale needs both.
void StatPage::ApplyRights() {
    // A page may bring its own rule for tax columns; without one the ParamHs setting decides.
    const bool tax = statOptions_.taxShown ? statOptions_.taxShown() : StrIsTrue(ParamHs);
    auto allowed = [tax](unsigned r) {
        bool ok = true;
        if (r & kStatCost) ok = ok && RightShowCost;
        if (r & kStatSale) ok = ok && RightShowSalePrice;
        if (r & kStatProfit) ok = ok && RightShowCost && RightShowSalePrice;
        if (r & kStatDiscount) ok = ok && StrIsTrue(ParamJhzk);
        // The tax flag, applied last, wins over the price rules for the tax columns, or adds
        // to them where the list says so.
        if (r & kStatTax) ok = tax;
        if (r & kStatTaxAnd) ok = ok && tax;
        return ok;
    };
    for (size_t i = 0; i < stat_.size(); ++i) {
        const StatState& st = stat_[i];
        auto apply = [&](const StatGrid& g, DataGrid* grid) {
            if (!grid) return;
            // Columns without rights bits are left as they are, so a visibility set elsewhere is
            // not overridden.
            for (const StatColumn& c : g.columns)
                if (c.rights) grid->SetColumnAllowed(c.field, allowed(c.rights));
        };
        apply(st.def.master, MasterGrid(int(i)));
        for (int c = 0; c < DetailChoiceCount(int(i)); ++c)
            apply(detailDef(int(i), c), DetailGrid(int(i), c));
    }
    // Printing looks at the cost, sale and profit bits alone; tax or discount bits in printRights
    // have no effect.
    const unsigned p = statOptions_.printRights;
    bool print = true;
    if (p & kStatCost) print = print && RightShowCost;
    if (p & kStatSale) print = print && RightShowSalePrice;
    if (p & kStatProfit) print = print && RightShowCost && RightShowSalePrice;
    PrintButton()->setEnabled(print);
}

StatChart* StatPage::Chart(int view) const {
    return stat_.at(view).chart;
}

// Draws from the rows already loaded and runs no query of its own. A view without a chart returns
// at once, so callers need not check.
void StatPage::DrawChart(int view) {
    StatState& st = stat_.at(view);
    if (!st.chart) return;
    const StatChartSpec& setup = st.def.chart;
    const int content = st.content ? std::max(0, st.content->currentIndex()) : 0;
    // value() gives an empty name when contentFields is shorter than the selection. The two lists,
    // contents and contentFields, must run in parallel.
    const QString field = setup.contentFields.value(content);
    const int kindIndex = st.kinds ? std::max(0, st.kinds->checkedId()) : 0;
    // A setup with no kinds draws bars. Without buttons kindIndex is 0, the first and sole entry.
    const StatChartKind kind = setup.kinds.empty() ? StatChartKind::Bar : setup.kinds.at(kindIndex);
    // An axis without a fixed title is named after the chosen content, so its label changes with
    // the combo.
    const QString axis = setup.axisTitle.isEmpty() && st.content ? st.content->currentText() : setup.axisTitle;
    const QString title = setup.title ? setup.title(CurrentFilter()) : QString();
    const bool legend = kind == StatChartKind::Pie ? setup.pieLegend : setup.barLegend;
    st.chart->Draw(kind, StatChart::FromQuery(MasterQuery(view), setup.labelField, field), title, axis, legend,
                   setup.piePercent);
}

// An index without a button is ignored. The drawing is called by hand, since setChecked() does not
// send idClicked.
void StatPage::SetChartKind(int view, int kindIndex) {
    StatState& st = stat_.at(view);
    if (!st.kinds || !st.kinds->button(kindIndex)) return;
    st.kinds->button(kindIndex)->setChecked(true);
    DrawChart(view);
}

void StatPage::SetChartContent(int view, int contentIndex) {
    StatState& st = stat_.at(view);
    // The change signal does the drawing. Setting the index that is already current sends none, so
    // nothing is redrawn.
    if (st.content) st.content->setCurrentIndex(contentIndex);
}

// The ways to print are tried in a fixed order: the view's own function, then a report template,
// then the list design. The own function comes before the checks for chart-only and empty views,
// so it must deal with those cases itself.
void StatPage::Print() {
    const int view = CurrentView();
    const StatView& v = stat_.at(view).def;
    if (v.ownPrint) {
        v.ownPrint();
        return;
    }
    if (v.chartOnly) return;
    db::Query& q = MasterQuery(view);
    // printEmpty lets a view print with no rows; otherwise an unopened or empty list ends here
    // silently.
    if (!v.printEmpty && (!q.Active() || q.RecordCount() == 0)) return;
    const QueryFilter f = Filter();
    if (!v.templateName.isEmpty()) {
        report::Report r;
        r.Load(report::TemplatePath(v.templateName));
        // The quotes are part of the value: a start date of 2024-08-01 is passed as '2024-08-01'.
        r.SetVariable(QStringLiteral("date1"), QLatin1Char('\'') + f.fromText + QLatin1Char('\''));
        r.SetVariable(QStringLiteral("date2"), QLatin1Char('\'') + f.toText + QLatin1Char('\''));
        if (v.warehouseVariable && WarehouseBox())
            r.SetVariable(QStringLiteral("ckName"),
                          QLatin1Char('\'') + WarehouseBox()->currentText().trimmed() + QLatin1Char('\''));
        // The report works on the live query of the view, not on a copy of its rows.
        r.AddDataSet(v.dataSet, &q);
        r.Preview(window());
        return;
    }
    if (v.design.title.isEmpty()) return;
    // A copy, because the dates and month variables added below would otherwise pile up in the
    // stored design with each printing.
    ListReport list = v.design;
    list.from = f.from;
    list.to = f.to;
    if (nian1_) {
        // A monthly list prints its months as the operator gave them: "2024年 8月".
        auto month = [](const QSpinBox* year, const QLineEdit* month) {
            return QString::number(year->value()) + QStringLiteral("年 ") + month->text().trimmed() +
                   QStringLiteral("月");
        };
        // The lambdas keep the page pointer and read the fields when called, so the page must
        // still exist at that time.
        list.variables.push_back(
            {QStringLiteral("date1"), {}, [=, this] { return month(nian1_, yue1_); }, false});
        list.variables.push_back(
            {QStringLiteral("date2"), {}, [=, this] { return month(nian2_, yue2_); }, false});
    }
    PreviewGridList(MasterGrid(view), list, window());
}

// ---- PartnerField

PartnerField::PartnerField(StatPartner kind, const QString& fieldName, QWidget* parent, QWidget* panelParent)
    : QWidget(parent) {
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    const bool supplier = kind == StatPartner::Supplier;
    PartyBoxOptions o;
    // The child names are built from fieldName and these suffixes, so two fields on one page need
    // different names.
    o.buttonSuffix = QStringLiteral("Button");
    o.countFooter = false;
    o.ownList = true;
    const PartyBoxNames names{fieldName + QStringLiteral("Panel"),
                              supplier ? QStringLiteral("Q_Ghsxx") : QStringLiteral("Q_Khxx"),
                              fieldName + QStringLiteral("OK"), fieldName + QStringLiteral("Exit")};
    // The panel may have another parent than the field: inside the narrow field it would be cut
    // off, so callers pass the page or dialog.
    box_ = new PartyBox(supplier ? SupplierListParty() : CustomerListParty(), names, fieldName,
                        panelParent ? panelParent : parent, this, o);
    lay->addWidget(box_, 1);
    allBox_ = new QCheckBox(this);
    allBox_->setObjectName(fieldName + QStringLiteral("All"));
    // Stays hidden until Reset() is given a text for the "all" choice.
    allBox_->hide();
    lay->addWidget(allBox_);
    // clicked is sent for a user's click, so the setChecked() in PickAll() does not lead back
    // here. Unticking the box changes nothing else.
    connect(allBox_, &QCheckBox::clicked, this, [this](bool checked) {
        if (checked) PickAll();
    });
    // Typing, opening the list or choosing a partner each contradict "all", so each unticks the
    // box.
    connect(box_->box, &QLineEdit::textEdited, allBox_, [this] { allBox_->setChecked(false); });
    connect(box_->button, &QToolButton::clicked, allBox_, [this] { allBox_->setChecked(false); });
    connect(box_, &PartyBox::Chosen, this, [this] {
        allBox_->setChecked(false);
        emit Picked();
    });
}

// An empty allText hides the box and leaves the field blank. The text is written after
// box_->Reset(), so the reset cannot remove it.
void PartnerField::Reset(const QString& allText) {
    allText_ = allText;
    allBox_->setText(QStringLiteral("查询") + allText);
    allBox_->setVisible(!allText.isEmpty());
    allBox_->setChecked(false);
    box_->Reset();
    box_->SetText(allText);
}

void PartnerField::HidePanel() {
    box_->HidePanel();
}

bool PartnerField::PanelShown() const {
    return box_->PanelOpen();
}

// Takes the current row of the list; a false result is handed through from TakeCurrent().
bool PartnerField::Pick() {
    return box_->TakeCurrent();
}

bool PartnerField::PickCode(const QString& code) {
    return box_->TakeCode(code);
}

// The picked partner is cleared before the "all" text goes in, and Picked is emitted last, so
// receivers already read the new state.
void PartnerField::PickAll() {
    allBox_->setChecked(true);
    box_->Clear();
    box_->SetText(allText_);
    box_->HidePanel();
    emit Picked();
}

void PartnerField::SetEmptyPickClears(bool on) {
    box_->SetEmptyTakeClears(on);
}

void PartnerField::SetPanelKeys(bool on) {
    box_->SetPanelKeys(on);
}

QString PartnerField::PickedCode() const {
    return box_->ShownCode();
}

// Answers just when no code is picked, so a filter gets the code or the text, not both. Text that
// begins with "全部" counts as the "all" caption and reads as empty; an allText for Reset() should
// therefore begin that way.
QString PartnerField::TypedText() const {
    const QString t = box_->Text();
    if (t.isEmpty() || !PickedCode().isEmpty() || t.startsWith(QStringLiteral("全部"))) return {};
    return SafeSqlText(t);
}

// The raw content of the field, including an "all" caption, for display rather than for a filter.
QString PartnerField::Text() const {
    return box_->box->text();
}

QLineEdit* PartnerField::Edit() const {
    return box_->box;
}
