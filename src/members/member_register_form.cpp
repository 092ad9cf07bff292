/*
 * Runs the member register: one window with four tabs, each a grid over a query owned by the
 * shared data module. The search methods turn the input fields into SQL and open those queries;
 * button and menu handlers act on the current member, show a modal dialog and then refresh the
 * list through reopenAt. Dialogs exchange arguments and results with this form through the globals
 * CallerTag, DialogMode, DocKind and FormParam6, so each handler sets them just before showing the
 * dialog and clears them afterwards. FormActivate resets the window and starts the first search,
 * and FormClose closes the four queries.
 */
#include "members/member_register_form.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/picture_files.h"
#include "common/rights_log.h"
#include "common/text_format.h"
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/display_formats.h"
#include "common/ui/flow_layout.h"
#include "common/ui/grid_layout.h"
#include "common/ui/messages.h"
#include "common/ui/period_menu.h"
#include "common/ui/window_registry.h"
#include "members/card_dialogs.h"
#include "members/card_settings_form.h"
#include "members/member_edit_form.h"
#include "members/receipt_settings_form.h"
#include "members/redemption_form.h"
#include "members/sms_forms.h"
#include "members/top_up_form.h"
#include "members/transfer_form.h"
#include "platform/report/report.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include "members/member_widgets.h"

TF_Hygl* F_Hygl = nullptr;

using namespace member_widgets;

