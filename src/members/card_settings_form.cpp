/*
 * Maintains the member card rules: levels, discount schemes, recharge gift amounts and the point
 * and member-day settings. TF_Hyksz is the main window and opens the edit dialogs modally; when
 * modifying, they take their row from the current one of the shared queries Q_Hyfl, Q_Hyyh and
 * Q_Hyzs, which are reopened after a write. Two shared strings carry messages between forms:
 * FormParam6 set to "zs" asks TF_Hyksz to open the gift rules once a scheme dialog has closed, and
 * DialogMode tells TF_Hyzs_Sele whether it adds or modifies.
 */
#include "members/card_settings_form.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/numbering.h"
#include "common/text_format.h"
#include "common/ui/data_grid.h"
#include "common/ui/dialog_buttons.h"
#include "common/ui/messages.h"
#include "common/ui/number_edit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>
#include "members/member_widgets.h"

TF_Hyksz* F_Hyksz = nullptr;
TF_Hyfl_Add* F_Hyfl_Add = nullptr;
TF_Hyfl_Modi* F_Hyfl_Modi = nullptr;
TF_Hyyh_Add* F_Hyyh_Add = nullptr;
TF_Hyyh_Modi* F_Hyyh_Modi = nullptr;
TF_Hyzs* F_Hyzs = nullptr;
TF_Hyzs_Sele* F_Hyzs_Sele = nullptr;

using namespace member_widgets;

namespace {

// The position is the kind number saved in hh_zl, and it is also the index in the combo box and in
// the stacked panels. 0 is the deposit coefficient, 1 spending turned into cash, 2 the recharge
// gift; a new order here would give stored rows another meaning.
const QStringList kKindCaptions = {QStringLiteral("存款优惠"), QStringLiteral("消费金额转现金"),
                                   QStringLiteral("充值赠送")};

QString num(double v) {
    return db::FormatReal(v);
}

// Qt clamps a spin box to its range, so a stored negative value shows as 0 and one above max as
// max.
QSpinBox* newSpin(QWidget* parent, const QString& name, int max = 99999999) {
    auto* s = new QSpinBox(parent);
    s->setObjectName(name);
    s->setRange(0, max);
    return s;
}

// Reloads the query and returns to the same row number, not the same record. After deleting row 3
// of 5 the cursor lands on the former row 4; after deleting row 5, number 5 exceeds the 4 rows
// left and the position is whatever Open() gives.
void reopen(db::Query& q) {
    const int rec = q.RecNo();
    q.Close();
    q.Open();
    if (rec > 0 && rec <= q.RecordCount()) q.SetRecNo(rec);
}

// Year-first text sorts in date order, so btnSaveClick() can compare dates in the form in which it
// stores them.
QString dateOf(const QDateEdit* d) {
    return d->date().toString(QStringLiteral("yyyy-MM-dd"));
}

}  // namespace

// ---- the window

