/*
 * Keeps the goods waiting for labels in jxc_tm and prints them through a report template. Two
 * grids share one place: the queue, and a picker over the goods that comes up while the user
 * searches. A pick puts the code into tgsn_, the count goes into tsl_, and btnAddClick hands both
 * to the queue. After each change made here the queue is read again, so queueGrid_ shows the
 * stored rows. Printing works from an expanded form of the queue, not from the grid.
 */
#include "masterdata/label_print_form.h"

#include "common/data_module.h"
#include "common/label_queue.h"
#include "common/text_format.h"
#include "common/ui/data_grid.h"
#include "common/ui/messages.h"
#include "masterdata/label_quantity_form.h"
#include "masterdata/partner_util.h"
#include "platform/db/parted_list.h"
#include "platform/report/report.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

TF_Tmdy* F_Tmdy = nullptr;

namespace {

const QString kLabelTemplate = QStringLiteral("txm.fr3");

}  // namespace

db::PartedList LabelGoodsList() {
    db::PartedList l;
    l.columns = {QStringLiteral("a.g_sn"), QStringLiteral("a.g_name"), QStringLiteral("a.g_jm"),
                 QStringLiteral("a.g_sptm"), QStringLiteral("a.g_sj")};
    l.tables = QStringLiteral(" from jxc_goods a");
    // Leaves out the code 00000000, rows with g_jy other than 0, and goods without a barcode,
    // which would have none to print.
    l.where = QStringLiteral("a.g_sn<>'00000000' and a.g_jy=0 and a.g_sptm<>''");
    l.id = QStringLiteral("a.id");
    // The id settles the order between rows of equal code, so the list has one definite order to
    // be read in portions by.
    l.order = {{QStringLiteral("a.g_sn")}, {QStringLiteral("a.id")}};
    l.key = {QStringLiteral("g_sn")};
    l.rowPart = QStringLiteral(" from jxc_goods a where ");
    l.portions = true;
    return l;
}

TF_Tmdy::TF_Tmdy()
    : FormBase(QStringLiteral("TF_Tmdy"), QStringLiteral("条码打印")),
      queue_(&Db(), QStringLiteral("Q_Tm")),
      goods_(&Db(), QStringLiteral("Q_Goods8")) {
    auto* v = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    AddButtons(this, bar,
               {{"btnModi", "修改", [this] { btnModiClick(); }},
                {"btnDele", "删除", [this] { btnDeleClick(); }},
                {"btn_Prin", "打印", [this] { btn_PrinClick(); }},
                {"btnSet", "条码设置", [this] { btnSetClick(); }},
                {"btnExit", "退出", [this] { close(); }}});
    bar->addStretch();
    v->addLayout(bar);

    auto* entry = new QHBoxLayout;
    entry->addWidget(new QLabel(QStringLiteral("输入要添加商品的相关信息进行查找(F2)："), this));
    tgsn_ = MakeEdit(this, QStringLiteral("tgsn"), 32);
    SetNameFieldFilter(tgsn_);
    // textEdited comes from typing and not from setText, so filling or clearing the box in code
    // does not bring up the picker.
    connect(tgsn_, &QLineEdit::textEdited, this, &TF_Tmdy::tgsnKeyUp);
    entry->addWidget(tgsn_, 1);
    QAbstractButton* sele = MakeButton(this, QStringLiteral("btnSele"), QStringLiteral("…"));
    connect(sele, &QAbstractButton::clicked, this, &TF_Tmdy::btnSeleClick);
    entry->addWidget(sele);
    entry->addWidget(new QLabel(QStringLiteral("打印数量(F3)："), this));
    tsl_ = MakeEdit(this, QStringLiteral("tsl"), 9);
    // The upper limit of nine digits fits an int, so the toInt in btnAddClick cannot overflow. An
    // empty box is still possible and counts as 0 there.
    tsl_->setValidator(new QIntValidator(0, 999999999, tsl_));
    tsl_->setMaximumWidth(80);
    tsl_->installEventFilter(this);
    entry->addWidget(tsl_);
    QAbstractButton* add = MakeButton(this, QStringLiteral("btnAdd"), QStringLiteral("增加(F4)"));
    connect(add, &QAbstractButton::clicked, this, &TF_Tmdy::btnAddClick);
    entry->addWidget(add);
    v->addLayout(entry);

    lists_ = new QStackedWidget(this);
    queueGrid_ = new DataGrid(lists_);
    queueGrid_->setObjectName(QStringLiteral("cxGrid"));
    queueGrid_->AddColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90);
    queueGrid_->AddColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 200);
    queueGrid_->AddColumn(QStringLiteral("g_sptm"), QStringLiteral("商品条码"), 130);
    queueGrid_->AddColumn(QStringLiteral("g_sj"), QStringLiteral("零售价"), 80);
    queueGrid_->AddColumn(QStringLiteral("tm_sl"), QStringLiteral("数量"), 60);
    queueGrid_->SetColumnFormat(QStringLiteral("g_sj"), AmountColumnFormat());
    queueGrid_->SetFooterText(QStringLiteral("g_sn"), QStringLiteral("商品合计："));
    queueGrid_->SetFooterCount(QStringLiteral("g_name"));
    queueGrid_->SetQuery(&queue_);
    queueGrid_->installEventFilter(this);
    pickerGrid_ = new DataGrid(lists_);
    pickerGrid_->setObjectName(QStringLiteral("cxGrid2"));
    pickerGrid_->AddColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90);
    pickerGrid_->AddColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 200);
    pickerGrid_->AddColumn(QStringLiteral("g_sptm"), QStringLiteral("商品条码"), 130);
    pickerGrid_->AddColumn(QStringLiteral("g_sj"), QStringLiteral("零售价"), 80);
    pickerGrid_->SetColumnFormat(QStringLiteral("g_sj"), AmountColumnFormat());
    pickerGrid_->SetFooterText(QStringLiteral("g_sn"), QStringLiteral("商品合计:"));
    pickerGrid_->SetFooterCount(QStringLiteral("g_name"));
    pickerGrid_->SetQuery(&goods_);
    connect(pickerGrid_, &DataGrid::RowDoubleClicked, this, &TF_Tmdy::cxGrid2DblClick);
    lists_->addWidget(queueGrid_);
    lists_->addWidget(pickerGrid_);
    v->addWidget(lists_, 1);

    auto* f4 = new QShortcut(QKeySequence(Qt::Key_F4), this);
    connect(f4, &QShortcut::activated, this, &TF_Tmdy::btnAddClick);
    auto* f3 = new QShortcut(QKeySequence(Qt::Key_F3), this);
    connect(f3, &QShortcut::activated, this, &TF_Tmdy::KeyF3);
    resize(640, 480);
}