namespace {

// Any of the typed key's stored forms, in any of the columns.
QString keyCondition(const QString& typed, const QStringList& columns) {
    // A blank key yields a condition that is always true, so callers can join the result with "
    // and " without checking whether anything was typed.
    const QString key = typed.trimmed();
    if (key.isEmpty()) return QStringLiteral("1=1");
    QStringList any;
    // Every stored form is tried against every column: two forms over five columns give ten like
    // terms joined by or. The brackets around them keep the or terms together when the caller adds
    // further and conditions.
    for (const QString& form : SearchTextForms(key))
        for (const QString& c : columns) any << c + QStringLiteral(" like ") + LikeContains(form);
    return QLatin1Char('(') + any.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

// Does nothing when the query is closed or has no rows, so the print buttons need no check of
// their own. Callers pass string variables already wrapped in single quotes: the dates through
// SqlQuote, the birthday title in its literal.
void previewList(const QString& file, db::Query* q, const QList<QPair<QString, QString>>& vars = {}) {
    if (!q->Active() || q->IsEmpty()) return;
    report::Report r;
    r.Load(file);
    r.AddDataSet(QStringLiteral("frxDBDataset1"), q);
    for (const auto& v : vars) r.SetVariable(v.first, v.second);
    r.Preview();
}

// A row that goes on in a second line on a narrow screen: the member page's thirteen buttons
// are wider than a 1024-pixel window.
QWidget* toolbar(QWidget* parent, const QList<QWidget*>& widgets) {
    auto* w = new QWidget(parent);
    auto* l = new FlowLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    for (QWidget* x : widgets) l->addWidget(x);
    l->addStretch();
    return w;
}

QLabel* label(QWidget* parent, const QString& text) {
    return new QLabel(text, parent);
}

}  // namespace

// Builds all four tabs, the context menus and the connections once; nothing is searched here.
// Dates, key fields, saved layouts, amount formats and the level list are left to FormActivate,
// which sets them anew on each call.
TF_Hygl::TF_Hygl() : FormBase(QStringLiteral("TF_Hygl"), QStringLiteral("会员管理")) {
    auto* lay = new QVBoxLayout(this);
    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pages"));
    lay->addWidget(pages);
    // The grids are bound to queries inside the data module, so F_DataModule must exist before
    // this form is constructed. Dialogs and handlers that read Q_Hyxx see the same rows as gridHy.
    db::Query* qHy = &F_DataModule->Q_Hyxx;

    // ---- members
    auto* p1 = new QWidget(pages);
    auto* l1 = new QVBoxLayout(p1);
    tKey = new QLineEdit(p1);
    tKey->setObjectName(QStringLiteral("tKey"));
    tKey->setPlaceholderText(QStringLiteral("回车键开始查询"));
    SetNameFieldFilter(tKey);
    cbHyfl = new CodedCombo(p1);
    cbHyfl->setObjectName(QStringLiteral("cbHyfl"));
    cbStatus = new QComboBox(p1);
    cbStatus->setObjectName(QStringLiteral("cbStatus"));
    // memberWhere goes by the position of these entries: index 0 adds no condition, 1 asks for
    // hy_status<>0 and 2 for hy_status=0. Reordering them changes what the filter finds.
    cbStatus->addItems(
        {QStringLiteral("所有状态"), QStringLiteral("可用状态"), QStringLiteral("不可用状态")});
    btnQuery = NewButton(p1, QStringLiteral("btnQuery"), QStringLiteral("查询(F2)"));
    l1->addWidget(toolbar(p1, {label(p1, QStringLiteral("会员卡号或姓名或电话：")), tKey,
                               label(p1, QStringLiteral("会员等级：")), cbHyfl,
                               label(p1, QStringLiteral("会员状态：")), cbStatus, btnQuery}));
    btnAdd = NewButton(p1, QStringLiteral("btnAdd"), QStringLiteral("增加会员"));
    btnModi = NewButton(p1, QStringLiteral("btnModi"), QStringLiteral("修改会员"));
    btnDel = NewButton(p1, QStringLiteral("btnDel"), QStringLiteral("删除会员"));
    btnXf = NewButton(p1, QStringLiteral("btnXf"), QStringLiteral("储值续费"));
    btnSet = NewButton(p1, QStringLiteral("btnSet"), QStringLiteral("会员设置"));
    btnGjcx = NewButton(p1, QStringLiteral("btnGjcx"), QStringLiteral("高级查询"));
    btnImport = NewButton(p1, QStringLiteral("btnImport"), QStringLiteral("导入会员"));
    btnExport = NewButton(p1, QStringLiteral("btnExport"), QStringLiteral("导出会员"));
    btnDhzp = NewButton(p1, QStringLiteral("btnDhzp"), QStringLiteral("兑换赠品"));
    btnSms = NewButton(p1, QStringLiteral("btnSms"), QStringLiteral("发送短信"));
    btnPrint = NewButton(p1, QStringLiteral("btnPrint"), QStringLiteral("打印"));
    btnPrintSet = NewButton(p1, QStringLiteral("btnPrintSet"), QStringLiteral("打印设置"));
    btnExit = NewButton(p1, QStringLiteral("btnExit"), QStringLiteral("退出"));
    l1->addWidget(toolbar(p1, {btnAdd, btnModi, btnDel, btnXf, btnSet, btnGjcx, btnImport, btnExport, btnDhzp,
                               btnSms, btnPrint, btnPrintSet, btnExit}));
    gridHy = new DataGrid(p1);
    gridHy->setObjectName(QStringLiteral("gridHy"));
    gridHy->SetQuery(qHy);
    // The names must match what SearchMembers selects. status, qx and jfsj are not table columns
    // but texts computed there, and hl_zk, hl_name and hh_name come from the two joined tables, so
    // renaming an alias in that SQL means renaming it here.
    const std::pair<const char*, const char*> cols[] = {
        {"hy_bh", "会员编号"},     {"hy_name", "会员姓名"},  {"status", "会员状态"},
        {"hl_name", "会员级别"},   {"hl_zk", "会员折扣"},    {"hh_name", "优惠方式"},
        {"hy_jf", "会员积分"},     {"hy_zjf", "累计积分"},   {"hy_zje", "累计消费"},
        {"hy_zhje", "卡内金额"},   {"jfsj", "按积分升级"},   {"qx", "使用期限"},
        {"hy_dqrq", "失效日期"},   {"hy_cs", "剩余次数"},    {"hy_jrrq", "加入日期"},
        {"hy_sr", "会员生日"},     {"hy_sex", "性别"},       {"hy_tele", "固定电话"},
        {"hy_mobile", "移动电话"}, {"hy_email", "电子邮件"}, {"hy_zjlx", "证件类型"},
        {"hy_zjhm", "证件号码"},   {"hy_dwzy", "单位职务"},  {"hy_address", "联系地址"},
        {"hy_qtxx", "其他信息"},   {"hy_note", "备注"}};
    for (const auto& c : cols) gridHy->AddColumn(QLatin1String(c.first), QString::fromUtf8(c.second), 80);
    gridHy->SetFooterCount(QStringLiteral("hy_bh"), QStringLiteral("记录数："));
    gridHy->SetFooterSum(QStringLiteral("hy_zje"));
    gridHy->SetColumnFormat(QStringLiteral("hl_zk"), QStringLiteral("0.00"));
    l1->addWidget(gridHy, 1);
    pages->addTab(p1, QStringLiteral("会员基本信息"));

    menuHy = new QMenu(this);
    menuHy->setObjectName(QStringLiteral("menuHy"));
    // Creates a menu entry, names it and ties it to a handler of this form. Only the status
    // entry's return value is kept, because its caption changes each time the menu opens.
    auto act = [this](QMenu* m, const QString& name, const QString& caption, void (TF_Hygl::*fn)()) {
        QAction* a = m->addAction(caption);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, fn);
        return a;
    };
    mnuStatus = act(menuHy, QStringLiteral("mnuStatus"), QStringLiteral("设置会员状态为“不可用”(&U)"),
                    &TF_Hygl::mnuStatusClick);
    // Edit, delete and top-up reuse the handlers of the toolbar buttons, so their checks apply
    // whichever way the user starts them.
    act(menuHy, QStringLiteral("mnuModi"), QStringLiteral("修改会员信息(&Y)"), &TF_Hygl::btnModiClick);
    act(menuHy, QStringLiteral("mnuDel"), QStringLiteral("删除会员信息(&Z)"), &TF_Hygl::btnDelClick);
    act(menuHy, QStringLiteral("mnuPwd"), QStringLiteral("修改会员密码(&V)"), &TF_Hygl::mnuPwdClick);
    QMenu* jf = menuHy->addMenu(QStringLiteral("调整会员积分(&X)"));
    act(jf, QStringLiteral("mnuJf"), QStringLiteral("调整当前会员积分(&Y)"), &TF_Hygl::mnuJfClick);
    act(jf, QStringLiteral("mnuClearJf"), QStringLiteral("清除所有会员积分(&Z)"), &TF_Hygl::mnuClearJfClick);
    QMenu* xf = menuHy->addMenu(QStringLiteral("会员续费(&W)"));
    act(xf, QStringLiteral("mnuXf"), QStringLiteral("储值续费(&Y)"), &TF_Hygl::btnXfClick);
    act(xf, QStringLiteral("mnuPlxf"), QStringLiteral("批量续费(&Z)"), &TF_Hygl::btnPlxfClick);
    act(menuHy, QStringLiteral("mnuHk"), QStringLiteral("会员换卡(&S)"), &TF_Hygl::mnuHkClick);
    act(menuHy, QStringLiteral("mnuZz"), QStringLiteral("会员转账(&T)"), &TF_Hygl::mnuZzClick);
    act(menuHy, QStringLiteral("mnuMobile"), QStringLiteral("导出会员手机号(&E)"), &TF_Hygl::mnuMobileClick);
    act(menuHy, QStringLiteral("mnuPhoto"), QStringLiteral("查看照片(&D)"), &TF_Hygl::mnuPhotoClick);
    QMenu* je = menuHy->addMenu(QStringLiteral("调整累计消费(&R)"));
    act(je, QStringLiteral("mnuJe"), QStringLiteral("调整当前会员消费金额(&Y)"), &TF_Hygl::mnuJeClick);
    act(je, QStringLiteral("mnuClearJe"), QStringLiteral("清除所有会员消费金额(&Z)"),
        &TF_Hygl::mnuClearJeClick);
    // The key "hygl" has to be the one FormActivate passes to LoadGridLayout for this grid.
    AddGridLayoutAction(menuHy, QStringLiteral("hygl"), gridHy);
    gridHy->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(gridHy, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // The caption names the state a click would lead to, so it is worked out at each opening
        // from the current row. Anything but "False" counts as usable, an empty text included;
        // with no rows the menu offers the "usable" wording.
        const bool usable = !F_DataModule->Q_Hyxx.IsEmpty() &&
                            F_DataModule->Q_Hyxx.FieldByName(QStringLiteral("hy_status")).AsString() !=
                                QLatin1String("False");
        mnuStatus->setText(usable ? QStringLiteral("设置会员状态为“不可用”(&U)")
                                  : QStringLiteral("设置会员状态为“可用”(&U)"));
        // For a scrolling view Qt reports this position in viewport coordinates, so it is mapped
        // through the viewport; mapping through the grid itself would shift the menu by the
        // header's size.
        menuHy->popup(gridHy->viewport()->mapToGlobal(pos));
    });
    connect(gridHy, &DataGrid::RowDoubleClicked, this, [this](int) { btnModiClick(); });

    // ---- purchases
    auto* p2 = new QWidget(pages);
    auto* l2 = new QVBoxLayout(p2);
    dtXs1 = newDate(p2, QStringLiteral("dtXs1"));
    dtXs2 = newDate(p2, QStringLiteral("dtXs2"));
    btnPeriodXs = new QToolButton(p2);
    btnPeriodXs->setObjectName(QStringLiteral("btnPeriodXs"));
    btnPeriodXs->setText(QStringLiteral("..."));
    tKeyXs = new QLineEdit(p2);
    tKeyXs->setObjectName(QStringLiteral("tKeyXs"));
    SetNameFieldFilter(tKeyXs);
    auto* qXs = NewButton(p2, QStringLiteral("btnQueryXs"), QStringLiteral("查询(F3)"));
    auto* prXs = NewButton(p2, QStringLiteral("btnPrintXs"), QStringLiteral("打印"));
    auto* exXs = NewButton(p2, QStringLiteral("btnExportXs"), QStringLiteral("导出"));
    auto* quitXs = NewButton(p2, QStringLiteral("btnExitXs"), QStringLiteral("退出"));
    l2->addWidget(toolbar(
        p2, {label(p2, QStringLiteral("查询时间：")), dtXs1, label(p2, QStringLiteral("至")), dtXs2,
             btnPeriodXs, label(p2, QStringLiteral("会员卡号或姓名：")), tKeyXs, qXs, prXs, exXs, quitXs}));
    gridXs = new DataGrid(p2);
    gridXs->setObjectName(QStringLiteral("gridXs"));
    gridXs->SetQuery(&F_DataModule->Q_Hyxs);
    // xsrq, yfje and sfje are aliases given in SearchPurchases; the other names are the table
    // columns as they stand.
    const std::pair<const char*, const char*> xsCols[] = {
        {"xsrq", "消费日期"},     {"hy_bh", "会员卡号"},    {"hy_name", "会员姓名"},  {"gl_djh", "单据号"},
        {"yfje", "应付金额"},     {"sfje", "实付金额"},     {"pos_xj", "现金"},       {"pos_czk", "储值卡"},
        {"pos_yhk", "信用卡"},    {"pos_djq", "代金券"},    {"pos_wxje", "微信金额"}, {"pos_zfbje", "支付宝"},
        {"pos_zlje", "找零金额"}, {"pos_mlje", "抹零金额"}, {"a_name", "操作员"}};
    for (const auto& c : xsCols) gridXs->AddColumn(QLatin1String(c.first), QString::fromUtf8(c.second), 80);
    gridXs->SetFooterCount(QStringLiteral("xsrq"), QStringLiteral("记录数："));
    // The change and rounding columns, pos_zlje and pos_mlje, are shown without a sum.
    // FormActivate keeps a matching list for the summary format, so a field added here belongs
    // there too.
    for (const char* f : {"yfje", "sfje", "pos_xj", "pos_czk", "pos_yhk", "pos_djq", "pos_wxje", "pos_zfbje"})
        gridXs->SetFooterSum(QLatin1String(f));
    l2->addWidget(gridXs, 1);
    pages->addTab(p2, QStringLiteral("会员消费情况"));

    // ---- top-ups
    auto* p3 = new QWidget(pages);
    auto* l3 = new QVBoxLayout(p3);
    dtXf1 = newDate(p3, QStringLiteral("dtXf1"));
    dtXf2 = newDate(p3, QStringLiteral("dtXf2"));
    btnPeriodXf = new QToolButton(p3);
    btnPeriodXf->setObjectName(QStringLiteral("btnPeriodXf"));
    btnPeriodXf->setText(QStringLiteral("..."));
    tKeyXf = new QLineEdit(p3);
    tKeyXf->setObjectName(QStringLiteral("tKeyXf"));
    SetNameFieldFilter(tKeyXf);
    auto* qXf = NewButton(p3, QStringLiteral("btnQueryXf"), QStringLiteral("查询(F3)"));
    auto* prXf = NewButton(p3, QStringLiteral("btnPrintXf"), QStringLiteral("打印"));
    auto* exXf = NewButton(p3, QStringLiteral("btnExportXf"), QStringLiteral("导出"));
    auto* viewXf = NewButton(p3, QStringLiteral("btnViewXf"), QStringLiteral("查看单据"));
    auto* quitXf = NewButton(p3, QStringLiteral("btnExitXf"), QStringLiteral("退出"));
    l3->addWidget(toolbar(
        p3,
        {label(p3, QStringLiteral("查询时间：")), dtXf1, label(p3, QStringLiteral("至")), dtXf2, btnPeriodXf,
         label(p3, QStringLiteral("会员卡号或姓名：")), tKeyXf, qXf, prXf, exXf, viewXf, quitXf}));
    gridXf = new DataGrid(p3);
    gridXf->setObjectName(QStringLiteral("gridXf"));
    gridXf->SetQuery(&F_DataModule->Q_Hyxf);
    // sjje is computed in SearchTopUps and exists in no table under that name; the other names
    // come straight from the top-up and member tables.
    const std::pair<const char*, const char*> xfCols[] = {
        {"xf_rq", "交费日期"},  {"hy_bh", "会员卡号"},   {"hy_name", "会员姓名"}, {"xf_je", "续费金额"},
        {"sjje", "实际存入"},   {"xf_xj", "现金"},       {"xf_xyk", "银行卡"},    {"xf_wxje", "微信"},
        {"xf_zfbje", "支付宝"}, {"xf_zlje", "找零金额"}, {"xf_zt", "续费类别"},   {"gl_djh", "续费单号"},
        {"xf_note", "备注"}};
    for (const auto& c : xfCols) gridXf->AddColumn(QLatin1String(c.first), QString::fromUtf8(c.second), 80);
    // A top-up's date carries its time and its number twelve characters: both in full.
    gridXf->SetColumnWidth(QStringLiteral("xf_rq"), 140);
    gridXf->SetColumnWidth(QStringLiteral("gl_djh"), 120);
    gridXf->SetFooterCount(QStringLiteral("xf_rq"), QStringLiteral("记录数："));
    for (const char* f : {"xf_je", "sjje", "xf_xj", "xf_xyk", "xf_wxje", "xf_zfbje", "xf_zlje"})
        gridXf->SetFooterSum(QLatin1String(f));
    l3->addWidget(gridXf, 1);
    pages->addTab(p3, QStringLiteral("会员续费情况"));

    // ---- birthdays
    auto* p4 = new QWidget(pages);
    auto* l4 = new QVBoxLayout(p4);
    tDays = new QSpinBox(p4);
    tDays->setObjectName(QStringLiteral("tDays"));
    // The spin box accepts zero and negative numbers, but SearchBirthdays replaces them with 10
    // before it searches.
    tDays->setRange(-366, 366);
    auto* qSr = NewButton(p4, QStringLiteral("btnQuerySr"), QStringLiteral("查询(F3)"));
    auto* prSr = NewButton(p4, QStringLiteral("btnPrintSr"), QStringLiteral("打印"));
    auto* exSr = NewButton(p4, QStringLiteral("btnExportSr"), QStringLiteral("导出"));
    auto* quitSr = NewButton(p4, QStringLiteral("btnExitSr"), QStringLiteral("退出"));
    l4->addWidget(toolbar(p4, {label(p4, QStringLiteral("查询还有")), tDays,
                               label(p4, QStringLiteral("天过生日的会员")), qSr, prSr, exSr, quitSr}));
    gridSr = new DataGrid(p4);
    gridSr->setObjectName(QStringLiteral("gridSr"));
    gridSr->SetQuery(&F_DataModule->Q_Hysr);
    const std::pair<const char*, const char*> srCols[] = {
        {"hy_bh", "会员编号"}, {"hy_name", "会员姓名"},    {"hy_sr", "出生日期"},
        {"hy_sex", "性别"},    {"hy_tele", "联系电话"},    {"hy_mobile", "手机"},
        {"hy_email", "Email"}, {"hy_address", "联系地址"}, {"hy_note", "备注"}};
    for (const auto& c : srCols) gridSr->AddColumn(QLatin1String(c.first), QString::fromUtf8(c.second), 90);
    gridSr->SetFooterCount(QStringLiteral("hy_bh"), QStringLiteral("记录数："));
    l4->addWidget(gridSr, 1);
    pages->addTab(p4, QStringLiteral("会员生日提醒"));

    AttachPeriodMenu(btnPeriodXs, dtXs1, dtXs2, [this] { SearchPurchases(); });
    AttachPeriodMenu(btnPeriodXf, dtXf1, dtXf2, [this] { SearchTopUps(); });
    // The lambda drops the checked flag that clicked carries; connected directly, the flag would
    // land in the advanced parameter of SearchMembers.
    connect(btnQuery, &QPushButton::clicked, this, [this] { SearchMembers(); });
    connect(btnAdd, &QPushButton::clicked, this, &TF_Hygl::btnAddClick);
    connect(btnModi, &QPushButton::clicked, this, &TF_Hygl::btnModiClick);
    connect(btnDel, &QPushButton::clicked, this, &TF_Hygl::btnDelClick);
    connect(btnXf, &QPushButton::clicked, this, &TF_Hygl::btnXfClick);
    connect(btnSet, &QPushButton::clicked, this, &TF_Hygl::btnSetClick);
    connect(btnGjcx, &QPushButton::clicked, this, &TF_Hygl::btnGjcxClick);
    connect(btnImport, &QPushButton::clicked, this, &TF_Hygl::btnImportClick);
    connect(btnExport, &QPushButton::clicked, this, &TF_Hygl::btnExportClick);
    connect(btnDhzp, &QPushButton::clicked, this, &TF_Hygl::btnDhzpClick);
    connect(btnSms, &QPushButton::clicked, this, &TF_Hygl::btnSmsClick);
    connect(btnPrint, &QPushButton::clicked, this, &TF_Hygl::btnPrintClick);
    connect(btnPrintSet, &QPushButton::clicked, this, &TF_Hygl::btnPrintSetClick);
    for (QPushButton* b : {btnExit, quitXs, quitXf, quitSr})
        connect(b, &QPushButton::clicked, this, &QDialog::close);
    connect(qXs, &QPushButton::clicked, this, &TF_Hygl::SearchPurchases);
    connect(qXf, &QPushButton::clicked, this, &TF_Hygl::SearchTopUps);
    connect(qSr, &QPushButton::clicked, this, &TF_Hygl::SearchBirthdays);
    connect(prXs, &QPushButton::clicked, this, [this] {
        previewList(QStringLiteral("hyxs.fr3"), &F_DataModule->Q_Hyxs,
                    {{QStringLiteral("date1"), SqlQuote(dateText(dtXs1))},
                     {QStringLiteral("date2"), SqlQuote(dateText(dtXs2))}});
    });
    connect(prXf, &QPushButton::clicked, this, [this] {
        previewList(QStringLiteral("hyxfb.fr3"), &F_DataModule->Q_Hyxf,
                    {{QStringLiteral("date1"), SqlQuote(dateText(dtXf1))},
                     {QStringLiteral("date2"), SqlQuote(dateText(dtXf2))}});
    });
    connect(prSr, &QPushButton::clicked, this, [this] {
        // Uses the same fallback as SearchBirthdays, so an entry of 0 or -3 is titled as 10 days,
        // matching the range that search would use.
        previewList(QStringLiteral("hysr.fr3"), &F_DataModule->Q_Hysr,
                    {{QStringLiteral("title"), QStringLiteral("'还有%1天要过生日的会员名单'")
                                                   .arg(tDays->value() <= 0 ? 10 : tDays->value())}});
    });
    connect(exXs, &QPushButton::clicked, gridXs, &DataGrid::ExportToExcel);
    connect(exXf, &QPushButton::clicked, gridXf, &DataGrid::ExportToExcel);
    connect(exSr, &QPushButton::clicked, gridSr, &DataGrid::ExportToExcel);
    connect(viewXf, &QPushButton::clicked, this, &TF_Hygl::btnViewXfClick);
    // The purchases and top-up lists keep their own layouts.
    for (auto [grid, name] :
         {std::pair{gridXs, QStringLiteral("hyglxs")}, std::pair{gridXf, QStringLiteral("hyglxf")}}) {
        auto* menu = new QMenu(this);
        AddGridLayoutAction(menu, name, grid);
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(grid, &QWidget::customContextMenuRequested, this,
                [grid, menu](const QPoint& pos) { menu->popup(grid->viewport()->mapToGlobal(pos)); });
    }
    // Entering one of the last three tabs runs its search at once, so its rows are fresh on every
    // visit. The birthday tab also goes back to 10 days each time, whatever was entered before.
    // Returning to the member tab leaves its list as it was.
    connect(pages, &QTabWidget::currentChanged, this, [this](int i) {
        if (i == 1) SearchPurchases();
        if (i == 2) SearchTopUps();
        if (i == 3) {
            tDays->setValue(10);
            SearchBirthdays();
        }
    });
    // One shortcut serves several tabs and picks the search by the page in front. The last branch
    // takes every index other than 2 and 3.
    auto* f3 = new QShortcut(QKeySequence(Qt::Key_F3), this);
    connect(f3, &QShortcut::activated, this, [this] {
        if (pages->currentIndex() == 2)
            SearchTopUps();
        else if (pages->currentIndex() == 3)
            SearchBirthdays();
        else
            SearchPurchases();
    });
    resize(1180, 680);
}

