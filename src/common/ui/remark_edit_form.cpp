/*
 * Edits one preset remark on behalf of the remark dialog. The caller sets btnFlag and presets
 * before showing the window, since FormActivate reads both to choose the title and fill the field.
 * Saving trims and sanitises the text, rejects an empty or duplicate one, then writes through the
 * caller's own query and closes with accept. A rejected text leaves the window open for
 * correction.
 */
#include "common/ui/remark_edit_form.h"

#include "common/data_module.h"
#include "common/numbering.h"
#include "common/text_format.h"
#include "common/ui/messages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TF_Djbz_Add* F_Djbz_Add = nullptr;

TF_Djbz_Add::TF_Djbz_Add() : FormBase(QStringLiteral("TF_Djbz_Add"), QStringLiteral("增加常用备注信息")) {
    tname = new QLineEdit(this);
    tname->setObjectName(QStringLiteral("tname"));
    tname->setMaxLength(32);
    SetNameFieldFilter(tname);
    btnSave = NewButton(this, QStringLiteral("btnSave"), QStringLiteral("保存(F5)"));
    btnExit = NewButton(this, QStringLiteral("btnExit"), QStringLiteral("退出(Esc)"));

    auto* field = new QHBoxLayout;
    field->addWidget(new QLabel(QStringLiteral("内容："), this));
    field->addWidget(tname, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnExit);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(field);
    lay->addLayout(buttons);
    resize(420, 110);

    BindKey(Qt::Key_F5, btnSave);
    connect(btnSave, &QPushButton::clicked, this, &TF_Djbz_Add::btnSaveClick);
    connect(btnExit, &QPushButton::clicked, this, &TF_Djbz_Add::close);
}

// The window object is reused, so each activation has to replace the title and text left from the
// previous use.
void TF_Djbz_Add::FormActivate() {
    if (adding()) {
        setWindowTitle(QStringLiteral("增加常用备注信息"));
        tname->clear();
    } else {
        setWindowTitle(QStringLiteral("修改常用备注信息"));
        tname->setText(presets->FieldByName(QStringLiteral("dj_name")).AsString());
    }
    tname->setFocus();
}

void TF_Djbz_Add::btnSaveClick() {
    const QString text = tname->text().trimmed();
    if (text.isEmpty()) {
        MsgInfo(QStringLiteral("备注信息必须填写！"));
        return;
    }
    // Compared as it will be stored, so that a text the sanitiser changes is found again.
    const QString stored = SafeSqlText(text);
    QString sql = QStringLiteral("select dj_name from jxc_djbz where dj_name=") + SqlQuote(stored);
    // The preset being modified is left out of the search by its dj_sn; otherwise saving it with
    // its text unchanged would count as a duplicate.
    if (!adding())
        sql += QStringLiteral(" and dj_sn<>") +
               SqlQuote(presets->FieldByName(QStringLiteral("dj_sn")).AsString());
    // The query returns the name itself, which is the text searched for, so an empty result means
    // that no other preset has it.
    if (!GetSqlValue(sql).isEmpty()) {
        MsgInfo(QStringLiteral("备注信息不能重复！"));
        return;
    }
    // The new number is fetched and the record posted inside one transaction, and the window
    // closes only after the commit.
    db::Transaction t(Db());
    if (adding()) {
        const QString sn = GetNewSn(QStringLiteral("jxc_djbz"), QStringLiteral("dj_sn"));
        presets->Append();
        presets->FieldByName(QStringLiteral("dj_sn")).SetAsString(sn);
        presets->FieldByName(QStringLiteral("dj_pl")).SetAsInteger(0);
    } else {
        // Edit works on the record presets stands on, so the caller must not move it while the
        // editor is open. dj_sn and dj_pl keep their values; only dj_name changes.
        presets->Edit();
    }
    presets->FieldByName(QStringLiteral("dj_name")).SetAsString(stored);
    presets->Post();
    t.commit();
    accept();
}
