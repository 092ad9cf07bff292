/*
 * Keeps small code and name tables through a list window and a one-field dialog, both steered by a
 * CodeNameDictionary that supplies the table, fields, messages and optional rules. The two windows
 * share the dictionary's query: the list opens it, the dialog reads its current row and
 * repositions it after saving. DialogMode tells the dialog whether to add or modify, so it must be
 * set before the dialog is shown. On "确定" the list refills the calling form's combo and selects
 * the current entry there.
 */
#include "masterdata/small_dictionary_form.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/numbering.h"
#include "common/text_format.h"
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/messages.h"
#include "masterdata/partner_util.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

CodeNameListForm::CodeNameListForm(const CodeNameDictionary& kind)
    : FormBase(kind.listClass, kind.listCaption), kind_(kind) {
    auto* main = new QVBoxLayout(this);
    buttonBar_ = new QWidget(this);
    auto* buttons = new QHBoxLayout(buttonBar_);
    buttons->setContentsMargins(0, 0, 0, 0);
    const std::pair<const char*, const char*> names[] = {
        {"btnAdd", "增加"}, {"btnDele", "删除"}, {"btnOK", "确定"}, {"btnExit", "退出"}, {"btnModi", "修改"}};
    for (const auto& [name, caption] : names) {
        QAbstractButton* b = MakeButton(buttonBar_, QLatin1String(name), QString::fromUtf8(caption));
        buttons->addWidget(b);
        // The lambda captures its own copy of the name, since the click comes after this pass of
        // the loop has ended.
        const QString n = QLatin1String(name);
        connect(b, &QAbstractButton::clicked, this, [this, n] {
            if (n == QLatin1String("btnAdd")) btnAddClick();
            if (n == QLatin1String("btnDele")) btnDeleClick();
            if (n == QLatin1String("btnOK")) btnOKClick();
            if (n == QLatin1String("btnExit")) close();
            if (n == QLatin1String("btnModi")) btnModiClick();
        });
    }
    buttons->addStretch();
    main->addWidget(buttonBar_);
    grid_ = new DataGrid(this);
    grid_->setObjectName(QStringLiteral("cxGrid"));
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->AddColumn(kind.snField, kind.snHeader, 80);
    grid_->AddColumn(kind.nameField, kind.nameHeader, 180);
    grid_->SetQuery(&kind.query());
    // The dictionary decides when the click happens: a double click either hands the entry back to
    // the caller or opens it for change.
    connect(grid_, &DataGrid::RowDoubleClicked, this, [this] {
        if (kind_.doubleClickConfirms)
            btnOKClick();
        else
            btnModiClick();
    });
    main->addWidget(grid_, 1);
    resize(420, 420);
}

void CodeNameListForm::FormActivate() {
    OpenQuery(query(), QStringLiteral("select * from ") + kind_.table + QStringLiteral(" order by id"));
}

void CodeNameListForm::FormClose() {
    query().Close();
}

// The mode is set before the dialog is shown because CodeNameEditForm copies it in FormActivate.
// It is cleared afterwards so that it does not linger for another form.
void CodeNameListForm::btnAddClick() {
    DialogMode = QStringLiteral("add");
    ShowModalForm(kind_.editForm());
    DialogMode.clear();
}

void CodeNameListForm::btnModiClick() {
    if (query().IsEmpty()) return;
    DialogMode = QStringLiteral("modi");
    ShowModalForm(kind_.editForm());
    DialogMode.clear();
}

// The checks run from the entry itself outwards: built-in code, use in another table, then the
// operator's consent. An empty builtInCode or usedByTable in the dictionary switches the matching
// check off.
void CodeNameListForm::btnDeleClick() {
    if (query().IsEmpty()) return;
    const QString code = query().FieldByName(kind_.snField).AsString();
    if (!kind_.builtInCode.isEmpty() && code == kind_.builtInCode) {
        MsgInfo(kind_.msgBuiltIn);
        return;
    }
    // Other records refer to the entry by its code, not by its id, so the code is what is looked
    // for.
    if (!kind_.usedByTable.isEmpty() &&
        HasRecord(kind_.usedByTable, kind_.usedByField,
                  QStringLiteral("where ") + kind_.usedByField + QLatin1Char('=') + SqlQuote(code))) {
        MsgInfo(kind_.msgInUse);
        return;
    }
    if (!MsgAsk(kind_.msgAskDelete)) return;
    db::Transaction tx(Db());
    Db().exec(QStringLiteral("delete from %1 where id=?").arg(kind_.table),
              {query().FieldByName(QStringLiteral("id")).AsLargeInt()});
    tx.commit();
    ReopenAt(query());
}

