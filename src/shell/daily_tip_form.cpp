/*
 * Shows one row of jxc_mryt at a time and keeps in the table itself which one was shown last.
 * Activation looks for the row with mr_state '1' and moves on to the next id, while the buttons
 * step from current_ in either direction. Each of these paths ends in showTip, which moves the
 * mark and also writes the check box to jxc_txdisp.
 */
#include "shell/daily_tip_form.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "shell/window_parts.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TF_Mryt* F_Mryt = nullptr;

namespace {

// Text that is not a number, the empty string included, becomes 0, and the callers take 0 as "no
// such tip".
qint64 tipId(const QString& sql) {
    return GetSqlValue(sql).toLongLong();
}

qint64 firstTip() {
    return tipId(QStringLiteral("select id from jxc_mryt order by id limit 1"));
}

qint64 lastTip() {
    return tipId(QStringLiteral("select id from jxc_mryt order by id desc limit 1"));
}

// With ids 1, 4 and 9, the tip after 4 is 9, and after 9 nothing is found, so it wraps to 1.
// Comparing ids instead of adding one lets deleted rows leave gaps. An empty table gives 0.
qint64 tipAfter(qint64 id) {
    const qint64 next =
        tipId(QStringLiteral("select id from jxc_mryt where id>%1 order by id limit 1").arg(id));
    return next ? next : firstTip();
}

// The mirror of tipAfter: with ids 1, 4 and 9, the tip before 1 is 9.
qint64 tipBefore(qint64 id) {
    const qint64 prior =
        tipId(QStringLiteral("select id from jxc_mryt where id<%1 order by id desc limit 1").arg(id));
    return prior ? prior : lastTip();
}

}  // namespace

TF_Mryt::TF_Mryt(QWidget* parent) : FormBase(QStringLiteral("TF_Mryt"), QStringLiteral("每日一贴"), parent) {
    resize(460, 260);
    auto* lay = new QVBoxLayout(this);
    GroupBox1 = new QGroupBox(QStringLiteral("操作提示"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* boxLay = new QVBoxLayout(GroupBox1);
    lblTip = new QLabel(GroupBox1);
    lblTip->setObjectName(QStringLiteral("lblTip"));
    lblTip->setWordWrap(true);
    lblTip->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    boxLay->addWidget(lblTip, 1);
    lay->addWidget(GroupBox1, 1);
    chkShow = new QCheckBox(QStringLiteral("启动时显示"), this);
    chkShow->setObjectName(QStringLiteral("chkShow"));
    btnPrior = NewButton(this, QStringLiteral("btnPrior"), QStringLiteral("上一贴"));
    btnNext = NewButton(this, QStringLiteral("btnNext"), QStringLiteral("下一贴"));
    btnExit = NewButton(this, QStringLiteral("btnExit"), QStringLiteral("退出"));
    auto* row = new QHBoxLayout;
    row->addWidget(chkShow);
    row->addStretch(1);
    row->addWidget(btnPrior);
    row->addWidget(btnNext);
    row->addWidget(btnExit);
    lay->addLayout(row);
    connect(btnPrior, &QPushButton::clicked, this, &TF_Mryt::btnPriorClick);
    connect(btnNext, &QPushButton::clicked, this, &TF_Mryt::btnNextClick);
    connect(btnExit, &QPushButton::clicked, this, &TF_Mryt::close);
}

void TF_Mryt::FormActivate() {
    // The check box must be set before showTip runs, because showTip stores its state; the other
    // way round the stored switch would be overwritten.
    chkShow->setChecked(
        !GetSqlValue(QStringLiteral("select t_mryt from jxc_txdisp where t_mryt='1'")).isEmpty());
    const qint64 last =
        tipId(QStringLiteral("select id from jxc_mryt where mr_state='1' order by id limit 1"));
    showTip(last ? tipAfter(last) : firstTip());
}

void TF_Mryt::FormClose() {
    saveStartupSwitch();
}

void TF_Mryt::btnNextClick() {
    showTip(tipAfter(current_));
}

void TF_Mryt::btnPriorClick() {
    showTip(tipBefore(current_));
}

// There is no where clause, so all rows of jxc_txdisp get the same value; FormActivate looks for
// any row holding '1'.
void TF_Mryt::saveStartupSwitch() {
    Db().exec(QStringLiteral("update jxc_txdisp set t_mryt=?"),
              {chkShow->isChecked() ? QStringLiteral("1") : QStringLiteral("0")});
}

void TF_Mryt::showTip(qint64 id) {
    current_ = id;
    lblTip->setText(id ? GetSqlValue(QStringLiteral("select mr_ts from jxc_mryt where id=%1").arg(id))
                       : QString());
    // The old mark is cleared and the new one set in one transaction, so that the two changes are
    // stored together. For id 0 no row is marked afterwards.
    db::Transaction tx(Db());
    Db().exec(QStringLiteral("update jxc_mryt set mr_state='0'"));
    if (id)
        Db().exec(QStringLiteral("update jxc_mryt set mr_state='1',mr_rq=? where id=?"),
                  {Today().toString(QStringLiteral("yyyy-MM-dd")), id});
    saveStartupSwitch();
    tx.commit();
}