// Brings the window back to its starting state before use. The order matters at the end:
// SearchMembers reads the key, level and status fields, so these must be cleared, filled and set
// to their first entries before it runs.
void TF_Hygl::FormActivate() {
    pages->blockSignals(true);
    pages->setCurrentIndex(0);
    pages->blockSignals(false);
    const QDate today = Today();
    dtXs1->setDate(today);
    dtXs2->setDate(today);
    // Top-ups start from the first of the current month while purchases start from today: opened
    // on the 17th, the top-up range runs from the 1st to the 17th, the purchase range covers the
    // 17th alone.
    dtXf1->setDate(QDate(today.year(), today.month(), 1));
    dtXf2->setDate(today);
    btnSms->setEnabled(StrIsTrue(ParamSms));
    tKey->clear();
    tKeyXs->clear();
    tKeyXf->clear();
    DocKind.clear();
    // Layouts are loaded before the amount formats below are set, so the formats are applied to
    // the columns as the layout leaves them.
    LoadGridLayout(QStringLiteral("hygl"), gridHy);
    LoadGridLayout(QStringLiteral("hyglxs"), gridXs);
    LoadGridLayout(QStringLiteral("hyglxf"), gridXf);
    // Money reads as everywhere else: the amount format of the settings, in the lists and sums.
    const auto amounts = [](DataGrid* grid, std::initializer_list<const char*> shown,
                            std::initializer_list<const char*> summed) {
        for (const char* f : shown) SetAmountColumnFormat(grid, QLatin1String(f));
        for (const char* f : summed) SetAmountSummaryFormat(grid, QLatin1String(f));
    };
    // hy_zhje gets the amount format in its cells only, because the constructor gives this grid a
    // footer sum for hy_zje alone.
    amounts(gridHy, {"hy_zje", "hy_zhje"}, {"hy_zje"});
    amounts(gridXs,
            {"yfje", "sfje", "pos_xj", "pos_czk", "pos_yhk", "pos_djq", "pos_wxje", "pos_zfbje", "pos_zlje",
             "pos_mlje"},
            {"yfje", "sfje", "pos_xj", "pos_czk", "pos_yhk", "pos_djq", "pos_wxje", "pos_zfbje"});
    amounts(gridXf, {"xf_je", "sjje", "xf_xj", "xf_xyk", "xf_wxje", "xf_zfbje", "xf_zlje"},
            {"xf_je", "sjje", "xf_xj", "xf_xyk", "xf_wxje", "xf_zfbje", "xf_zlje"});
    // The first entry stands for all levels. memberWhere treats an empty code or "-1" as no level
    // chosen and adds no condition for it.
    FillCodedCombo(cbHyfl, QStringLiteral("jxc_hyfl"), QStringLiteral("hl_name"), QStringLiteral("所有等级"),
                   QStringLiteral("id"), QStringLiteral("hl_sn"));
    cbHyfl->setCurrentIndex(0);
    cbStatus->setCurrentIndex(0);
    SearchMembers();
}

