/*
 * Lets the user enter or change one supplier or customer and writes it with its opening ledger
 * entry. One class serves four dialogs; a kind object supplies the table, columns and texts, and a
 * flag tells adding from modifying. FormActivate resets the reused dialog, fills the lists and,
 * when modifying, loads the list's current row; btnOKClick checks the input, saves it in one
 * transaction and reopens the list at the saved partner. Between the two, the stored values kept
 * by FormActivate stand in for selections that the lists don't offer. The zone panel works on a
 * query shared through the data module, opened on activation and closed with the form.
 */
#include "masterdata/partner_edit_form.h"

#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/numbering.h"
#include "common/pinyin.h"
#include "common/text_format.h"
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/messages.h"
#include "common/ui/number_edit.h"
#include "masterdata/partner_check_tree.h"
#include "masterdata/partner_type_form.h"
#include "masterdata/partner_type_level_form.h"
#include "masterdata/partner_util.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

TF_Ghsgl_Add* F_Ghsgl_Add = nullptr;
TF_Ghsgl_Modi* F_Ghsgl_Modi = nullptr;
TF_Khgl_Add* F_Khgl_Add = nullptr;
TF_Khgl_Modi* F_Khgl_Modi = nullptr;

PartnerEditForm* PartnerAddForm(const PartnerKind& kind) {
    if (kind.customer) return Form(F_Khgl_Add);
    return Form(F_Ghsgl_Add);
}

PartnerEditForm* PartnerModiForm(const PartnerKind& kind) {
    if (kind.customer) return Form(F_Khgl_Modi);
    return Form(F_Ghsgl_Modi);
}

// Reads the global pointers directly instead of going through Form(), so asking creates no dialog.
// The cast gives both branches of the conditional a common type, since the add and modify classes
// are related only through their base.
PartnerEditForm* ExistingPartnerForm(const PartnerKind& kind, bool modify) {
    if (kind.customer) return modify ? static_cast<PartnerEditForm*>(F_Khgl_Modi) : F_Khgl_Add;
    return modify ? static_cast<PartnerEditForm*>(F_Ghsgl_Modi) : F_Ghsgl_Add;
}

namespace {
// One query object serves all four dialogs, so its rows and its open state are shared between
// them.
db::Query& zones() {
    return F_DataModule->Q_Zone;
}
}  // namespace