void TF_Tmdy::FormActivate() {
    tgsn_->clear();
    tsl_->setText(QStringLiteral("1"));
    openQueue();
    // A hundred thousand goods: read in portions along the code's index, the rest as shown.
    const db::PartedList l = LabelGoodsList();
    goods_.SetSql(l.Sql(), l.Read());
    goods_.Open();
    showPicker(false);
}

void TF_Tmdy::FormClose() {
    queue_.Close();
    goods_.Close();
}

void TF_Tmdy::openQueue() {
    // The inner join takes name, barcode and price from the goods at the time of reading; a queue
    // row whose code is not in jxc_goods is not listed.
    queue_.Open(QStringLiteral("select a.*,b.g_name,g_sptm,g_sj from jxc_tm a,jxc_goods b where a.g_sn=b.g_sn "
                               "order by a.id"));
}

void TF_Tmdy::clearSearch() {
    tgsn_->clear();
    tgsn_->setFocus();
}

void TF_Tmdy::KeyF2() {
    clearSearch();
}

// Selecting the 1 lets the next key replace it: typing 5 gives 5, not 15. Taking the focus also
// puts the picker away through eventFilter.
void TF_Tmdy::KeyF3() {
    tsl_->setText(QStringLiteral("1"));
    tsl_->setFocus();
    tsl_->selectAll();
}

bool TF_Tmdy::PickerVisible() const {
    return lists_->currentWidget() == pickerGrid_;
}

void TF_Tmdy::showPicker(bool on) {
    lists_->setCurrentWidget(on ? static_cast<QWidget*>(pickerGrid_) : queueGrid_);
}

bool TF_Tmdy::eventFilter(QObject* watched, QEvent* e) {
    // Going to the number or the queue puts the picker away.
    if (e->type() == QEvent::FocusIn && (watched == tsl_ || watched == queueGrid_)) showPicker(false);
    return FormBase::eventFilter(watched, e);
}

// Runs at each edit by the user: brings up the picker and narrows it by the search forms of the
// trimmed text, looked for in name, g_jm and code.
void TF_Tmdy::tgsnKeyUp() {
    showPicker(true);
    pickerGrid_->SetQuickFilter(SearchTextForms(tgsn_->text().trimmed()),
                                {QStringLiteral("g_name"), QStringLiteral("g_jm"), QStringLiteral("g_sn")});
}