TF_Hyksz::TF_Hyksz() : FormBase(QStringLiteral("TF_Hyksz"), QStringLiteral("会员卡设置")) {
    auto* lay = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* flBox = new QGroupBox(QStringLiteral("会员等级设置"), this);
    auto* fl = new QVBoxLayout(flBox);
    gridFl = new DataGrid(this);
    gridFl->setObjectName(QStringLiteral("gridFl"));
    gridFl->SetQuery(&F_DataModule->Q_Hyfl);
    gridFl->AddColumn(QStringLiteral("hl_sn"), QStringLiteral("编号"), 70);
    gridFl->AddColumn(QStringLiteral("hl_name"), QStringLiteral("级别名称"), 100);
    gridFl->AddColumn(QStringLiteral("hl_zk"), QStringLiteral("级别折扣"), 70);
    gridFl->SetColumnFormat(QStringLiteral("hl_zk"), QStringLiteral("0.00"));
    gridFl->AddColumn(QStringLiteral("hl_jfxx"), QStringLiteral("积分下限"), 80);
    gridFl->AddColumn(QStringLiteral("hl_jfsx"), QStringLiteral("积分上限"), 80);
    gridFl->SetAutoColumnWidth(true);
    fl->addWidget(gridFl, 1);
    btnFlAdd = NewButton(this, QStringLiteral("btnFlAdd"), QStringLiteral("增加"));
    btnFlModi = NewButton(this, QStringLiteral("btnFlModi"), QStringLiteral("修改"));
    btnFlDel = NewButton(this, QStringLiteral("btnFlDel"), QStringLiteral("删除"));
    btnExit = NewButton(this, QStringLiteral("btnExit"), QStringLiteral("退出"));
    AddButtonRow(fl, {btnFlAdd, btnFlModi, btnFlDel, btnExit});
    left->addWidget(flBox, 1);
    auto* yhBox = new QGroupBox(QStringLiteral("优惠方式设置"), this);
    auto* yl = new QVBoxLayout(yhBox);
    gridYh = new DataGrid(this);
    gridYh->setObjectName(QStringLiteral("gridYh"));
    gridYh->SetQuery(&F_DataModule->Q_Hyyh);
    gridYh->AddColumn(QStringLiteral("hh_name"), QStringLiteral("会员卡名称"), 110);
    gridYh->AddColumn(QStringLiteral("hh_zlname"), QStringLiteral("优惠种类"), 110);
    gridYh->AddColumn(QStringLiteral("hh_note"), QStringLiteral("优惠说明"), 190);
    gridYh->SetAutoColumnWidth(true);
    yl->addWidget(gridYh, 1);
    btnYhAdd = NewButton(this, QStringLiteral("btnYhAdd"), QStringLiteral("增加"));
    btnYhModi = NewButton(this, QStringLiteral("btnYhModi"), QStringLiteral("修改"));
    btnYhDel = NewButton(this, QStringLiteral("btnYhDel"), QStringLiteral("删除"));
    AddButtonRow(yl, {btnYhAdd, btnYhModi, btnYhDel});
    left->addWidget(yhBox, 1);
    lay->addLayout(left, 3);

    auto* jf = new QGroupBox(QStringLiteral("积分设置"), this);
    auto* jl = new QFormLayout(jf);
    cbJfgz = new QComboBox(this);
    cbJfgz->setObjectName(QStringLiteral("cbJfgz"));
    cbJfgz->addItems({QStringLiteral("储值时积分"), QStringLiteral("消费时积分")});
    jl->addRow(QStringLiteral("会员积分规则"), cbJfgz);
    tMfje = newSpin(this, QStringLiteral("tMfje"));
    auto* r1 = new QHBoxLayout;
    r1->addWidget(tMfje);
    r1->addWidget(new QLabel(QStringLiteral("元积一分(0表示不积分)"), this));
    jl->addRow(QStringLiteral("每消费"), r1);
    chkYelj = new QCheckBox(QStringLiteral("本次积分剩余金额累加到下次使用"), this);
    chkYelj->setObjectName(QStringLiteral("chkYelj"));
    jl->addRow(chkYelj);
    tDbjf = newSpin(this, QStringLiteral("tDbjf"), 99);
    auto* r2 = new QHBoxLayout;
    r2->addWidget(tDbjf);
    r2->addWidget(new QLabel(QStringLiteral("倍积分(0表示无多倍)"), this));
    jl->addRow(QStringLiteral("会员可以积"), r2);
    dtDb1 = newDate(this, QStringLiteral("dtDb1"));
    dtDb2 = newDate(this, QStringLiteral("dtDb2"));
    auto* r3 = new QHBoxLayout;
    r3->addWidget(dtDb1);
    r3->addWidget(new QLabel(QStringLiteral("至"), this));
    r3->addWidget(dtDb2);
    jl->addRow(QStringLiteral("多倍积分日期"), r3);
    cbSrlx = new QComboBox(this);
    cbSrlx->setObjectName(QStringLiteral("cbSrlx"));
    cbSrlx->addItems({QStringLiteral("当天"), QStringLiteral("前后")});
    tSrts = newSpin(this, QStringLiteral("tSrts"), 366);
    auto* r4 = new QHBoxLayout;
    r4->addWidget(cbSrlx);
    r4->addWidget(tSrts);
    r4->addWidget(new QLabel(QStringLiteral("天"), this));
    jl->addRow(QStringLiteral("会员生日"), r4);
    // The day count belongs to the second choice, 前后, so the field is disabled for the first.
    connect(cbSrlx, &QComboBox::currentIndexChanged, tSrts, [this](int i) { tSrts->setEnabled(i == 1); });
    tSrbs = newSpin(this, QStringLiteral("tSrbs"), 99);
    auto* r5 = new QHBoxLayout;
    r5->addWidget(tSrbs);
    r5->addWidget(new QLabel(QStringLiteral("倍积分(0表示无多倍)"), this));
    jl->addRow(QStringLiteral("可以积"), r5);
    jl->addRow(new QLabel(QStringLiteral("与会员多倍积分日期重复时，将采用会员生日多倍积分"), this));
    cbHyr = new QComboBox(this);
    cbHyr->setObjectName(QStringLiteral("cbHyr"));
    cbHyr->addItems(
        {QStringLiteral("无会员日"), QStringLiteral("启用每月会员日"), QStringLiteral("启用单次会员日")});
    jl->addRow(QStringLiteral("会员日选项"), cbHyr);
    cbHyrmy1 = new QComboBox(this);
    cbHyrmy1->setObjectName(QStringLiteral("cbHyrmy1"));
    cbHyrmy2 = new QComboBox(this);
    cbHyrmy2->setObjectName(QStringLiteral("cbHyrmy2"));
    // Days carry a leading zero, 01 to 31, so that comparing them as text in btnSaveClick()
    // follows their number: "09" is below "10", whereas "9" would not be.
    for (int d = 1; d <= 31; ++d) {
        cbHyrmy1->addItem(QStringLiteral("%1").arg(d, 2, 10, QLatin1Char('0')));
        cbHyrmy2->addItem(QStringLiteral("%1").arg(d, 2, 10, QLatin1Char('0')));
    }
    cbHyrmy1->setCurrentText(QStringLiteral("15"));
    cbHyrmy2->setCurrentText(QStringLiteral("15"));
    auto* r6 = new QHBoxLayout;
    r6->addWidget(cbHyrmy1);
    r6->addWidget(new QLabel(QStringLiteral("至"), this));
    r6->addWidget(cbHyrmy2);
    r6->addWidget(new QLabel(QStringLiteral("日"), this));
    jl->addRow(QStringLiteral("每月会员日从"), r6);
    dtHyr1 = newDate(this, QStringLiteral("dtHyr1"));
    dtHyr2 = newDate(this, QStringLiteral("dtHyr2"));
    auto* r7 = new QHBoxLayout;
    r7->addWidget(dtHyr1);
    r7->addWidget(new QLabel(QStringLiteral("至"), this));
    r7->addWidget(dtHyr2);
    r7->addWidget(new QLabel(QStringLiteral("日"), this));
    jl->addRow(QStringLiteral("单次会员日从"), r7);
    tHyrzk = newAmount(this, QStringLiteral("tHyrzk"));
    tHyrzk->setToolTip(QStringLiteral("0表示无折扣\n1为不打折,0.8为打8折"));
    jl->addRow(QStringLiteral("会员日所有商品折扣："), tHyrzk);
    jl->addRow(new QLabel(QStringLiteral("0表示无折扣，1为不打折,0.8为打8折"), this));
    btnSave = NewButton(this, QStringLiteral("btnSave"), QStringLiteral("保存"));
    jl->addRow(btnSave);
    lay->addWidget(jf, 2);

    connect(btnFlAdd, &QPushButton::clicked, this, &TF_Hyksz::btnFlAddClick);
    connect(btnFlModi, &QPushButton::clicked, this, &TF_Hyksz::btnFlModiClick);
    connect(btnFlDel, &QPushButton::clicked, this, &TF_Hyksz::btnFlDelClick);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::close);
    connect(btnYhAdd, &QPushButton::clicked, this, &TF_Hyksz::btnYhAddClick);
    connect(btnYhModi, &QPushButton::clicked, this, &TF_Hyksz::btnYhModiClick);
    connect(btnYhDel, &QPushButton::clicked, this, &TF_Hyksz::btnYhDelClick);
    connect(btnSave, &QPushButton::clicked, this, &TF_Hyksz::btnSaveClick);
    // Double-clicking goes through the same handler as the button, so the refusal of the default
    // row holds there too.
    connect(gridFl, &DataGrid::RowDoubleClicked, this, [this](int) { btnFlModiClick(); });
    connect(gridYh, &DataGrid::RowDoubleClicked, this, [this](int) { btnYhModiClick(); });
    resize(1040, 620);
}

