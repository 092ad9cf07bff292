/*
 * Shows and saves one reminder entry, either a new one or an existing jxc_tx row. The constructor
 * builds and connects the widgets; FormActivate fills them, with defaults or from the row named by
 * reminderId, and btnOKClick turns them back into a ReminderEntry for SaveReminder. The text in
 * tx_sj links loading and saving: WeeklyWhen and MonthlyWhen write it, and FormActivate cuts it
 * apart by position. To modify an entry, the caller must set reminderId before the dialog is
 * shown.
 */
#include "shell/reminder_edit_form.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/ui/coded_combo.h"
#include "common/ui/messages.h"
#include "shell/reminders.h"
#include "shell/window_parts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

TF_Sjtxgl_Add* F_Sjtxgl_Add = nullptr;
TF_Sjtxgl_Modi* F_Sjtxgl_Modi = nullptr;

namespace {
const char* const kWeekdays[] = {"周一", "周二", "周三", "周四", "周五", "周六", "周日"};
constexpr int kDefaultDays = 10;
}  // namespace

ReminderEditForm::ReminderEditForm(const QString& name, const QString& caption, bool modify)
    : FormBase(name, caption), modify_(modify) {
    auto* lay = new QVBoxLayout(this);

    auto* content = new QGroupBox(QStringLiteral("提醒内容"), this);
    content->setObjectName(QStringLiteral("GroupBox1"));
    auto* contentLay = new QVBoxLayout(content);
    rbKc = new QRadioButton(QStringLiteral("库存报警提醒"), content);
    rbKc->setObjectName(QStringLiteral("rbKc"));
    rbGq = new QRadioButton(QStringLiteral("商品过期提醒"), content);
    rbGq->setObjectName(QStringLiteral("rbGq"));
    auto* group = new QButtonGroup(this);
    group->addButton(rbKc);
    group->addButton(rbGq);
    contentLay->addWidget(rbKc);
    auto* daysRow = new QHBoxLayout;
    daysRow->addWidget(rbGq);
    daysRow->addWidget(new QLabel(QStringLiteral("提醒还有"), content));
    tts = NewEdit(content, QStringLiteral("tts"), 4);
    // Takes up to four digits or nothing; an empty field becomes 0 through toInt in btnOKClick.
    tts->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), tts));
    tts->setMaximumWidth(60);
    daysRow->addWidget(tts);
    daysRow->addWidget(new QLabel(QStringLiteral("天到期的商品"), content));
    daysRow->addStretch(1);
    contentLay->addLayout(daysRow);
    auto* goodsRow = new QHBoxLayout;
    goodsRow->addWidget(new QLabel(QStringLiteral("商品编号："), content));
    tgoods = NewSearchEdit(content, QStringLiteral("tgoods"));
    goodsRow->addWidget(tgoods);
    lblGoods = new QLabel(content);
    lblGoods->setObjectName(QStringLiteral("lblGoods"));
    goodsRow->addWidget(lblGoods, 1);
    contentLay->addLayout(goodsRow);
    lay->addWidget(content);

    auto* form = new QFormLayout;
    comFs = new QComboBox(this);
    comFs->setObjectName(QStringLiteral("comFs"));
    // The order must follow the numbers 1 to 4 kept in tx_fs, because FormActivate and btnOKClick
    // convert between index and number by one: index 2 is number 3, weekly.
    for (auto s : {ReminderSchedule::Once, ReminderSchedule::Daily, ReminderSchedule::Weekly,
                   ReminderSchedule::Monthly})
        comFs->addItem(ScheduleText(s));
    form->addRow(QStringLiteral("提醒方式："), comFs);
    comDx = new CodedCombo(this);
    comDx->setObjectName(QStringLiteral("comDx"));
    form->addRow(QStringLiteral("提醒对象："), comDx);
    lay->addLayout(form);

    pnlDate = new QWidget(this);
    pnlDate->setObjectName(QStringLiteral("pnlDate"));
    auto* dateLay = new QHBoxLayout(pnlDate);
    dateLay->setContentsMargins(0, 0, 0, 0);
    dateLay->addWidget(new QLabel(QStringLiteral("提醒时间："), pnlDate));
    tdate = NewDateEdit(pnlDate, QStringLiteral("tdate"));
    dateLay->addWidget(tdate);
    dateLay->addStretch(1);
    lay->addWidget(pnlDate);

    pnlWeek = new QWidget(this);
    pnlWeek->setObjectName(QStringLiteral("pnlWeek"));
    auto* weekLay = new QHBoxLayout(pnlWeek);
    weekLay->setContentsMargins(0, 0, 0, 0);
    // Box i stands for weekday i + 1 with Monday as 1, the same count as WeekdayNumber.
    for (int i = 0; i < 7; ++i) {
        chkWeek[i] = new QCheckBox(QString::fromUtf8(kWeekdays[i]), pnlWeek);
        chkWeek[i]->setObjectName(QStringLiteral("chkWeek%1").arg(i + 1));
        weekLay->addWidget(chkWeek[i]);
    }
    lay->addWidget(pnlWeek);

    pnlMonth = new QWidget(this);
    pnlMonth->setObjectName(QStringLiteral("pnlMonth"));
    auto* monthLay = new QHBoxLayout(pnlMonth);
    monthLay->setContentsMargins(0, 0, 0, 0);
    comDay = new QComboBox(pnlMonth);
    comDay->setObjectName(QStringLiteral("comDay"));
    // Two digits, so that FormActivate can find the "05" it cuts out of a saved monthly text.
    for (int d = 1; d <= 31; ++d) comDay->addItem(QStringLiteral("%1").arg(d, 2, 10, QLatin1Char('0')));
    monthLay->addWidget(comDay);
    monthLay->addWidget(new QLabel(QStringLiteral("日"), pnlMonth));
    monthLay->addStretch(1);
    lay->addWidget(pnlMonth);

    btnOK = NewButton(this, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"));
    btnExit = NewButton(this, QStringLiteral("btnExit"), QStringLiteral("退出(Esc)"));
    AddButtonRow(lay, {btnOK, btnExit});

    // clicked comes from the user and not from setChecked, so loading a saved entry does not
    // replace its days with the default.
    connect(rbKc, &QRadioButton::clicked, this, &ReminderEditForm::contentChanged);
    connect(rbGq, &QRadioButton::clicked, this, &ReminderEditForm::contentChanged);
    // Connected only now: the first addItem changes the index, and scheduleChanged would then use
    // panels that were not created yet.
    connect(comFs, &QComboBox::currentIndexChanged, this, &ReminderEditForm::scheduleChanged);
    connect(tgoods, &QLineEdit::textChanged, this, &ReminderEditForm::showGoodsName);
    connect(btnOK, &QPushButton::clicked, this, &ReminderEditForm::btnOKClick);
    connect(btnExit, &QPushButton::clicked, this, &ReminderEditForm::close);
    BindKey(Qt::Key_F5, btnOK);
}