// Leaves all four queries closed. The next FormActivate reopens only the member list; the other
// three open again when their tab is entered or searched, which is why printing and viewing a
// receipt test Active first.
void TF_Hygl::FormClose() {
    for (db::Query* q :
         {&F_DataModule->Q_Hyxx, &F_DataModule->Q_Hyxs, &F_DataModule->Q_Hyxf, &F_DataModule->Q_Hysr})
        q->Close();
}

// Builds the conditions of the member tab for a table prefix that includes its dot. With "a.", no
// key, level 5 and the usable status it returns 1=1 and a.hl_sn='5' and a.hy_status<>0. It never
// returns an empty text, so the caller may put it directly after " and ".
QString TF_Hygl::memberWhere(const QString& a) const {
    QString where = keyCondition(tKey->text(), {a + QStringLiteral("hy_bh"), a + QStringLiteral("hy_jm"),
                                                a + QStringLiteral("hy_name"), a + QStringLiteral("hy_tele"),
                                                a + QStringLiteral("hy_mobile")});
    const QString level = cbHyfl->CurrentCode();
    if (!level.isEmpty() && level != QLatin1String("-1"))
        where += QStringLiteral(" and %1hl_sn=%2").arg(a, SqlQuote(level));
    if (cbStatus->currentIndex() == 1) where += QStringLiteral(" and %1hy_status<>0").arg(a);
    if (cbStatus->currentIndex() == 2) where += QStringLiteral(" and %1hy_status=0").arg(a);
    return where;
}

