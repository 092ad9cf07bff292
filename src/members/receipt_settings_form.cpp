/*
 * Edits the receipt printing settings held in jxc_posprint. The constructor builds the controls,
 * FormActivate refills them from the first stored row each time the window is activated, and
 * btnSaveClick replaces the table's contents with one new row and closes the window. The combo
 * boxes are stored as list positions, so the order in which their entries are added is part of the
 * stored format.
 */
#include "members/receipt_settings_form.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/ui/dialog_buttons.h"
#include "common/ui/messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TF_PosPrinSet* F_PosPrinSet = nullptr;

TF_PosPrinSet::TF_PosPrinSet() : FormBase(QStringLiteral("TF_PosPrinSet"), QStringLiteral("打印设置")) {
    auto* lay = new QVBoxLayout(this);
    // These three helpers name each control as they create it, so the object name always goes with
    // the control.
    auto check = [this](const QString& name, const QString& caption) {
        auto* c = new QCheckBox(caption, this);
        c->setObjectName(name);
        return c;
    };
    auto combo = [this](const QString& name) {
        auto* c = new QComboBox(this);
        c->setObjectName(name);
        return c;
    };
    auto edit = [this](const QString& name, int max) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        e->setMaxLength(max);
        return e;
    };
    chkZjdy = check(QStringLiteral("chkZjdy"), QStringLiteral("结账后打印销售单"));
    chkDkqx = check(QStringLiteral("chkDkqx"), QStringLiteral("自动打开钱箱"));
    chkZdqz = check(QStringLiteral("chkZdqz"), QStringLiteral("POS小票打印完毕后自动切纸"));
    auto* f = new QFormLayout;
    f->addRow(chkZjdy);
    f->addRow(chkDkqx);
    f->addRow(chkZdqz);
    cbDyfs = combo(QStringLiteral("cbDyfs"));
    // The position is what pp_dyfs stores: 0 for the ordinary printer, 1 for the POS printer.
    // Reordering the entries would change the meaning of saved settings.
    cbDyfs->addItems({QStringLiteral("普通打印机"), QStringLiteral("POS打印机")});
    cbDyj = combo(QStringLiteral("cbDyj"));
    cbKd = combo(QStringLiteral("cbKd"));
    // Stored by position in pp_kd: 0 is 58mm and 1 is 80mm.
    cbKd->addItems({QStringLiteral("58mm"), QStringLiteral("80mm")});
    f->addRow(QStringLiteral("打印方式："), cbDyfs);
    f->addRow(QStringLiteral("选择打印机："), cbDyj);
    f->addRow(QStringLiteral("纸张宽度："), cbKd);
    lay->addLayout(f);
    auto* titles = new QGroupBox(QStringLiteral("POS小票标题、脚注设置"), this);
    auto* tf = new QFormLayout(titles);
    tBt1 = edit(QStringLiteral("tBt1"), 64);
    tBt2 = edit(QStringLiteral("tBt2"), 64);
    tJz1 = edit(QStringLiteral("tJz1"), 64);
    tJz2 = edit(QStringLiteral("tJz2"), 64);
    // A title or footer is a whole line of an 80 mm receipt: about 24 characters show at once.
    for (QLineEdit* e : {tBt1, tBt2, tJz1, tJz2})
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QString(24, QChar(0x4E2D))) + 12);
    // The limit is two characters, so the largest number of blank lines that fits is 99. The field
    // is plain text and is saved as typed, apart from trimming.
    tKhs = edit(QStringLiteral("tKhs"), 2);
    tFs = new QSpinBox(this);
    tFs->setObjectName(QStringLiteral("tFs"));
    tFs->setRange(-999, 9999);
    tf->addRow(QStringLiteral("销售单标题1："), tBt1);
    tf->addRow(QStringLiteral("销售单标题2："), tBt2);
    tf->addRow(QStringLiteral("销售单脚注1："), tJz1);
    tf->addRow(QStringLiteral("销售单脚注2："), tJz2);
    tf->addRow(QStringLiteral("小票空行数："), tKhs);
    tf->addRow(QStringLiteral("默认打印小票份数："), tFs);
    lay->addWidget(titles);
    auto* content = new QGroupBox(QStringLiteral("POS小票打印内容设置"), this);
    auto* cl = new QVBoxLayout(content);
    chkXfjf = check(QStringLiteral("chkXfjf"), QStringLiteral("打印会员消费、积分信息"));
    chkFkfs = check(QStringLiteral("chkFkfs"), QStringLiteral("打印付款方式信息"));
    chkJedx = check(QStringLiteral("chkJedx"), QStringLiteral("打印消费金额大写"));
    chkBzxx = check(QStringLiteral("chkBzxx"), QStringLiteral("小票打印之前先预览"));
    for (QCheckBox* c : {chkXfjf, chkFkfs, chkJedx, chkBzxx}) cl->addWidget(c);
    lay->addWidget(content);
    std::tie(btnSave, btnExit) =
        AddDialogButtons(this, lay, QStringLiteral("btnSave"), QStringLiteral("保存(F5)"));
    connect(btnSave, &QPushButton::clicked, this, &TF_PosPrinSet::btnSaveClick);
}