// The kind is kept as a reference and not copied, so it has to outlive the form. SupplierKind and
// CustomerKind return static objects, which do.
PartnerEditForm::PartnerEditForm(const PartnerKind& kind, bool modify)
    : FormBase(modify ? kind.modiClass : kind.addClass, modify ? kind.modiCaption : kind.addCaption),
      kind_(kind),
      modify_(modify) {
    SetEnterMovesFocus(true);
    auto* main = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* grid = new QGridLayout;
    name_ = MakeEdit(this, kind.col(QStringLiteral("name")), 64);
    lxr_ = MakeEdit(this, kind.col(QStringLiteral("lxr")), 16);
    tele_ = MakeEdit(this, kind.col(QStringLiteral("tele")), 32);
    address_ = MakeEdit(this, kind.col(QStringLiteral("address")), 64);
    // The customer's remark column holds 200 characters; the supplier's keeps its first 64.
    note_ = MakeEdit(this, kind.col(QStringLiteral("note")), kind.customer ? 200 : 255);
    amount_ = new NumberEdit(this);
    amount_->setObjectName(kind.col(QStringLiteral("lwje")));
    amount_->SetDecimals(2);
    amount_->SetDisplayFormat(QStringLiteral("￥,0.00;￥-,0.00"));
    amount_->setMaxLength(10);
    type_ = new CodedCombo(this);
    type_->setObjectName(QStringLiteral("comType"));
    // Tool buttons: as narrow as their "..." and never cut by a skin's button padding.
    auto* typeButton = new QToolButton(this);
    typeButton->setObjectName(QStringLiteral("btnType"));
    typeButton->setText(QStringLiteral("..."));
    connect(typeButton, &QAbstractButton::clicked, this, [this] { btnTypeClick(); });
    auto* typeRow = new QHBoxLayout;
    typeRow->addWidget(type_, 1);
    typeRow->addWidget(typeButton);
    zone_ = MakeEdit(this, QStringLiteral("tZone"), 16);
    zone_->setPlaceholderText(QStringLiteral("不存在的地区保存后会自动加入"));
    zone_->setToolTip(QStringLiteral("不存在的地区保存后会自动加入"));
    auto* zoneButton = new QToolButton(this);
    zoneButton->setObjectName(QStringLiteral("btnZone"));
    zoneButton->setText(QStringLiteral("..."));
    connect(zoneButton, &QAbstractButton::clicked, this, [this] { btnZoneClick(); });
    // Fires on programmatic changes too: the clear and setText calls in FormActivate and
    // zonePanelOK also refilter the panel.
    connect(zone_, &QLineEdit::textChanged, this, [this] { filterZones(); });
    auto* zoneRow = new QHBoxLayout;
    zoneRow->addWidget(zone_, 1);
    zoneRow->addWidget(zoneButton);
    ck_ = new CodedCombo(this);
    ck_->setObjectName(QStringLiteral("comCk"));

    AddRow(grid, 0, kind.nameCaption, name_);
    AddRow(grid, 1, QStringLiteral("联系人："), lxr_);
    AddRow(grid, 2, QStringLiteral("联系电话："), tele_);
    AddRow(grid, 3, QStringLiteral("联系地址："), address_);
    AddRow(grid, 4, QStringLiteral("备        注："), note_);
    AddRow(grid, 5, kind.openingCaption, amount_);
    grid->addWidget(new QLabel(kind.typeCaption, this), 6, 0, Qt::AlignRight);
    grid->addLayout(typeRow, 6, 1);
    grid->addWidget(new QLabel(QStringLiteral("所属地区："), this), 7, 0, Qt::AlignRight);
    grid->addLayout(zoneRow, 7, 1);
    // The caption is kept in a member because FormActivate shows or hides it together with the
    // combo.
    ckLabel_ = AddRow(grid, 8, QStringLiteral("绑定仓库："), ck_);
    default_ = new QCheckBox(kind.defaultCaption, this);
    default_->setObjectName(QStringLiteral("chkDefault"));
    forbid_ = new QCheckBox(QStringLiteral("禁用"), this);
    forbid_->setObjectName(QStringLiteral("chkForbid"));
    auto* flags = new QHBoxLayout;
    flags->addWidget(default_);
    flags->addWidget(forbid_);
    grid->addLayout(flags, 9, 1);
    left->addLayout(grid);
    auto* explanation = new QLabel(kind.explanation, this);
    explanation->setStyleSheet(QStringLiteral("color: blue"));
    left->addWidget(explanation);
    left->addLayout(DialogButtons(
        this, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"), [this] { btnOKClick(); },
        QStringLiteral("取消(Esc)")));
    main->addLayout(left);

    // Only customers get the tree. For suppliers tree_ stays nullptr, so its uses need either a
    // null test or the customer branch.
    if (kind.customer) {
        auto* right = new QVBoxLayout;
        right->addWidget(new QLabel(QStringLiteral("所属业务员："), this));
        tree_ = new CodeCheckTree(this);
        right->addWidget(tree_);
        main->addLayout(right);
    }

    // The zone panel.
    zonePanel_ = new QFrame(this);
    zonePanel_->setObjectName(QStringLiteral("cxPanelZone"));
    auto* zp = new QVBoxLayout(zonePanel_);
    zoneGrid_ = new DataGrid(zonePanel_);
    zoneGrid_->setObjectName(QStringLiteral("gridZone"));
    zoneGrid_->AddColumn(QStringLiteral("z_sn"), QStringLiteral("编号"), 60);
    zoneGrid_->AddColumn(QStringLiteral("z_name"), QStringLiteral("所属地区"), 100);
    zoneGrid_->AddColumn(QStringLiteral("z_jm"), QStringLiteral("简码"), 60);
    zoneGrid_->AddColumn(QStringLiteral("z_default"), QStringLiteral("默认选择"), 60);
    zoneGrid_->SetQuery(&zones());
    connect(zoneGrid_, &DataGrid::RowDoubleClicked, this, [this] { zonePanelOK(); });
    zp->addWidget(zoneGrid_);
    auto* zb = new QHBoxLayout;
    QAbstractButton* zAdd = MakeButton(zonePanel_, QStringLiteral("btnZoneAdd"), QStringLiteral("添加(F8)"));
    QAbstractButton* zOk = MakeButton(zonePanel_, QStringLiteral("btnZoneOK"), QStringLiteral("确定(F5)"));
    QAbstractButton* zExit =
        MakeButton(zonePanel_, QStringLiteral("btnZoneExit"), QStringLiteral("退出(Esc)"));
    connect(zAdd, &QAbstractButton::clicked, this, [this] { zonePanelAdd(); });
    connect(zOk, &QAbstractButton::clicked, this, [this] { zonePanelOK(); });
    connect(zExit, &QAbstractButton::clicked, zonePanel_, &QWidget::hide);
    zb->addWidget(zAdd);
    zb->addWidget(zOk);
    zb->addWidget(zExit);
    zp->addLayout(zb);
    zonePanel_->hide();
    main->addWidget(zonePanel_);
    // The shortcut belongs to the whole dialog, hence the test: F8 does nothing while the panel is
    // hidden.
    auto* f8 = new QShortcut(QKeySequence(Qt::Key_F8), this);
    connect(f8, &QShortcut::activated, this, [this] {
        if (zonePanelShown()) zonePanelAdd();
    });
}