// Both lists are opened here and closed again in FormClose(); the modify and delete handlers test
// Active() before they touch a row.
void TF_Hyksz::FormActivate() {
    F_DataModule->Q_Hyfl.Open(QStringLiteral("select * from jxc_hyfl order by id"));
    F_DataModule->Q_Hyyh.Open(QStringLiteral("select * from jxc_hyyh order by id"));
    loadRules();
}

void TF_Hyksz::FormClose() {
    F_DataModule->Q_Hyfl.Close();
    F_DataModule->Q_Hyyh.Close();
}

// Copies the first row of jxc_jfsz into the controls. With no row the controls keep their present
// values, and btnSaveClick() creates the row later.
void TF_Hyksz::loadRules() {
    db::Query q(&Db());
    q.Open(QStringLiteral("select * from jxc_jfsz order by id"));
    auto f = [&q](const char* c) { return q.FieldByName(QLatin1String(c)).AsString(); };
    auto whole = [&q](const char* c) { return static_cast<int>(q.FieldByName(QLatin1String(c)).AsFloat()); };
    if (q.IsEmpty()) return;
    // Codes outside the known choices fall back: a nonzero rule counts as the second entry,
    // birthday types other than 1 as the first, and member-day modes outside 0 to 2 as none.
    cbJfgz->setCurrentIndex(whole("jf_jfgz") == 0 ? 0 : 1);
    tMfje->setValue(whole("jf_mfje"));
    chkYelj->setChecked(StrIsTrue(f("jf_yelj")));
    tDbjf->setValue(whole("jf_dbjf"));
    cbSrlx->setCurrentIndex(whole("jf_srjflx") == 1 ? 1 : 0);
    tSrts->setValue(whole("jf_srjfts"));
    // Set directly as well, because currentIndexChanged is not emitted when the stored choice
    // equals the one already shown.
    tSrts->setEnabled(cbSrlx->currentIndex() == 1);
    tSrbs->setValue(whole("jf_srjfbs"));
    const int hyr = whole("jf_hyr");
    cbHyr->setCurrentIndex(hyr >= 0 && hyr <= 2 ? hyr : 0);
    tHyrzk->SetValue(q.FieldByName(QStringLiteral("jf_hyrzk")).AsFloat());
    cbHyrmy1->setCurrentIndex(cbHyrmy1->findText(f("jf_hyrmy1")));
    cbHyrmy2->setCurrentIndex(cbHyrmy2->findText(f("jf_hyrmy2")));
    const QDate today = Today();
    // Blank or malformed dates become today. btnSaveClick() stores blanks for periods that are
    // switched off, so this is a normal case when loading.
    auto setDate = [&](QDateEdit* d, const char* c) {
        const QDate v = QDate::fromString(f(c), QStringLiteral("yyyy-MM-dd"));
        d->setDate(v.isValid() ? v : today);
    };
    setDate(dtDb1, "jf_dbrq1");
    setDate(dtDb2, "jf_dbrq2");
    setDate(dtHyr1, "jf_hyr1");
    setDate(dtHyr2, "jf_hyr2");
}