void CodeNameListForm::btnOKClick() {
    // Without a target function, or with an empty form name, no caller is looked up and the button
    // merely closes the list.
    const CodeNameDictionary::Target t = kind_.target ? kind_.target() : CodeNameDictionary::Target{};
    QWidget* caller = t.form.isEmpty() ? nullptr : FindForm(t.form);
    if (auto* combo = caller ? caller->findChild<QComboBox*>(t.combo) : nullptr) {
        const QString current =
            query().IsEmpty() ? QString() : query().FieldByName(kind_.nameField).AsString();
        // The combo is refilled from the table so that entries added or renamed in this window
        // appear in it; "where 1=1" keeps all rows. The selection is set afterwards, by name,
        // because it needs the new items.
        FillCodedComboWhere(combo, kind_.table, kind_.nameField, t.extraText, QStringLiteral("where 1=1"),
                            QStringLiteral("id"), kind_.snField);
        combo->setCurrentIndex(combo->findText(current));
    }
    close();
}

CodeNameEditForm::CodeNameEditForm(const CodeNameDictionary& kind)
    : FormBase(kind.editClass, kind.editCaption), kind_(kind) {
    SetEnterMovesFocus(true);
    auto* grid = new QGridLayout(this);
    name_ = MakeEdit(this, QStringLiteral("tname"), 32);
    AddRow(grid, 0, kind.nameLabel, name_);
    grid->addLayout(DialogButtons(this, QStringLiteral("btnSave"), QStringLiteral("保存(F5)"),
                                  [this] { btnSaveClick(); }),
                    1, 0, 1, 2);
}

void CodeNameEditForm::FormActivate() {
    // The mode is copied because saving happens later and depends on it; btnSaveClick reads only
    // this copy.
    mode_ = DialogMode;
    if (mode_ == QLatin1String("modi")) {
        db::Query& q = kind_.query();
        name_->setText(q.IsEmpty() ? QString() : q.FieldByName(kind_.nameField).AsString());
    } else if (kind_.clearOnAdd) {
        // When clearOnAdd is off, the text of the last use stays as a starting point for the next
        // entry.
        name_->clear();
    }
    name_->setFocus();
}

void CodeNameEditForm::btnSaveClick() {
    const QString typed = Trimmed(name_);
    if (typed.isEmpty()) {
        MsgInfo(kind_.msgEmpty);
        return;
    }
    const QString name = SafeSqlText(typed);
    db::Query& q = kind_.query();
    const bool modify = mode_ == QLatin1String("modi");
    // Without a current row there is no id to update, so nothing is written and the dialog stays
    // open.
    if (modify && q.IsEmpty()) return;
    const QString id = modify ? QString::number(q.FieldByName(QStringLiteral("id")).AsLargeInt()) : QString();
    const QString dupMsg = modify ? kind_.msgDupModi : kind_.msgDupAdd;
    // An empty message in the dictionary means that names may repeat in this mode, and the lookup
    // is skipped.
    if (!dupMsg.isEmpty()) {
        QString sql =
            QStringLiteral("select %1 from %2 where %1=").arg(kind_.nameField, kind_.table) + SqlQuote(name);
        // The entry must not collide with itself: for id 7 the condition "and id<>7" lets it be
        // saved under its unchanged name.
        if (modify) sql += QStringLiteral(" and id<>") + id;
        if (!GetSqlValue(sql).isEmpty()) {
            MsgInfo(dupMsg);
            return;
        }
    }
    db::Transaction tx(Db());
    QString code;
    if (modify) {
        code = q.FieldByName(kind_.snField).AsString();
        Db().exec(QStringLiteral("update %1 set %2=? where id=?").arg(kind_.table, kind_.nameField),
                  {name, id.toLongLong()});
    } else {
        // Only a new entry gets a code. A modified one keeps its own, so records that refer to it
        // by code stay valid.
        code = GetNewSn(kind_.table, kind_.snField);
        Db().exec(QStringLiteral("insert into %1 (%2,%3) values (?,?)")
                      .arg(kind_.table, kind_.snField, kind_.nameField),
                  {code, name});
    }
    tx.commit();
    // Uses the same statement as the list's FormActivate, so the order by id is kept. Locating the
    // code makes the saved entry the current one, which "确定" would then hand back.
    OpenQuery(q, QStringLiteral("select * from ") + kind_.table + QStringLiteral(" order by id"));
    q.Locate(kind_.snField, code);
    accept();
}