// Gives for example "ghsgl_add" for a new supplier and "khgl_modi" for an existing customer.
QString PartnerEditForm::callerTag() const {
    return kind_.tag + (modify_ ? QStringLiteral("_modi") : QStringLiteral("_add"));
}

// isVisibleTo asks whether the panel itself is hidden, not whether the dialog is on the screen, so
// the answer also holds before the dialog is shown.
bool PartnerEditForm::zonePanelShown() const {
    return zonePanel_->isVisibleTo(this);
}

void PartnerEditForm::KeyF5() {
    // The customer dialogs give F5 to the zone panel while it is shown.
    if (kind_.customer && zonePanelShown())
        zonePanelOK();
    else
        FormBase::KeyF5();  // the bound 确定, and only while it may be pressed
}

// For a customer the first Esc closes just the panel and the next one the dialog. For a supplier
// Esc closes the dialog at once, panel shown or not.
void PartnerEditForm::KeyEsc() {
    if (kind_.customer && zonePanelShown())
        zonePanel_->hide();
    else
        close();
}

// Customer levels are loaded with their codes from kt_sn, because the customer row stores the
// code; supplier types are stored by name alone. A text that is not in the list gives index -1,
// which is no selection.
void PartnerEditForm::RefillTypes(const QString& selectText) {
    if (kind_.customer)
        FillCodedCombo(type_, QStringLiteral("jxc_khtype"), QStringLiteral("kt_name"), QString(),
                       QStringLiteral("id"), QStringLiteral("kt_sn"));
    else
        FillComboFromTable(type_, QStringLiteral("jxc_ghstype"), QStringLiteral("gt_name"), QString(),
                           QStringLiteral("1"), QStringLiteral("id"));
    type_->setCurrentIndex(type_->findText(selectText));
}

void PartnerEditForm::fillLists() {
    RefillTypes(QString());
    // Suppliers start without a type (the blank entry), customers at the first level.
    type_->setCurrentIndex(type_->count() > 0 ? 0 : -1);
    // Under the operator rule only warehouses whose ck_asn contains the operator's code are
    // offered. A partner may therefore be bound to a warehouse missing from this list, which
    // FormActivate and btnOKClick handle through storedCk_.
    if (OperatorWarehouseRuleApplies())
        FillCodedComboWhere(ck_, QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"),
                            QStringLiteral("所有仓库"),
                            QStringLiteral("where ck_asn like ") +
                                SqlQuote(QLatin1Char('%') + CurOperatorSn + QLatin1Char('%')),
                            QStringLiteral("id"), QStringLiteral("ck_sn"));
    else
        FillCodedCombo(ck_, QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"), QStringLiteral("所有仓库"),
                       QStringLiteral("id"), QStringLiteral("ck_sn"));
    // Code -1 goes with 所有仓库, the same pair btnOKClick starts from.
    ck_->SelectCode(QStringLiteral("-1"));
}