// Validates the discount and the chosen member-day period, reduces settings that would have no
// effect to neutral values, and writes them all to jxc_jfsz in one update.
void TF_Hyksz::btnSaveClick() {
    const double zk = tHyrzk->Value();
    if (zk < 0 || zk > 1) {
        MsgInfo(QStringLiteral("折扣必须是0--1之间的数字！"));
        return;
    }
    const int mode = cbHyr->currentIndex();
    // The two-digit texts compare like numbers, and equal days are accepted as a one-day period. A
    // range across the month end, such as 28 to 03, is refused.
    if (mode == 1 && cbHyrmy1->currentText() > cbHyrmy2->currentText()) {
        MsgInfo(QStringLiteral("每月的会员日截止日期不能小于起始日期！"));
        return;
    }
    if (mode == 2 && dateOf(dtHyr1) > dateOf(dtHyr2)) {
        MsgInfo(QStringLiteral("单次会员日截止日期不能小于起始日期！"));
        return;
    }
    // A member day counts only with a discount strictly between 0 and 1, since both ends mean no
    // reduction. Mode 1 with 0.8 is saved as mode 1 and 0.8; mode 1 with 1 is saved as mode 0,
    // discount 0 and blank days and dates.
    const bool memberDay = zk > 0 && zk < 1 && mode != 0;
    // This local shares its name with the namespace, which is legal: a name before :: is looked up
    // among namespaces and types, so db::Transaction below still resolves.
    const bool db = tDbjf->value() != 0;
    db::Transaction tx(Db());
    // The update has no where clause and would change nothing in an empty table, so a row is
    // inserted first.
    if (!Db().scalar(QStringLiteral("select id from jxc_jfsz limit 1")).isValid())
        ExecSql(QStringLiteral("insert into jxc_jfsz (jf_jfgz) values (1)"));
    Db().exec(QStringLiteral(
                  "update jxc_jfsz set jf_yelj=?1,jf_jfgz=?2,jf_mfje=?3,jf_dbjf=?4,jf_dbrq1=?5,jf_dbrq2=?6,"
                  "jf_srjflx=?7,jf_srjfbs=?8,jf_srjfts=?9,jf_hyr=?10,jf_hyrzk=?11,jf_hyrmy1=?12,"
                  "jf_hyrmy2=?13,jf_hyr1=?14,jf_hyr2=?15"),
              {chkYelj->isChecked() ? 1 : 0, cbJfgz->currentIndex(), tMfje->value(), tDbjf->value(),
               db ? dateOf(dtDb1) : QString(), db ? dateOf(dtDb2) : QString(), cbSrlx->currentIndex(),
               tSrbs->value(), tSrts->value(), memberDay ? mode : 0, memberDay ? zk : 0.0,
               memberDay && mode == 1 ? cbHyrmy1->currentText() : QString(),
               memberDay && mode == 1 ? cbHyrmy2->currentText() : QString(),
               memberDay && mode == 2 ? dateOf(dtHyr1) : QString(),
               memberDay && mode == 2 ? dateOf(dtHyr2) : QString()});
    tx.commit();
    LoadSystemParams();
    MsgInfo(QStringLiteral("保存成功！"));
}

void TF_Hyksz::btnFlAddClick() {
    ShowModalForm(Form(F_Hyfl_Add));
}

void TF_Hyksz::btnFlModiClick() {
    db::Query& q = F_DataModule->Q_Hyfl;
    if (!q.Active() || q.IsEmpty()) return;
    // MemberAdjustForm assigns level 100001 when no other level is found for the points, so that
    // code has to stay available.
    if (q.FieldByName(QStringLiteral("hl_sn")).AsString() == QLatin1String("100001")) {
        MsgInfo(QStringLiteral("该会员等级是系统默认，不能修改！"));
        return;
    }
    ShowModalForm(Form(F_Hyfl_Modi));
}

// Refuses the default level and a level that members still carry in hl_sn, then asks. The code is
// read up front, so the checks and the delete concern the same row.
void TF_Hyksz::btnFlDelClick() {
    db::Query& q = F_DataModule->Q_Hyfl;
    if (!q.Active() || q.IsEmpty()) return;
    const QString code = q.FieldByName(QStringLiteral("hl_sn")).AsString();
    if (code == QLatin1String("100001")) {
        MsgInfo(QStringLiteral("该会员等级是系统默认，不能删除！"));
        return;
    }
    if (Db().scalar(QStringLiteral("select id from jxc_hyxx where hl_sn=?1 limit 1"), {code}).isValid()) {
        MsgInfo(QStringLiteral("该等级已存在会员信息，不能删除！"));
        return;
    }
    if (!MsgAsk(QStringLiteral("您确定要删除该等级信息吗！"))) return;
    db::Transaction tx(Db());
    Db().exec(QStringLiteral("delete from jxc_hyfl where hl_sn=?1"), {code});
    tx.commit();
    reopen(q);
}

// Runs after a scheme dialog has closed. The request in FormParam6 is noted before it is cleared,
// the list is reloaded, and the gift window opens last, on top of a list that already shows the
// saved scheme.
void TF_Hyksz::afterSchemeDialog() {
    const bool gifts = FormParam6 == QLatin1String("zs");
    FormParam6.clear();
    reopen(F_DataModule->Q_Hyyh);
    if (gifts) ShowModalForm(Form(F_Hyzs));
}

void TF_Hyksz::btnYhAddClick() {
    // Emptied first so that a "zs" left by earlier use cannot open the gift window after a
    // cancelled dialog.
    FormParam6.clear();
    ShowModalForm(Form(F_Hyyh_Add));
    afterSchemeDialog();
}

void TF_Hyksz::btnYhModiClick() {
    db::Query& q = F_DataModule->Q_Hyyh;
    if (!q.Active() || q.IsEmpty()) return;
    if (q.FieldByName(QStringLiteral("hh_sn")).AsString() == QLatin1String("100001")) {
        MsgInfo(QStringLiteral("该优惠选项是系统默认，不能修改！"));
        return;
    }
    FormParam6.clear();
    ShowModalForm(Form(F_Hyyh_Modi));
    afterSchemeDialog();
}