// Lists the members that match the search fields, newest id first. The joins to level and scheme
// are inner ones, so a member whose hl_sn or hh_sn has no counterpart does not appear. The
// built-in member 100001 is always left out, and clearFigure depends on that.
void TF_Hygl::SearchMembers(bool advanced) {
    QString sql = QStringLiteral(
                      "select a.*,iif(a.hy_status=0,'不可用','可用') as "
                      "status,iif(ifnull(a.hy_qx,0)=0,'无期限','有期限') as qx,"
                      "iif(ifnull(a.hy_sj,0)=0,'否','是') as jfsj,b.hl_zk as hl_zk,b.hl_name,c.hh_name from "
                      "jxc_hyxx a,jxc_hyfl b,jxc_hyyh c "
                      "where a.hl_sn=b.hl_sn and a.hh_sn=c.hh_sn and a.hy_sn<>'100001' and ") +
                  memberWhere(QStringLiteral("a."));
    // The advanced criteria narrow the ordinary conditions instead of replacing them. They are
    // appended as they come, so Criteria() must return either nothing or text that starts with its
    // own connective, and it has to go in before the order by.
    if (advanced && F_Hygl_Gjcx) sql += F_Hygl_Gjcx->Criteria();
    F_DataModule->Q_Hyxx.Open(sql + QStringLiteral(" order by a.id desc"));
}