// Overwrites the days with 10 for expiry or 0 for low stock, whatever was typed. For this reason
// FormActivate does not call it on a saved entry.
void ReminderEditForm::contentChanged() {
    const bool expiry = rbGq->isChecked();
    tts->setEnabled(expiry);
    tts->setText(QString::number(expiry ? kDefaultDays : 0));
}

// Shows the panel that belongs to the schedule. Daily, index 1, needs no further input, so all
// three stay hidden.
void ReminderEditForm::scheduleChanged() {
    const int i = comFs->currentIndex();
    pnlDate->setVisible(i == 0);
    pnlWeek->setVisible(i == 2);
    pnlMonth->setVisible(i == 3);
}

// Looks the name up at each change of the code. btnOKClick reads an empty label beside a filled
// code as an unknown item, so the label must hold nothing but the name found.
void ReminderEditForm::showGoodsName() {
    const QString sn = tgoods->text().trimmed();
    lblGoods->setText(sn.isEmpty() ? QString()
                                   : GetSqlValue(QStringLiteral("select g_name from jxc_goods where g_sn=") +
                                                 SqlQuote(sn)));
}

void ReminderEditForm::FormActivate() {
    FillCodedCombo(comDx, QStringLiteral("jxc_admin"), QStringLiteral("a_name"),
                   QString::fromUtf8(kAllOperators), QStringLiteral("id"), QStringLiteral("a_sn"));
    // Clears the ticks and the day first, since the branches below set them only for a weekly or
    // monthly entry.
    for (QCheckBox* c : chkWeek) c->setChecked(false);
    comDay->setCurrentIndex(0);
    if (!modify_) {
        comFs->setCurrentIndex(0);
        tdate->setDate(Today());
        rbGq->setChecked(true);
        // setChecked sends no clicked signal, so the days field has to be set by a direct call.
        contentChanged();
        comDx->setCurrentIndex(0);
        // The goods item handed over by the window that opened the dialog, if any.
        tgoods->setText(SelectedKey);
        // Called directly because setCurrentIndex sends no signal when the index stays as it was.
        scheduleChanged();
        return;
    }
    db::Query q(&Db(), QStringLiteral("Q_TxRow"));
    q.Open(QStringLiteral("select * from jxc_tx where id=%1").arg(reminderId));
    const bool expiry = q.FieldByName(QStringLiteral("tx_flag")).AsString() == QLatin1String("2");
    (expiry ? rbGq : rbKc)->setChecked(true);
    // Set here and not through contentChanged, so the saved number of days survives.
    tts->setEnabled(expiry);
    tts->setText(expiry ? q.FieldByName(QStringLiteral("tx_ts")).AsString() : QStringLiteral("0"));
    const int fs = q.FieldByName(QStringLiteral("tx_fs")).AsInteger();
    // Numbers 1 to 4 become index 0 to 3; a number outside that range falls back to the first
    // entry.
    comFs->setCurrentIndex(fs >= 1 && fs <= 4 ? fs - 1 : 0);
    const QString when = q.FieldByName(QStringLiteral("tx_sj")).AsString();
    // tx_sj holds a plain date for a one-time entry only; the other schedules start the field at
    // today.
    tdate->setDate(fs == 1 ? QDate::fromString(when, QStringLiteral("yyyy-MM-dd")) : Today());
    if (fs == 3) {
        // Skips the two characters in front: "每周1,3" leaves "1,3", which ticks the boxes for
        // Monday and Wednesday.
        const QStringList days = when.mid(2).split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (int i = 0; i < 7; ++i) chkWeek[i]->setChecked(days.contains(QString::number(i + 1)));
    }
    // From "每月05日" this takes "05", index 4. A text not found gives -1, which max turns into the
    // first day.
    if (fs == 4) comDay->setCurrentIndex(std::max(0, comDay->findText(when.mid(2, 2))));
    comDx->setCurrentIndex(std::max(0, comDx->findText(q.FieldByName(QStringLiteral("tx_dx")).AsString())));
    // A changed text also sets the goods name, through textChanged and showGoodsName.
    tgoods->setText(q.FieldByName(QStringLiteral("g_sn")).AsString());
    scheduleChanged();
}

