/*
 * Lets the cashier bind till functions to keys by pressing the key inside a field. The fields stay
 * disabled until the start button is clicked; then the event filter catches each key release and
 * saveValue checks the key and writes it to jxc_gnb at once. The confirm button therefore saves
 * nothing: it refreshes the key labels on the main till form and closes, and leaving by the other
 * button does not undo bindings already made.
 */
#include "pos/till_key_form.h"

#include "common/data_module.h"
#include "common/ui/messages.h"
#include "pos/till_keys.h"
#include "pos/till_main_form.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TF_PosKey* F_PosKey = nullptr;

TF_PosKey::TF_PosKey() : FormBase(QStringLiteral("TF_PosKey"), QStringLiteral("快捷键设置")) {
    auto* root = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    // The first text of each pair is both the label and the gn_name under which the key is stored,
    // so rewording it would lose the existing binding. The second is just the object name.
    const std::pair<const char*, const char*> names[] = {
        {"付款结账", "tfk"}, {"修改折扣", "txgzk"}, {"修改数量", "txgsl"}, {"删除当前", "tsc"},
        {"删除全部", "tqq"}, {"选择会员", "txzhy"}, {"打开钱箱", "tqx"},   {"挂单", "tgd"},
        {"解挂", "tjg"},     {"浏览图片", "tlltp"}, {"锁定屏幕", "tsj"},   {"设为赠品", "tswzp"}};
    int i = 0;
    for (const auto& [function, name] : names) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        e->installEventFilter(this);
        fields.insert(QString::fromUtf8(function), e);
        // Two functions share a row, each taking a label and a field column: i = 3 lands in row 1,
        // columns 2 and 3.
        grid->addWidget(new QLabel(QString::fromUtf8(function) + QStringLiteral("："), this), i / 2, (i % 2) * 2);
        grid->addWidget(e, i / 2, (i % 2) * 2 + 1);
        ++i;
    }
    root->addLayout(grid);
    auto* note = new QLabel(QStringLiteral("快捷键不能设置成数字键或字母键，请选用各功能键！\r(默认F5为“付款”的快捷键，"
                                           "上下方向键为选择记录键！)"),
                            this);
    note->setObjectName(QStringLiteral("lblNote"));
    note->setWordWrap(true);
    root->addWidget(note);
    auto* buttons = new QHBoxLayout;
    btnStart = NewButton(this, QStringLiteral("btnStart"), QStringLiteral("单击该按钮开始设置快捷键"));
    btnStart->setMinimumWidth(btnStart->fontMetrics().horizontalAdvance(btnStart->text()) + 32);
    btnSave = NewButton(this, QStringLiteral("btnSave"), QStringLiteral("确定"));
    btnExit = NewButton(this, QStringLiteral("btnExit"), QStringLiteral("退出"));
    buttons->addWidget(btnStart);
    buttons->addStretch(1);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnExit);
    root->addLayout(buttons);
    connect(btnStart, &QPushButton::clicked, this, &TF_PosKey::btnStartClick);
    connect(btnSave, &QPushButton::clicked, this, &TF_PosKey::btnSaveClick);
    connect(btnExit, &QPushButton::clicked, this, &TF_PosKey::btnExitClick);
}

void TF_PosKey::FormActivate() {
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        it.value()->setText(GetPosKeyName(it.key()));
        // A disabled field cannot take the focus, so no key reaches the filter before
        // btnStartClick.
        it.value()->setEnabled(false);
    }
}

void TF_PosKey::btnStartClick() {
    for (QLineEdit* e : fields) e->setEnabled(true);
    fields.value(QStringLiteral("付款结账"))->setFocus();
}

void TF_PosKey::saveValue(QLineEdit* field, const QString& function, int code) {
    // The lookup does not exclude the function being set, so pressing the key it already has also
    // brings up the message and changes nothing.
    QString holder = db::ValueToText(
        Db().scalar(QStringLiteral("select gn_name from jxc_gnb where gn_jz=?1 order by id limit 1"), {code}));
    // The payment and help keys are fixed in code and override whatever the table says, so they
    // stay reserved even without a row in jxc_gnb.
    if (code == kPayKey) holder = QStringLiteral("付款结账");
    if (code == kHelpKey) holder = QStringLiteral("帮助");
    if (!holder.isEmpty()) {
        MsgInfo(QStringLiteral("该键已设置为 “") + holder + QStringLiteral("” 的快捷键，") + QStringLiteral("\r\n\r\n") +
                QStringLiteral("请选择其它键！"));
        return;
    }
    const QString name = GetKeyName(code);
    // A code without a name leaves both the field and the table as they were.
    if (name.isEmpty()) return;
    field->setText(name);
    db::Transaction tx(Db());
    // A function gets its row on its first binding and is updated afterwards; inserting each time
    // would leave several keys under one gn_name.
    if (Db().scalar(QStringLiteral("select 1 from jxc_gnb where gn_name=?1 limit 1"), {function}).isNull())
        Db().exec(QStringLiteral("insert into jxc_gnb (gn_name,gn_jz) values (?1,?2)"), {function, code});
    else
        Db().exec(QStringLiteral("update jxc_gnb set gn_jz=?1 where gn_name=?2"), {code, function});
    tx.commit();
}

void TF_PosKey::btnSaveClick() {
    // The main till form may not exist, in which case there are no labels to refresh. The label
    // reads as function and key, such as 挂单(F6) when F6 is the key name returned.
    if (F_PosMainForm)
        for (auto it = F_PosMainForm->keyLabels.cbegin(); it != F_PosMainForm->keyLabels.cend(); ++it)
            it.value()->setText(it.key() + QStringLiteral("(") + GetPosKeyName(it.key()) + QStringLiteral(")"));
    close();
}

// Every key released in a field is the wish to bind it, Esc and F5 included: the dialog
// answers each itself.
bool TF_PosKey::eventFilter(QObject* watched, QEvent* e) {
    auto* field = qobject_cast<QLineEdit*>(watched);
    // Accepting ShortcutOverride makes Qt deliver the key as an ordinary press instead of firing a
    // shortcut. Swallowing that press then keeps Esc from closing the dialog and Tab from moving
    // the focus, so the release arrives in the same field.
    if (field && (e->type() == QEvent::KeyPress || e->type() == QEvent::ShortcutOverride)) {
        e->accept();
        return e->type() == QEvent::KeyPress;
    }
    if (field && e->type() == QEvent::KeyRelease) {
        auto* k = static_cast<QKeyEvent*>(e);
        // A held key can produce repeated releases; skipping them makes one keystroke bind once
        // and show at most one message.
        if (k->isAutoRepeat()) return true;
        // The function is found by reverse lookup from the field, which works because each field
        // is stored under one function.
        saveValue(field, fields.key(field), WindowsKeyCode(k->key(), k->modifiers()));
        return true;
    }
    return FormBase::eventFilter(watched, e);
}