void TF_Hygl::SearchPurchases() {
    // All three values go into one arg call, which fills the places in a single pass. A like
    // pattern such as '%13%' contains what looks like a placeholder, and a later arg call on the
    // same text could replace part of it.
    F_DataModule->Q_Hyxs.Open(
        QStringLiteral(
            "select a.hy_sn,a.pos_xsrq as xsrq,a.gl_djh,a.pos_yfje as yfje,a.pos_sfje as sfje,a.pos_xj,"
            "a.pos_czk,a.pos_yhk,a.pos_djq,a.pos_wxje,a.pos_zfbje,a.pos_zlje,a.pos_mlje,b.hy_bh,b.hy_name,"
            "b.hy_jm,a.a_name from jxc_posxsd a,jxc_hyxx b where a.hy_sn=b.hy_sn and a.pos_xsrq>=%1 and "
            "a.pos_xsrq<=%2 and %3 order by a.gl_djh desc")
            .arg(SqlQuote(dateText(dtXs1)), SqlQuote(dateText(dtXs2) + QStringLiteral(" 23:59:59")),
                 keyCondition(tKeyXs->text(), {QStringLiteral("b.hy_bh"), QStringLiteral("b.hy_name"),
                                               QStringLiteral("b.hy_jm")})));
}

void TF_Hygl::SearchTopUps() {
    // sjje is the amount that reached the card: 100 paid with 20 in xf_yhje gives 120, while a
    // count-card renewal gives 0 because it adds no money. As in SearchPurchases, the built-in
    // member is not excluded here.
    F_DataModule->Q_Hyxf.Open(
        QStringLiteral(
            "select a.*,b.hy_bh,b.hy_name,b.hy_jm,iif(a.xf_zt='计次卡续费',0,a.xf_je+a.xf_yhje) as sjje "
            "from jxc_hyxf a,jxc_hyxx b where a.hy_sn=b.hy_sn and a.xf_rq>=%1 and a.xf_rq<=%2 and %3 "
            "order by a.id desc")
            .arg(SqlQuote(dateText(dtXf1)), SqlQuote(dateText(dtXf2) + QStringLiteral(" 23:59:59")),
                 keyCondition(tKeyXf->text(), {QStringLiteral("b.hy_bh"), QStringLiteral("b.hy_jm"),
                                               QStringLiteral("b.hy_name")})));
}

void TF_Hygl::SearchBirthdays() {
    // The corrected number is written back to the field, so the user sees the range that was
    // really searched and the printed title agrees with it.
    if (tDays->value() <= 0) tDays->setValue(10);
    const QDate today = Today();
    const QString from = today.toString(QStringLiteral("MM-dd"));
    const QString to = today.addDays(tDays->value()).toString(QStringLiteral("MM-dd"));
    // A range that passes the year end takes the end of this year and the start of the next.
    const QString cond = from <= to ? QStringLiteral("mid(hy_sr,6,5)>=%1 and mid(hy_sr,6,5)<=%2")
                                    : QStringLiteral("(mid(hy_sr,6,5)>=%1 or mid(hy_sr,6,5)<=%2)");
    F_DataModule->Q_Hysr.Open(
        QStringLiteral("select * from jxc_hyxx where hy_sn<>'100001' and ifnull(hy_sr,'')<>'' and ") +
        cond.arg(SqlQuote(from), SqlQuote(to)) + QStringLiteral(" order by id"));
}

// The handlers below take an empty result to mean that no member is current and return without
// doing anything.
QString TF_Hygl::currentCode() const {
    return RegisterMember();
}

// Refreshes the member list after a change. The SQL is not built again from the search fields, so
// text typed there but not yet searched has no effect. An empty value skips the Locate, which
// suits callers whose member is gone or who changed many at once.
void TF_Hygl::reopenAt(const QString& field, const QString& value) {
    db::Query& q = F_DataModule->Q_Hyxx;
    q.Close();
    q.Open();
    if (!value.isEmpty()) gridHy->Locate(field, value);
}