void TF_PosPrinSet::FormActivate() {
    // These choices stand when no row has been stored yet, because the function then returns
    // before reading any setting.
    cbDyfs->setCurrentIndex(0);
    cbKd->setCurrentIndex(0);
    // The window object can be activated more than once, so the list is emptied first; otherwise
    // the printers would be listed twice and the stored position would no longer fit.
    cbDyj->clear();
    cbDyj->addItems(QPrinterInfo::availablePrinterNames());
    // Opened from the member desk, the box is greyed out but still loaded from the row, and saving
    // writes its value back unchanged.
    chkZjdy->setEnabled(CallerTag != QLatin1String("hygl"));
    db::Query q(&Db());
    q.Open(QStringLiteral("select * from jxc_posprint order by id"));
    if (q.IsEmpty()) return;
    auto flag = [&q](const char* c) { return StrIsTrue(q.FieldByName(QLatin1String(c)).AsString()); };
    auto text = [&q](const char* c) { return q.FieldByName(QLatin1String(c)).AsString(); };
    // Numeric columns are read as a float and cut to a whole number, which gives the list
    // position.
    auto index = [&q](const char* c) { return static_cast<int>(q.FieldByName(QLatin1String(c)).AsFloat()); };
    chkZjdy->setChecked(flag("pp_zjdy"));
    chkDkqx->setChecked(flag("pp_dkqx"));
    chkZdqz->setChecked(flag("pp_zdqz"));
    chkXfjf->setChecked(flag("pp_xfjf"));
    chkFkfs->setChecked(flag("pp_fkfs"));
    chkJedx->setChecked(flag("pp_jedx"));
    chkBzxx->setChecked(flag("pp_bzxx"));
    cbDyfs->setCurrentIndex(index("pp_dyfs"));
    // The printer is saved by its position in the installed list, not by name. A stored 3 with
    // only two printers present selects nothing (-1) instead of pointing past the end.
    cbDyj->setCurrentIndex(index("pp_dyj") < cbDyj->count() ? index("pp_dyj") : -1);
    // Only a stored 1 selects 80mm; every other value, null or unexpected, falls back to 58mm.
    cbKd->setCurrentIndex(index("pp_kd") == 1 ? 1 : 0);
    tBt1->setText(text("pp_bt1"));
    tBt2->setText(text("pp_bt2"));
    tJz1->setText(text("pp_jz1"));
    tJz2->setText(text("pp_jz2"));
    tKhs->setText(text("pp_khs"));
    tFs->setValue(static_cast<int>(text("pp_fs").toDouble()));
}

void TF_PosPrinSet::btnSaveClick() {
    // An empty or all-space entry is saved as 5 blank lines, so the stored value is never blank.
    const QString blank = tKhs->text().trimmed().isEmpty() ? QStringLiteral("5") : tKhs->text().trimmed();
    db::Transaction tx(Db());
    // Clears every stored row before the single insert, so the table ends up with one row and
    // FormActivate has no older one to pick up first.
    ExecSql(QStringLiteral("delete from jxc_posprint"));
    // The values are bound by position and must stay in the order of the column list. With no
    // printer selected the index is -1, which std::max turns into 0, the first printer in the
    // list.
    Db().exec(QStringLiteral(
                  "insert into jxc_posprint (pp_zjdy,pp_dkqx,pp_zdqz,pp_xfjf,pp_fkfs,pp_jedx,pp_bzxx,pp_bt1,"
                  "pp_bt2,pp_jz1,pp_jz2,pp_khs,pp_fs,pp_dyfs,pp_dyj,pp_kd) values "
                  "(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14,?15,?16)"),
              {chkZjdy->isChecked() ? 1 : 0, chkDkqx->isChecked() ? 1 : 0, chkZdqz->isChecked() ? 1 : 0,
               chkXfjf->isChecked() ? 1 : 0, chkFkfs->isChecked() ? 1 : 0, chkJedx->isChecked() ? 1 : 0,
               chkBzxx->isChecked() ? 1 : 0, tBt1->text().trimmed(), tBt2->text().trimmed(),
               tJz1->text().trimmed(), tJz2->text().trimmed(), blank, QString::number(tFs->value()),
               cbDyfs->currentIndex(), std::max(cbDyj->currentIndex(), 0), cbKd->currentIndex()});
    tx.commit();
    MsgInfo(QStringLiteral("保存成功！"));
    // Closes the dialog with the accepted result, so a caller that runs it modally can tell a save
    // from a cancel.
    accept();
}