// Same order as for levels: default row, then members using the scheme through hh_sn, then the
// question, then the delete.
void TF_Hyksz::btnYhDelClick() {
    db::Query& q = F_DataModule->Q_Hyyh;
    if (!q.Active() || q.IsEmpty()) return;
    const QString code = q.FieldByName(QStringLiteral("hh_sn")).AsString();
    if (code == QLatin1String("100001")) {
        MsgInfo(QStringLiteral("该优惠选项是系统默认，不能删除！"));
        return;
    }
    if (Db().scalar(QStringLiteral("select id from jxc_hyxx where hh_sn=?1 limit 1"), {code}).isValid()) {
        MsgInfo(QStringLiteral("该优惠选项已存在会员信息，不能删除！"));
        return;
    }
    if (!MsgAsk(QStringLiteral("您确定要删除该优惠选项信息吗！"))) return;
    db::Transaction tx(Db());
    Db().exec(QStringLiteral("delete from jxc_hyyh where hh_sn=?1"), {code});
    tx.commit();
    reopen(q);
}

// ---- levels

LevelEditForm::LevelEditForm(const QString& name, bool adding)
    : FormBase(name, adding ? QStringLiteral("增加会员等级") : QStringLiteral("修改会员等级")),
      adding_(adding) {
    auto* lay = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    tName = new QLineEdit(this);
    tName->setObjectName(QStringLiteral("tName"));
    tName->setMaxLength(32);
    tZk = newAmount(this, QStringLiteral("tZk"));
    tZk->setToolTip(QStringLiteral("1表示无折扣，\r0.8表示八折"));
    tJfxx = newSpin(this, QStringLiteral("tJfxx"));
    tJfsx = newSpin(this, QStringLiteral("tJfsx"));
    f->addRow(QStringLiteral("级别名称："), tName);
    f->addRow(QStringLiteral("级别折扣："), tZk);
    auto* r = new QHBoxLayout;
    r->addWidget(tJfxx);
    r->addWidget(new QLabel(QStringLiteral("至"), this));
    r->addWidget(tJfsx);
    f->addRow(QStringLiteral("积分区间："), r);
    lay->addLayout(f);
    std::tie(btnSave, btnExit) =
        AddDialogButtons(this, lay, QStringLiteral("btnSave"), QStringLiteral("保存(F5)"));
    connect(btnSave, &QPushButton::clicked, this, &LevelEditForm::btnSaveClick);
}

void LevelEditForm::FormActivate() {
    db::Query& q = F_DataModule->Q_Hyfl;
    // The level modified is the list's current one, remembered now: opened without the list
    // there is none.
    rowId_ = !adding_ && q.Active() && !q.IsEmpty() ? q.FieldByName(QStringLiteral("id")).AsInteger() : 0;
    // A new level starts with discount 1, meaning no reduction, and the point range 1 to 1.
    if (adding_ || rowId_ == 0) {
        tName->clear();
        tZk->SetValue(1);
        tJfxx->setValue(1);
        tJfsx->setValue(1);
    } else {
        tName->setText(q.FieldByName(QStringLiteral("hl_name")).AsString());
        tZk->SetValue(q.FieldByName(QStringLiteral("hl_zk")).AsFloat());
        tJfxx->setValue(static_cast<int>(q.FieldByName(QStringLiteral("hl_jfxx")).AsFloat()));
        tJfsx->setValue(static_cast<int>(q.FieldByName(QStringLiteral("hl_jfsx")).AsFloat()));
    }
    tName->setFocus();
}

void LevelEditForm::btnSaveClick() {
    const QString name = SafeNoteText(tName->text().trimmed());
    if (name.isEmpty()) {
        MsgInfo(QStringLiteral("分类名称必须填写！"));
        return;
    }
    // The text is tested rather than Value(), so that an empty field is told apart from a typed 0.
    if (tZk->ValueText().trimmed().isEmpty()) {
        MsgInfo(QStringLiteral("折扣必须填写！"));
        return;
    }
    // In modify mode a rowId_ of 0 means the list had no current row on activation, so there is
    // nothing to update.
    if (!adding_ && rowId_ == 0) {
        MsgInfo(QStringLiteral("请选择要修改的会员等级！"));
        return;
    }
    db::Query& q = F_DataModule->Q_Hyfl;
    db::Transaction tx(Db());
    if (adding_) {
        Db().exec(QStringLiteral(
                      "insert into jxc_hyfl (hl_sn,hl_name,hl_zk,hl_jfxx,hl_jfsx) values (?1,?2,?3,?4,?5)"),
                  {GetNewSn(QStringLiteral("jxc_hyfl"), QStringLiteral("hl_sn")), name, tZk->Value(),
                   tJfxx->value(), tJfsx->value()});
    } else {
        // The update goes by the id remembered on activation, not by the list's present row.
        Db().exec(QStringLiteral("update jxc_hyfl set hl_name=?1,hl_zk=?2,hl_jfxx=?3,hl_jfsx=?4 where id=?5"),
                  {name, tZk->Value(), tJfxx->value(), tJfsx->value(), rowId_});
    }
    tx.commit();
    // The list may not be open, in which case there is nothing to refresh. It is ordered by id, so
    // Last() puts the cursor on the level just added.
    if (q.Active()) {
        reopen(q);
        if (adding_) q.Last();
    }
    accept();
}

// ---- schemes