void TF_Hygl::btnAddClick() {
    // CallerTag is the dialog's reply: cleared first so that an old "ok" cannot pass for a new
    // one, then tested once the dialog has closed. Only on "ok" is the new member's code asked for
    // and its row sought.
    CallerTag.clear();
    ShowModalForm(Form(F_Hygl_Add));
    if (CallerTag == QLatin1String("ok")) reopenAt(QStringLiteral("hy_sn"), F_Hygl_Add->MemberSn());
    CallerTag.clear();
}

void TF_Hygl::btnModiClick() {
    const QString code = currentCode();
    if (code.isEmpty()) return;
    // The register's SQL never lists this member, but the code comes from RegisterMember and not
    // from the grid, so it is tested here as well.
    if (code == QLatin1String("100001")) {
        MsgInfo(QStringLiteral("该会员为系统默认会员，不能修改！"));
        return;
    }
    CallerTag.clear();
    ShowModalForm(Form(F_Hygl_Modi));
    if (CallerTag == QLatin1String("ok")) reopenAt(QStringLiteral("hy_sn"), code);
    CallerTag.clear();
}

void TF_Hygl::btnDelClick() {
    const QString code = currentCode();
    if (code.isEmpty()) return;
    // A member with sales, redemptions or stored value keeps its record; one with top-ups alone
    // goes with its top-up history.
    const bool used =
        Db().scalar(QStringLiteral("select 1 from jxc_lsxsd where hy_sn=?1 limit 1"), {code}).isValid() ||
        Db().scalar(QStringLiteral("select 1 from jxc_posxsd where hy_sn=?1 limit 1"), {code}).isValid() ||
        Db().scalar(QStringLiteral("select 1 from jxc_dhd where hy_sn=?1 limit 1"), {code}).isValid() ||
        Db().scalar(QStringLiteral("select 1 from jxc_hyxx where hy_sn=?1 and ifnull(hy_zhje,0)<>0"), {code})
            .isValid();
    if (used) {
        MsgInfo(QStringLiteral("该会员已发生过业务，不能删除！"));
        return;
    }
    if (!MsgAsk(QStringLiteral("您确定要删除该会员信息吗！"))) return;
    // The points, the member and the top-up history change within one transaction, so the deletion
    // takes effect as a whole at commit.
    db::Transaction tx(Db());
    // Has to be read before the delete, since the referrer's code is stored in the row about to
    // go. ifnull turns a missing referrer into an empty text, which skips the update below.
    const QString referrer = db::ValueToText(
        Db().scalar(QStringLiteral("select ifnull(hy_fsn,'') from jxc_hyxx where hy_sn=?1"), {code}));
    // A blank or non-numeric setting converts to 0, and then no points are taken back. With a
    // reward of 50, the referrer loses 50 from both the total and the current points.
    const double reward = PointsJsrjl.trimmed().toDouble();
    if (!referrer.isEmpty() && reward != 0)
        Db().exec(
            QStringLiteral(
                "update jxc_hyxx set hy_zjf=ifnull(hy_zjf,0)-?1,hy_jf=ifnull(hy_jf,0)-?1 where hy_sn=?2"),
            {reward, referrer});
    Db().exec(QStringLiteral("delete from jxc_hyxx where hy_sn=?1"), {code});
    Db().exec(QStringLiteral("delete from jxc_hyxf where hy_sn=?1"), {code});
    tx.commit();
    // The picture goes only after the commit, because removing a file cannot be undone with the
    // transaction. The name is built the same way in mnuPhotoClick.
    QFile::remove(PicturePath(QStringLiteral("HY") + code + QStringLiteral(".jpg")));
    reopenAt({}, {});
}

void TF_Hygl::btnXfClick() {
    const QString code = currentCode();
    if (code.isEmpty()) return;
    if (code == QLatin1String("100001")) {
        MsgInfo(QStringLiteral("默认会员不能续费！"));
        return;
    }
    // Both globals are arguments here: CallerTag names the caller and DialogMode carries the
    // member's code. CallerTag doubles as the reply, so the list is refreshed only if the dialog
    // has changed "hygl" to "ok".
    CallerTag = QStringLiteral("hygl");
    DialogMode = code;
    ShowModalForm(Form(F_Hyxf));
    DialogMode.clear();
    if (CallerTag == QLatin1String("ok")) reopenAt(QStringLiteral("hy_sn"), code);
    CallerTag.clear();
}

void TF_Hygl::btnPlxfClick() {
    ShowModalForm(Form(F_Hyxf_pl));
    // A batch can touch many members, so the list is refreshed without seeking a particular row.
    reopenAt({}, {});
}

void TF_Hygl::btnSetClick() {
    ShowModalForm(Form(F_Hyksz));
}

void TF_Hygl::btnGjcxClick() {
    DialogMode.clear();
    ShowModalForm(Form(F_Hygl_Gjcx));
    // DialogMode is cleared beforehand, so "1" can only come from this showing of the dialog; with
    // any other value the list stays as it was.
    if (DialogMode == QLatin1String("1")) SearchMembers(true);
    DialogMode.clear();
}

void TF_Hygl::btnImportClick() {
    // The window is looked up by name, and a null result just skips the dialog. The list is
    // reopened in either case.
    if (FormBase* f = WindowInstance(QStringLiteral("TF_Hygl_Import"))) ShowModalForm(f);
    reopenAt({}, {});
}

void TF_Hygl::btnExportClick() {
    gridHy->ExportToExcel();
}

void TF_Hygl::btnDhzpClick() {
    if (F_DataModule->Q_Hyxx.IsEmpty()) return;
    // The redemption form receives the card number hy_bh through DocKind, not the internal code
    // hy_sn that the other handlers work with.
    DocKind = F_DataModule->Q_Hyxx.FieldByName(QStringLiteral("hy_bh")).AsString();
    ShowModalForm(Form(F_Dhzp));
    DocKind.clear();
    // currentCode() is evaluated as an argument, before reopenAt closes the query, so it still
    // refers to the row that was current.
    reopenAt(QStringLiteral("hy_sn"), currentCode());
}

void TF_Hygl::btnSmsClick() {
    if (F_DataModule->Q_Hyxx.IsEmpty()) return;
    ShowModalForm(Form(F_Sms));
}