void ReminderEditForm::btnOKClick() {
    ReminderEntry e;
    // Index 0 to 3 back to the stored number 1 to 4, the reverse of the step in FormActivate.
    e.schedule = static_cast<ReminderSchedule>(comFs->currentIndex() + 1);
    e.expiry = rbGq->isChecked();
    e.days = tts->text().toInt();
    // The displayed name is stored, not a code, because DueReminderCondition compares tx_dx with
    // the operator's name.
    e.target = comDx->currentText();
    e.goodsSn = tgoods->text().trimmed();
    // A goods code that names nothing would make an entry no list can show.
    if (!e.goodsSn.isEmpty() && lblGoods->text().isEmpty()) {
        MsgInfo(QStringLiteral("商品编号不存在，请重新输入！"));
        return;
    }
    switch (e.schedule) {
        case ReminderSchedule::Once:
            e.when = tdate->date().toString(QStringLiteral("yyyy-MM-dd"));
            break;
        case ReminderSchedule::Daily:
            e.when = QString::fromUtf8(kAtEveryStart);
            break;
        case ReminderSchedule::Weekly: {
            QList<int> days;
            for (int i = 0; i < 7; ++i)
                if (chkWeek[i]->isChecked()) days << i + 1;
            // Monday and Wednesday ticked give the list 1, 3 and the text "每周1,3".
            e.when = WeeklyWhen(days);
            break;
        }
        case ReminderSchedule::Monthly:
            e.when = MonthlyWhen(comDay->currentIndex() + 1);
            break;
    }
    // Add mode passes 0 even though reminderId keeps the last saved id, so a dialog used again
    // inserts a new row and does not overwrite the previous one. If SaveReminder throws, accept is
    // not reached and the caller does not refresh its list.
    reminderId = SaveReminder(e, modify_ ? reminderId : 0);
    accept();
}

TF_Sjtxgl_Add::TF_Sjtxgl_Add()
    : ReminderEditForm(QStringLiteral("TF_Sjtxgl_Add"), QStringLiteral("添加商品提醒"), false) {}

// With true, FormActivate reads the row of reminderId and btnOKClick writes back to that same row.
TF_Sjtxgl_Modi::TF_Sjtxgl_Modi()
    : ReminderEditForm(QStringLiteral("TF_Sjtxgl_Modi"), QStringLiteral("修改商品提醒"), true) {}