// Acts just on an empty search box, where it drops a filter left from earlier typing and offers
// the full list; with text present the filter of tgsnKeyUp stays.
void TF_Tmdy::btnSeleClick() {
    if (!tgsn_->text().isEmpty()) return;
    pickerGrid_->SetQuickFilter(QString(), {});
    showPicker(true);
}

void TF_Tmdy::cxGrid2DblClick() {
    const int row = pickerGrid_->CurrentRow();
    if (row < 0) return;
    tgsn_->setText(pickerGrid_->Text(row, QStringLiteral("g_sn")));
    tsl_->setFocus();
    // Needed besides the setFocus: if tsl_ already has the focus, no FocusIn arrives and
    // eventFilter would leave the picker up.
    showPicker(false);
}

void TF_Tmdy::btnAddClick() {
    showPicker(false);
    const QString typed = tgsn_->text().trimmed();
    if (typed.isEmpty()) {
        MsgInfo(QStringLiteral("请输入商品编号！"));
        return;
    }
    // The code as stored: typed, or sanitised by an older goods dialog.
    QString code;
    // The first form found in jxc_goods wins, and that spelling is used from here on, so the queue
    // row joins with its goods row even if the user typed the code differently.
    for (const QString& form : SearchTextForms(typed)) {
        if (Db().scalar(QStringLiteral("select 1 from jxc_goods where g_sn=? limit 1"), {form}).isValid()) {
            code = form;
            break;
        }
    }
    if (code.isEmpty()) {
        MsgInfo(QStringLiteral("系统中没有所查询的商品，请核对后输入！"));
        return;
    }
    // A goods item may wait in the queue without labels for now; its number is set later.
    const int count = tsl_->text().trimmed().toInt();
    // The question comes up just for a code already queued; a refusal leaves the queue and the
    // typed text as they were.
    if (IsLabelQueued(code) && !MsgAsk(QStringLiteral("商品编号已经存在，是否累加条码数量？"))) return;
    AddLabels(code, count);
    openQueue();
    queueGrid_->Locate(QStringLiteral("g_sn"), code);
    clearSearch();
}

void TF_Tmdy::btnModiClick() {
    const int row = queueGrid_->CurrentRow();
    if (queue_.IsEmpty() || row < 0) return;
    // The code is copied before the dialog, as openQueue replaces the rows and Locate needs it to
    // find the item again.
    const QString code = queueGrid_->Text(row, QStringLiteral("g_sn"));
    TF_Tmdy_Modi* f = Form(F_Tmdy_Modi);
    f->SetRow(queueGrid_->Cell(row, QStringLiteral("id")).toLongLong(), code,
              queueGrid_->Text(row, QStringLiteral("tm_sl")));
    ShowModalForm(f);
    openQueue();
    queueGrid_->Locate(QStringLiteral("g_sn"), code);
}

void TF_Tmdy::btnDeleClick() {
    const int row = queueGrid_->CurrentRow();
    if (queue_.IsEmpty() || row < 0) return;
    if (!MsgAsk(QStringLiteral("您确定要删除选中的商品条码吗？"))) return;
    db::Transaction tx(Db());
    // Deletes by code and not by id, so a further row of the same goods would go with it. The
    // commit comes before openQueue, which is to show the stored state.
    Db().exec(QStringLiteral("delete from jxc_tm where g_sn=?"), {queueGrid_->Text(row, QStringLiteral("g_sn"))});
    tx.commit();
    openQueue();
    clearSearch();
}

void TF_Tmdy::btn_PrinClick() {
    if (queue_.IsEmpty()) return;
    // The query is borrowed from the data module and handed to the report by address, so it stays
    // open until Preview has returned and is closed afterwards.
    db::Query& labels = F_DataModule->Q_GoodsPrin;
    OpenQuery(labels, ExpandLabelQueue());
    report::Report r;
    r.Load(report::TemplatePath(kLabelTemplate));
    r.AddDataSet(QStringLiteral("frxDBDataset1"), &labels);
    r.Preview(this, QStringLiteral("条码打印"));
    labels.Close();
}

void TF_Tmdy::btnSetClick() {
    report::Report r;
    // Loads the same template as btn_PrinClick, so the layout being designed is the one used for
    // printing.
    r.Load(report::TemplatePath(kLabelTemplate));
    r.Design(this);
}