// The dialog object is used again and again, so every field and stored value is reset before a
// record is loaded; otherwise the last partner's data would show through. The lists and the tree
// are filled first, because the record's values are then selected by looking them up in them.
void PartnerEditForm::FormActivate() {
    fillLists();
    zonePanel_->hide();
    OpenQuery(zones(), QStringLiteral("select * from jxc_zone order by id"));
    for (QLineEdit* e : {name_, lxr_, tele_, address_, note_, zone_}) e->clear();
    amount_->SetValue(0);
    default_->setChecked(false);
    forbid_->setChecked(false);
    ck_->setEnabled(true);
    type_->setEnabled(true);
    openingEditable_ = true;
    id_ = 0;
    code_.clear();
    storedCk_.clear();
    storedCkName_.clear();
    storedType_.clear();
    if (tree_)
        tree_->Fill(QStringLiteral("选择业务员"), QStringLiteral("select * from jxc_user order by id"),
                    QStringLiteral("u_name"), QStringLiteral("u_sn"));

    if (modify_) {
        db::Query& list = kind_.list();
        // An empty list gives id 0. When no row is found for the id, code_ stays empty and
        // btnOKClick returns without saving.
        id_ = list.IsEmpty() ? 0 : list.FieldByName(QStringLiteral("id")).AsLargeInt();
        // The row is read again from its table, so the dialog shows the present values and not
        // those the list fetched earlier.
        db::Query q(&Db());
        q.Open(QStringLiteral("select * from ") + kind_.table + QStringLiteral(" where id=") +
               QString::number(id_));
        if (!q.IsEmpty()) {
            auto text = [&q, this](const QString& suffix) {
                return q.FieldByName(kind_.col(suffix)).AsString();
            };
            code_ = text(QStringLiteral("sn"));
            name_->setText(text(QStringLiteral("name")));
            lxr_->setText(text(QStringLiteral("lxr")));
            tele_->setText(text(QStringLiteral("tele")));
            address_->setText(text(QStringLiteral("address")));
            note_->setText(text(QStringLiteral("note")));
            amount_->SetValue(q.FieldByName(kind_.col(QStringLiteral("lwje"))).AsFloat());
            default_->setChecked(q.FieldByName(kind_.col(QStringLiteral("default"))).AsBoolean());
            forbid_->setChecked(q.FieldByName(kind_.col(QStringLiteral("forbid"))).AsBoolean());
            zone_->setText(q.FieldByName(QStringLiteral("z_name")).AsString());
            storedCk_ = q.FieldByName(QStringLiteral("ck_sn")).AsString();
            storedCkName_ = q.FieldByName(QStringLiteral("ck_name")).AsString();
            // The warehouse is looked up by name. If the operator's list lacks it, the index
            // becomes -1 and the stored pair is what gets saved.
            ck_->setCurrentIndex(ck_->findText(storedCkName_));
            if (kind_.customer) {
                storedType_ = q.FieldByName(QStringLiteral("kt_sn")).AsString();
                // A level code missing from the list leaves nothing selected; storedType_ then
                // keeps the customer's level on saving.
                if (!type_->SelectCode(storedType_)) type_->setCurrentIndex(-1);
                tree_->TickCodes(q.FieldByName(QStringLiteral("kh_usn")).AsString());
            } else {
                type_->setCurrentIndex(type_->findText(q.FieldByName(QStringLiteral("gt_name")).AsString()));
            }
        }
        // The built-in partner stays bound to every warehouse (and the built-in customer at its level).
        if (code_ == QLatin1String("100001")) {
            ck_->setEnabled(false);
            if (kind_.customer) type_->setEnabled(false);
        }
        // The opening amount can change only while the opening entry is the newest ledger row.
        openingEditable_ = LastLedgerText(kind_, code_) == kind_.openingText;
    }
    // Adding leaves the amount open. When modifying, a partner without ledger rows has no last
    // entry text, which differs from the opening text, so the box is locked for it as well.
    amount_->setEnabled(openingEditable_);
    // Hiding the combo does not clear it: its selection is still saved, so a binding survives
    // while the setting is off.
    const bool binding = StrIsTrue(ParamShtc);
    ck_->setVisible(binding);
    ckLabel_->setVisible(binding);
    name_->setFocus();
}