void TF_Hygl::btnPrintClick() {
    previewList(QStringLiteral("hyxx.fr3"), &F_DataModule->Q_Hyxx);
}

void TF_Hygl::btnPrintSetClick() {
    CallerTag = QStringLiteral("hygl");
    ShowModalForm(Form(F_PosPrinSet));
    CallerTag.clear();
}

void TF_Hygl::mnuStatusClick() {
    const QString code = currentCode();
    if (code.isEmpty()) return;
    db::Transaction tx(Db());
    // The switch is made in SQL from the stored value, not from what the grid shows: 0 becomes 1,
    // and everything else, null included, becomes 0.
    Db().exec(QStringLiteral(
                  "update jxc_hyxx set hy_status=case when hy_status=0 then 1 else 0 end where hy_sn=?1"),
              {code});
    tx.commit();
    reopenAt(QStringLiteral("hy_sn"), code);
}

void TF_Hygl::mnuPwdClick() {
    const QString code = currentCode();
    if (code.isEmpty()) return;
    ShowModalForm(Form(F_Hygl_Pwd));
    reopenAt(QStringLiteral("hy_sn"), code);
}

void TF_Hygl::mnuJfClick() {
    const QString code = currentCode();
    if (code.isEmpty()) return;
    ShowModalForm(Form(F_Hygl_Jf));
    reopenAt(QStringLiteral("hy_sn"), code);
}

void TF_Hygl::mnuJeClick() {
    const QString code = currentCode();
    if (code.isEmpty()) return;
    ShowModalForm(Form(F_Hygl_Je));
    reopenAt(QStringLiteral("hy_sn"), code);
}

// Shared by the two "clear all" menu entries. It works on the rows now listed, so the search
// fields decide who is affected, and the question shows their number first.
void TF_Hygl::clearFigure(bool points) {
    db::Query& q = F_DataModule->Q_Hyxx;
    const int count = q.RecordCount();
    if (!MsgAsk(points ? QStringLiteral("您确定要清除当前%1会员的积分吗？").arg(count)
                       : QStringLiteral("您确定要清除当前%1个会员的消费金额吗？").arg(count)))
        return;
    // Exactly the members listed: the built-in member is never listed, so never cleared.
    QStringList codes;
    const int col = q.FieldIndex(QStringLiteral("hy_sn"));
    // The codes are copied out of the query before any update, and each is quoted here because
    // they are joined straight into the in list.
    for (int r = 0; r < count; ++r) codes << SqlQuote(q.CellText(r, col));
    db::Transaction tx(Db());
    // Batches of 500 keep each statement to a bounded length: 1200 members take three updates of
    // 500, 500 and 200. An empty list gives no update at all.
    for (int i = 0; i < codes.size(); i += 500) {
        const QString in = codes.mid(i, 500).join(QLatin1Char(','));
        // Clearing points also puts the members back to level 100001, while clearing the spending
        // leaves the level alone.
        ExecSql((points ? QStringLiteral(
                              "update jxc_hyxx set hy_zjf=0,hy_jf=0,hl_sn='100001' where hy_sn in (%1)")
                        : QStringLiteral("update jxc_hyxx set hy_zje=0,hy_ye=0 where hy_sn in (%1)"))
                    .arg(in));
    }
    // The number is filled in first and brings no placeholder with it; the four texts then go in
    // together, so a percent sign in the level's name or the typed key is not taken for one. The
    // entry is written while the transaction is still open.
    WriteLog(QStringLiteral("清除当前%1个会员的%2。会员状态：%3，会员等级：%4，会员信息：%5")
                 .arg(count)
                 .arg(points ? QStringLiteral("积分") : QStringLiteral("消费金额"), cbStatus->currentText(),
                      cbHyfl->currentText(), SafeSqlText(tKey->text().trimmed())));
    tx.commit();
    reopenAt({}, {});
}

void TF_Hygl::mnuClearJfClick() {
    clearFigure(true);
}

void TF_Hygl::mnuClearJeClick() {
    clearFigure(false);
}

void TF_Hygl::mnuHkClick() {
    const QString code = currentCode();
    if (code.isEmpty()) return;
    ShowModalForm(Form(F_Hygl_Hk));
    reopenAt(QStringLiteral("hy_sn"), code);
}

void TF_Hygl::mnuZzClick() {
    const QString code = currentCode();
    if (code.isEmpty()) return;
    // Nothing can be moved from a card without a positive balance, so the user is told before any
    // dialog opens.
    if (F_DataModule->Q_Hyxx.FieldByName(QStringLiteral("hy_zhje")).AsFloat() <= 0) {
        MsgInfo(QStringLiteral("卡内金额为0不能转账！"));
        return;
    }
    DialogMode.clear();
    ShowModalForm(Form(F_Hygl_Zz));
    // The transfer takes two dialogs, and the second opens only if the first answered "1". The
    // answer is cleared in between so that the second starts with an empty DialogMode. If the
    // first is cancelled, nothing is refreshed.
    if (DialogMode == QLatin1String("1")) {
        DialogMode.clear();
        ShowModalForm(Form(F_Hygl_Zz2));
        reopenAt(QStringLiteral("hy_sn"), code);
    }
    DialogMode.clear();
}

void TF_Hygl::mnuMobileClick() {
    ShowModalForm(Form(F_Hygl_Mobile));
}

void TF_Hygl::mnuPhotoClick() {
    const QString code = currentCode();
    if (code.isEmpty()) return;
    // The photo window gets the bare file name through FormParam6, which therefore has to be set
    // before the window is shown and is cleared after it closes.
    FormParam6 = QStringLiteral("HY") + code + QStringLiteral(".jpg");
    if (FormBase* f = WindowInstance(QStringLiteral("TF_Spxxgl_Pic2"))) ShowModalForm(f);
    FormParam6.clear();
}

void TF_Hygl::btnViewXfClick() {
    db::Query& q = F_DataModule->Q_Hyxf;
    // The receipt is that of the current row in the top-up list, so a closed or empty query leaves
    // nothing to show.
    if (!q.Active() || q.IsEmpty()) return;
    PreviewCreditReceipt(q.FieldByName(QStringLiteral("gl_djh")).AsString());
}