SchemeEditForm::SchemeEditForm(const QString& name, bool adding)
    : FormBase(name, QStringLiteral("优惠方式设置")), adding_(adding) {
    SetEnterMovesFocus(true);
    auto* lay = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    tName = new QLineEdit(this);
    tName->setObjectName(QStringLiteral("tName"));
    tName->setMaxLength(32);
    f->addRow(adding ? QStringLiteral("优惠名称：") : QStringLiteral("会员卡名称："), tName);
    cbKind = new QComboBox(this);
    cbKind->setObjectName(QStringLiteral("cbKind"));
    cbKind->addItems(kKindCaptions);
    f->addRow(QStringLiteral("优惠种类："), cbKind);
    lay->addLayout(f);
    panels = new QStackedWidget(this);
    auto* p0 = new QWidget(panels);
    auto* l0 = new QFormLayout(p0);
    tYh1 = newAmount(p0, QStringLiteral("tYh1"), 4);
    l0->addRow(QStringLiteral("实际存款=所存金额 X "), tYh1);
    auto* p1 = new QWidget(panels);
    auto* l1 = new QFormLayout(p1);
    tYh2 = newAmount(p1, QStringLiteral("tYh2"));
    tYh3 = newAmount(p1, QStringLiteral("tYh3"));
    l1->addRow(QStringLiteral("累计消费"), tYh2);
    l1->addRow(QStringLiteral("转换现金"), tYh3);
    auto* p2 = new QWidget(panels);
    auto* l2 = new QVBoxLayout(p2);
    btnZs = NewButton(p2, QStringLiteral("btnZs"), QStringLiteral("充值赠送金额设置"));
    l2->addWidget(btnZs);
    // Pages are added in the order of the kind numbers, so kindChanged() can use the combo index
    // as the page index.
    panels->addWidget(p0);
    panels->addWidget(p1);
    panels->addWidget(p2);
    lay->addWidget(panels);
    std::tie(btnSave, btnExit) =
        AddDialogButtons(this, lay, QStringLiteral("btnSave"), QStringLiteral("保存(F5)"));
    connect(btnSave, &QPushButton::clicked, this, &SchemeEditForm::btnSaveClick);
    connect(btnZs, &QPushButton::clicked, this, &SchemeEditForm::btnZsClick);
    connect(cbKind, &QComboBox::currentIndexChanged, this, &SchemeEditForm::kindChanged);
}

// filling_ is raised while the controls are loaded, because a changed combo index fires
// kindChanged(), which would otherwise reset the amounts and could show the gift scheme message.
// The Save button and giftSchemeExists_ are reset first, as an earlier use may have left saving
// blocked.
void SchemeEditForm::FormActivate() {
    filling_ = true;
    giftSchemeExists_ = false;
    btnSave->setEnabled(true);
    db::Query& q = F_DataModule->Q_Hyyh;
    rowId_ = !adding_ && q.Active() && !q.IsEmpty() ? q.FieldByName(QStringLiteral("id")).AsInteger() : 0;
    // -1 fits none of the kinds, so without a row btnZsClick() does not take this for a gift
    // scheme.
    rowKind_ = rowId_ != 0 ? q.FieldByName(QStringLiteral("hh_zl")).AsInteger() : -1;
    if (adding_ || rowId_ == 0) {
        tName->clear();
        cbKind->setCurrentIndex(0);
        tYh1->SetValue(1);
        tYh2->SetValue(0);
        tYh3->SetValue(0);
    } else {
        tName->setText(q.FieldByName(QStringLiteral("hh_name")).AsString());
        const int kind = q.FieldByName(QStringLiteral("hh_zl")).AsInteger();
        cbKind->setCurrentIndex(kind >= 0 && kind <= 2 ? kind : 0);
        // The coefficient has a meaning for kind 0 alone; other kinds show the neutral 1.
        tYh1->SetValue(kind == 0 ? q.FieldByName(QStringLiteral("hh_yh1")).AsFloat() : 1);
        tYh2->SetValue(q.FieldByName(QStringLiteral("hh_yh2")).AsFloat());
        tYh3->SetValue(q.FieldByName(QStringLiteral("hh_yh3")).AsFloat());
    }
    // Needed when the index did not change, as then no signal has switched the page.
    panels->setCurrentIndex(cbKind->currentIndex());
    filling_ = false;
    tName->setFocus();
}

// After a choice by the user, kinds 0 and 1 start from neutral amounts, while kind 2 is allowed
// for one scheme in the table.
void SchemeEditForm::kindChanged(int kind) {
    panels->setCurrentIndex(kind);
    if (filling_) return;
    btnSave->setEnabled(true);
    giftSchemeExists_ = false;
    if (kind == 0 || kind == 1) {
        tYh1->SetValue(1);
        tYh2->SetValue(0);
        tYh3->SetValue(0);
        return;
    }
    // The scheme's own row is left out, so an existing gift scheme can be switched to another kind
    // and back. When adding, rowId_ is 0 and stands for no row, so a gift scheme already stored
    // blocks saving.
    const qint64 self = rowId_;
    if (Db().scalar(QStringLiteral("select id from jxc_hyyh where hh_zl=2 and id<>?1 limit 1"), {self})
            .isValid()) {
        MsgInfo(QStringLiteral("充值赠送只能增加一次！"));
        giftSchemeExists_ = true;
        btnSave->setEnabled(false);
    }
}

// If a gift scheme is already stored, the request for the gift window is set and the dialog closes
// without saving the fields. Otherwise the scheme has to be saved first, and btnSaveClick() sets
// the same request after its commit.
void SchemeEditForm::btnZsClick() {
    const bool isGiftScheme = !adding_ && rowKind_ == 2;
    if (giftSchemeExists_ || isGiftScheme) {
        FormParam6 = QStringLiteral("zs");
        close();
        return;
    }
    btnSaveClick();
}