// Closes the query that the other partner dialogs share; each of them opens it again on
// activation.
void PartnerEditForm::FormClose() {
    zones().Close();
}

// Checks come first and may stop the save with nothing written. Then two parallel lists of columns
// and values are built, used by the insert or the update alike, and the partner row, default flag,
// zone and ledger entries are written between the start of the transaction and its commit.
void PartnerEditForm::btnOKClick() {
    if (modify_ && code_.isEmpty()) return;  // opened on an empty list
    const QString typed = Trimmed(name_);
    if (typed.isEmpty()) {
        MsgInfo(kind_.msgEmpty);
        return;
    }
    // The duplicate check has to use the text in the form in which it is stored. The raw text is
    // kept for GetPyJm.
    const QString name = SafeNoteText(typed);
    // The quoted name is appended after arg() has run, so a "%1" typed in a name is not taken for
    // a placeholder.
    QString dup =
        QStringLiteral("select %1 from %2 where %1=").arg(kind_.col(QStringLiteral("name")), kind_.table) +
        SqlQuote(name);
    // Leaves out the partner's own row, which would otherwise count as a duplicate whenever the
    // name is unchanged.
    if (modify_) dup += QStringLiteral(" and id<>") + QString::number(id_);
    // Enter alone does not add a duplicate: No is the default.
    if (!GetSqlValue(dup).isEmpty() && !MsgAsk(modify_ ? kind_.msgDupModi : kind_.msgDupAdd, false)) return;

    QString note = Trimmed(note_);
    if (!kind_.customer) note = note.left(64);
    QString ckSn = QStringLiteral("-1"), ckName = QStringLiteral("所有仓库");
    // With no selection a new partner keeps the default of all warehouses, while a modified one
    // keeps its stored binding.
    if (ck_->currentIndex() >= 0) {
        ckSn = ck_->CurrentCode();
        ckName = ck_->currentText();
    } else if (modify_) {
        // A binding the operator's list does not offer stays as it is.
        ckSn = storedCk_;
        ckName = storedCkName_;
    }
    const QString zone = SafeNoteText(Trimmed(zone_));
    const double amount = amount_->Value();

    // Columns and values are paired by position alone. Whatever is added to one list has to be
    // added to the other at the same place, here and in the appends below.
    QStringList columns{kind_.col(QStringLiteral("name")),
                        kind_.col(QStringLiteral("jm")),
                        kind_.col(QStringLiteral("lxr")),
                        kind_.col(QStringLiteral("tele")),
                        kind_.col(QStringLiteral("address")),
                        kind_.col(QStringLiteral("note")),
                        kind_.col(QStringLiteral("default")),
                        kind_.col(QStringLiteral("forbid")),
                        QStringLiteral("z_name"),
                        QStringLiteral("ck_sn"),
                        QStringLiteral("ck_name")};
    QVariantList values{name,
                        SafeNoteText(GetPyJm(typed)),
                        SafeNoteText(Trimmed(lxr_)),
                        SafeNoteText(Trimmed(tele_)),
                        SafeSqlText(Trimmed(address_)),
                        SafeNoteText(note),
                        default_->isChecked() ? 1 : 0,
                        forbid_->isChecked() ? 1 : 0,
                        zone,
                        ckSn,
                        ckName};
    // The balance belongs to the ledger: it is written only with the opening amount.
    if (openingEditable_) {
        columns << kind_.col(QStringLiteral("lwje"));
        values << amount;
    }
    if (kind_.customer) {
        // The level comes from the selection, else from the stored code, else it is 1000. A new
        // customer with nothing selected ends at 1000, since storedType_ was cleared on
        // activation.
        QString level = type_->currentIndex() >= 0 ? type_->CurrentCode() : storedType_;
        if (level.isEmpty()) level = QStringLiteral("1000");
        // The copy of the level's name follows the level, so that it never goes stale.
        const QString levelName =
            GetSqlValue(QStringLiteral("select kt_name from jxc_khtype where kt_sn=") + SqlQuote(level));
        columns << QStringLiteral("kt_sn") << QStringLiteral("kt_name") << QStringLiteral("kh_uname")
                << QStringLiteral("kh_usn");
        // Names and codes are both read from the tree in its order, so the n-th name belongs to
        // the n-th code.
        values << level << levelName << tree_->TickedNames() << tree_->TickedCodes();
    } else {
        // A supplier stores the text of its type and no code.
        columns << QStringLiteral("gt_name");
        values << type_->currentText();
    }

    db::Database& d = Db();
    db::Transaction tx(d);
    // Clears the flag on every row of the table, so it has to run before the partner is written;
    // afterwards it would wipe the flag just saved. With the box unticked, the other partners'
    // flags are left alone.
    if (default_->isChecked())
        ExecSql(QStringLiteral("update %1 set %2=0").arg(kind_.table, kind_.col(QStringLiteral("default"))));
    QString code = code_;
    if (!modify_) {
        code = GetNewSn(kind_.table, kind_.col(QStringLiteral("sn")));
        // The code is written on insert only, so an update cannot change the key by which the
        // ledger rows refer to the partner.
        columns << kind_.col(QStringLiteral("sn")) << kind_.col(QStringLiteral("pl"));
        values << code << 0;
        QStringList marks;
        // One question mark per column: three columns would give "?,?,?".
        for (int i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
        d.exec(QStringLiteral("insert into %1 (%2) values (%3)")
                   .arg(kind_.table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
               values);
        AddZone(zone);
        // A zero amount writes no opening entry; a negative one does.
        if (amount != 0) WriteOpeningEntry(kind_, code, amount);
    } else {
        // Has to be read before the update overwrites it, because RenamePartnerInLedgers finds its
        // rows by the old name.
        const QString old = GetSqlValue(QStringLiteral("select %1 from %2 where id=")
                                            .arg(kind_.col(QStringLiteral("name")), kind_.table) +
                                        QString::number(id_));
        QStringList sets;
        for (const QString& c : columns) sets << c + QStringLiteral("=?");
        // The id goes last, to match the question mark of "where id=?" after those of the set
        // list.
        values << id_;
        d.exec(QStringLiteral("update %1 set %2 where id=?").arg(kind_.table, sets.join(QLatin1Char(','))),
               values);
        AddZone(zone);
        if (old != name) RenamePartnerInLedgers(code, old, name);
        if (openingEditable_) UpdateOpeningEntry(kind_, code, amount);
    }
    tx.commit();
    // Tells the sales forms that a customer was saved.
    if (kind_.customer) RunMode = QStringLiteral("xs9");
    // Runs after the commit and looks the row up by its code, which is known for a new partner
    // too, while id_ is still 0 there.
    ReopenAt(kind_.list(), kind_.col(QStringLiteral("sn")), code);
    accept();
}

// The tag tells the type dialog who opened it, so it has to be set before the dialog runs and
// cleared once it has closed. The chosen type comes back through RefillTypes.
void PartnerEditForm::btnTypeClick() {
    CallerTag = callerTag();
    if (kind_.customer)
        ShowModalForm(Form(F_Khgl_Type));
    else
        ShowModalForm(Form(F_Ghsgl_Type));
    CallerTag.clear();
}

void PartnerEditForm::btnZoneClick() {
    zonePanel_->show();
    zoneGrid_->setFocus();
}

// Matches the typed text, in upper case, against a zone's number, name and short code. Text that
// matches no zone is still kept as the partner's zone on saving.
void PartnerEditForm::filterZones() {
    zoneGrid_->SetQuickFilter(SafeSqlText(Trimmed(zone_)).toUpper(),
                              {QStringLiteral("z_sn"), QStringLiteral("z_name"), QStringLiteral("z_jm")});
}

// The name is copied out before zone_ changes, because setText refilters the grid and can move its
// current row. Without a current row the panel just closes and the typed zone stays.
void PartnerEditForm::zonePanelOK() {
    if (zoneGrid_->CurrentRow() >= 0) {
        const QString z = zoneGrid_->CurrentText(QStringLiteral("z_name"));
        zonePanel_->hide();
        zone_->setText(z);
    }
    zonePanel_->hide();
}

// The zones are selected again after the dialog, so that one just added appears in the panel.
void PartnerEditForm::zonePanelAdd() {
    CallerTag = callerTag();
    ShowModalForm(Form(F_Zone));
    OpenQuery(zones(), QStringLiteral("select * from jxc_zone order by id"));
    CallerTag.clear();
}