// The name is needed for all kinds; the amounts are checked just for the kind chosen, as fields on
// hidden pages are not used. Kind 2 has no amounts here.
bool SchemeEditForm::validate() {
    if (tName->text().trimmed().isEmpty()) {
        MsgInfo(QStringLiteral("优惠名称必须填写！"));
        return false;
    }
    const int kind = cbKind->currentIndex();
    if (kind == 0 && tYh1->Value() <= 0) {
        MsgInfo(QStringLiteral("实际存款=所存金额的系数必须大于0！"));
        return false;
    }
    if (kind == 1 && (tYh2->Value() <= 0 || tYh3->Value() <= 0)) {
        MsgInfo(QStringLiteral("累计消费 和 转换现金必须大于0！"));
        return false;
    }
    return true;
}

void SchemeEditForm::btnSaveClick() {
    if (!adding_ && rowId_ == 0) {
        MsgInfo(QStringLiteral("请选择要修改的优惠方式！"));
        return;
    }
    if (giftSchemeExists_ || !validate()) return;
    const QString name = SafeNoteText(tName->text().trimmed());
    const int kind = cbKind->currentIndex();
    // Amounts that the kind does not use are stored as neutral values, 1 for the coefficient and 0
    // for the other two. Kind 1 with 1000 spent and 50 cash is stored as 1, 1000 and 50, and the
    // note repeats the figures in words for the list.
    double coef = tYh1->Value();
    double yh2 = 0, yh3 = 0;
    QString note = QStringLiteral("实际款=所付存款*") + num(coef);
    if (kind == 1) {
        coef = 1;
        yh2 = tYh2->Value();
        yh3 = tYh3->Value();
        note = QStringLiteral("累计消费 ") + num(yh2) + QStringLiteral(" 元，转换现金 ") + num(yh3) +
               QStringLiteral(" 元");
    } else if (kind == 2) {
        // The recharge gift kind does not use the coefficient.
        coef = 1;
        note = QStringLiteral("充值赠送金额");
    }
    db::Transaction tx(Db());
    if (adding_) {
        const QString code = GetNewSn(QStringLiteral("jxc_hyyh"), QStringLiteral("hh_sn"));
        // The name must be new, and so must the generated code; on a clash the handler leaves
        // before the insert and the dialog stays open.
        if (Db().scalar(QStringLiteral("select id from jxc_hyyh where hh_name=?1 or hh_sn=?2 limit 1"),
                        {name, code})
                .isValid()) {
            MsgInfo(QStringLiteral("优惠编号或名称已经存在，不能重复添加！"));
            return;
        }
        Db().exec(QStringLiteral(
                      "insert into jxc_hyyh (hh_sn,hh_name,hh_zl,hh_yh1,hh_yh2,hh_yh3,hh_zlname,hh_note) "
                      "values (?1,?2,?3,?4,?5,?6,?7,?8)"),
                  {code, name, kind, coef, yh2, yh3, kKindCaptions[kind], note});
    } else {
        // The scheme's own id is excluded from the search, so saving under an unchanged name
        // passes.
        const qint64 id = rowId_;
        if (Db().scalar(QStringLiteral("select id from jxc_hyyh where hh_name=?1 and id<>?2 limit 1"),
                        {name, id})
                .isValid()) {
            MsgInfo(QStringLiteral("优惠名称已经存在，不能重复！"));
            return;
        }
        Db().exec(QStringLiteral(
                      "update jxc_hyyh set hh_name=?1,hh_zl=?2,hh_yh1=?3,hh_yh2=?4,hh_yh3=?5,hh_zlname=?6,"
                      "hh_note=?7 where id=?8"),
                  {name, kind, coef, yh2, yh3, kKindCaptions[kind], note, id});
    }
    tx.commit();
    // Set after the commit, so a refused save asks for nothing; afterSchemeDialog() reads it once
    // this dialog has closed.
    if (kind == 2) FormParam6 = QStringLiteral("zs");
    accept();
}

// ---- recharge gift rules

TF_Hyzs::TF_Hyzs() : FormBase(QStringLiteral("TF_Hyzs"), QStringLiteral("会员充值赠送设置")) {
    auto* lay = new QVBoxLayout(this);
    grid = new DataGrid(this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->SetQuery(&F_DataModule->Q_Hyzs);
    grid->AddColumn(QStringLiteral("hs_sn"), QStringLiteral("编号"), 70);
    grid->AddColumn(QStringLiteral("hs_czje"), QStringLiteral("充值金额"), 90);
    grid->AddColumn(QStringLiteral("hs_zsje"), QStringLiteral("赠送金额"), 90);
    grid->AddColumn(QStringLiteral("hs_note"), QStringLiteral("说明"), 200);
    grid->SetAutoColumnWidth(true);
    lay->addWidget(grid, 1);
    btnAdd = NewButton(this, QStringLiteral("btnAdd"), QStringLiteral("添加"));
    btnModi = NewButton(this, QStringLiteral("btnModi"), QStringLiteral("修改"));
    btnDel = NewButton(this, QStringLiteral("btnDel"), QStringLiteral("删除"));
    btnExit = NewButton(this, QStringLiteral("btnExit"), QStringLiteral("退出"));
    AddButtonRow(lay, {btnAdd, btnModi, btnDel, btnExit});
    connect(btnAdd, &QPushButton::clicked, this, &TF_Hyzs::btnAddClick);
    connect(btnModi, &QPushButton::clicked, this, &TF_Hyzs::btnModiClick);
    connect(btnDel, &QPushButton::clicked, this, &TF_Hyzs::btnDelClick);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::close);
    resize(520, 380);
}

void TF_Hyzs::FormActivate() {
    F_DataModule->Q_Hyzs.Open(QStringLiteral("select * from jxc_hyczzs order by id"));
}

void TF_Hyzs::FormClose() {
    F_DataModule->Q_Hyzs.Close();
}

void TF_Hyzs::btnAddClick() {
    // Must be set before the dialog opens, as its FormActivate() copies DialogMode into mode_. It
    // is cleared afterwards so that an old mode does not linger in the shared string.
    DialogMode = QStringLiteral("add");
    ShowModalForm(Form(F_Hyzs_Sele));
    DialogMode.clear();
    reopen(F_DataModule->Q_Hyzs);
}

void TF_Hyzs::btnModiClick() {
    if (F_DataModule->Q_Hyzs.IsEmpty()) return;
    DialogMode = QStringLiteral("modi");
    ShowModalForm(Form(F_Hyzs_Sele));
    DialogMode.clear();
    reopen(F_DataModule->Q_Hyzs);
}

// The row is removed by id, and reopen() then puts the cursor on the row that took its place, if
// there is one.
void TF_Hyzs::btnDelClick() {
    db::Query& q = F_DataModule->Q_Hyzs;
    if (!q.Active() || q.IsEmpty()) return;
    if (!MsgAsk(QStringLiteral("您确定要删除该充值赠送信息吗！"))) return;
    db::Transaction tx(Db());
    Db().exec(QStringLiteral("delete from jxc_hyczzs where id=?1"),
              {q.FieldByName(QStringLiteral("id")).AsInteger()});
    tx.commit();
    reopen(q);
}

TF_Hyzs_Sele::TF_Hyzs_Sele() : FormBase(QStringLiteral("TF_Hyzs_Sele"), QStringLiteral("充值赠送设置")) {
    SetEnterMovesFocus(true);
    auto* lay = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    tCzje = newAmount(this, QStringLiteral("tCzje"));
    tZsje = newAmount(this, QStringLiteral("tZsje"));
    f->addRow(QStringLiteral("充值："), tCzje);
    f->addRow(QStringLiteral("赠送："), tZsje);
    lay->addLayout(f);
    std::tie(btnOK, btnExit) =
        AddDialogButtons(this, lay, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"));
    connect(btnOK, &QPushButton::clicked, this, &TF_Hyzs_Sele::btnOKClick);
}

// Fills the fields from the current row in "modi" mode; when adding, or with no row, it starts
// from zeros and id_ 0. The id is kept so that the save does not depend on the list's cursor.
void TF_Hyzs_Sele::FormActivate() {
    mode_ = DialogMode;
    db::Query& q = F_DataModule->Q_Hyzs;
    if (mode_ == QLatin1String("modi") && q.Active() && !q.IsEmpty()) {
        id_ = q.FieldByName(QStringLiteral("id")).AsInteger();
        tCzje->SetValue(q.FieldByName(QStringLiteral("hs_czje")).AsFloat());
        tZsje->SetValue(q.FieldByName(QStringLiteral("hs_zsje")).AsFloat());
    } else {
        id_ = 0;
        tCzje->SetValue(0);
        tZsje->SetValue(0);
    }
    tCzje->setFocus();
}

void TF_Hyzs_Sele::btnOKClick() {
    const double cz = tCzje->Value();
    const double zs = tZsje->Value();
    // Zero passes for both amounts; just negative ones are refused.
    if (cz < 0 || zs < 0) {
        MsgInfo(QStringLiteral("充值金额 赠送金额不能为负数！"));
        return;
    }
    // The note is derived from both amounts, so it is rewritten whenever a rule is saved and has
    // no field of its own here.
    const QString note =
        QStringLiteral("充值") + num(cz) + QStringLiteral("元赠送") + num(zs) + QStringLiteral("元");
    db::Transaction tx(Db());
    if (mode_ == QLatin1String("modi")) {
        // A recharge amount may occur in one rule only. The rule being changed is excluded by id,
        // so its gift can be altered while the amount stays: where 100 gives 10, saving 100 with
        // 20 is accepted.
        if (Db().scalar(QStringLiteral("select id from jxc_hyczzs where hs_czje=?1 and id<>?2 limit 1"),
                        {cz, id_})
                .isValid()) {
            MsgInfo(QStringLiteral("充值金额不能重复，请重新输入！"));
            return;
        }
        Db().exec(QStringLiteral("update jxc_hyczzs set hs_czje=?1,hs_zsje=?2,hs_note=?3 where id=?4"),
                  {cz, zs, note, id_});
    } else {
        // A new rule has no id to exclude, so a stored rule with the same amount is a clash; the
        // number for hs_sn is drawn after this check.
        if (Db().scalar(QStringLiteral("select id from jxc_hyczzs where hs_czje=?1 limit 1"), {cz})
                .isValid()) {
            MsgInfo(QStringLiteral("充值金额已经存在，请重新输入！"));
            return;
        }
        Db().exec(
            QStringLiteral("insert into jxc_hyczzs (hs_sn,hs_czje,hs_zsje,hs_note) values (?1,?2,?3,?4)"),
            {GetNewSn(QStringLiteral("jxc_hyczzs"), QStringLiteral("hs_sn")), cz, zs, note});
    }
    tx.commit();
    accept();
}
