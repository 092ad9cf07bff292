/*
 * Runs the maintenance dialogs for supplier types and for zones from one class, steered by a
 * PartnerDictionary record that holds the table, its columns, the texts and the query.
 * FormActivate loads the table into that shared query, the grid shows it, and the query's current
 * row is what modify, delete and the hand-back on exit work on. Adding and modifying first note a
 * mode and open the edit panel; btnOKClick then writes the row according to that mode. After a
 * write the query is reopened so that the grid shows what is stored.
 */
#include "masterdata/partner_type_form.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/numbering.h"
#include "common/pinyin.h"
#include "common/text_format.h"
#include "common/ui/data_grid.h"
#include "common/ui/messages.h"
#include "masterdata/partner_edit_form.h"
#include "masterdata/partner_util.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TF_Ghsgl_Type* F_Ghsgl_Type = nullptr;
TF_Zone* F_Zone = nullptr;

namespace {

// A function rather than a stored reference: F_DataModule is read at each call, so the static
// records below can hold the address before any query is touched.
db::Query& typeQuery() {
    return F_DataModule->Q_GhsType;
}
db::Query& zoneQuery() {
    return F_DataModule->Q_Zone;
}

// Built on the first call and kept until the program ends, which the form relies on because it
// stores just a reference. The empty jmField leaves the short code out of the grid as well as out
// of the saved columns.
const PartnerDictionary& supplierTypes() {
    static const PartnerDictionary k{
        .className = QStringLiteral("TF_Ghsgl_Type"),
        .page = QStringLiteral("供货商类型设置"),
        .table = QStringLiteral("jxc_ghstype"),
        .snField = QStringLiteral("gt_sn"),
        .nameField = QStringLiteral("gt_name"),
        .jmField = {},
        .defaultField = QStringLiteral("gt_default"),
        .nameCaption = QStringLiteral("供货商类型："),
        .nameHeader = QStringLiteral("供货商类型"),
        .maxLength = 32,
        .blockChars = true,
        .searchBox = false,
        .msgEmpty = QStringLiteral("供货商类型名称必须填写！"),
        .msgInUse = QStringLiteral("该类型供货商在使用，不能删除！"),
        .msgAskDelete = QStringLiteral("您确定要删除当前类型吗！"),
        .usedBy = {QStringLiteral("jxc_ghsxx where gt_name=%1")},
        .query = &typeQuery,
    };
    return k;
}

// Zones are named by suppliers and by customers, so usedBy lists two tables and a hit in either
// one blocks the deletion. With searchBox set, the constructor also makes key_.
const PartnerDictionary& zoneKind() {
    static const PartnerDictionary k{
        .className = QStringLiteral("TF_Zone"),
        .page = QStringLiteral("所属地区设置"),
        .table = QStringLiteral("jxc_zone"),
        .snField = QStringLiteral("z_sn"),
        .nameField = QStringLiteral("z_name"),
        .jmField = QStringLiteral("z_jm"),
        .defaultField = QStringLiteral("z_default"),
        .nameCaption = QStringLiteral("所属地区："),
        .nameHeader = QStringLiteral("所属地区"),
        .maxLength = 16,
        .blockChars = false,
        .searchBox = true,
        .msgEmpty = QStringLiteral("地区名称必须填写！"),
        .msgInUse = QStringLiteral("该地区供货商在使用，不能删除！"),
        .msgAskDelete = QStringLiteral("您确定要删除当前地区吗！"),
        .usedBy = {QStringLiteral("jxc_ghsxx where z_name=%1"), QStringLiteral("jxc_khxx where z_name=%1")},
        .query = &zoneQuery,
    };
    return k;
}

}  // namespace

// The record must outlive the form, since kind_ is a reference. The constructor already asks for
// the query, so F_DataModule has to be there before a dialog is made.
PartnerDictionaryForm::PartnerDictionaryForm(const PartnerDictionary& kind)
    : FormBase(kind.className, QStringLiteral("基本资料设置")), kind_(kind) {
    auto* main = new QVBoxLayout(this);
    auto* page = new QGroupBox(kind.page, this);
    auto* pl = new QVBoxLayout(page);
    if (kind.searchBox) {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(QStringLiteral("输入地区信息查询："), page));
        key_ = MakeEdit(page, QStringLiteral("tKey"), 16);
        // grid_ is assigned further down; the lambda reads the member when the text changes, so
        // key_ must stay untouched until the grid exists. The typed text is matched against
        // number, name and short code.
        connect(key_, &QLineEdit::textChanged, this, [this] {
            grid_->SetQuickFilter(SafeSqlText(Trimmed(key_)).toUpper(),
                                  {kind_.snField, kind_.nameField, kind_.jmField});
        });
        row->addWidget(key_, 1);
        pl->addLayout(row);
    }
    grid_ = new DataGrid(page);
    grid_->setObjectName(QStringLiteral("cxGrid"));
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->AddColumn(kind.snField, QStringLiteral("编号"), 70);
    grid_->AddColumn(kind.nameField, kind.nameHeader, 120);
    if (!kind.jmField.isEmpty()) grid_->AddColumn(kind.jmField, QStringLiteral("简码"), 70);
    grid_->AddColumn(kind.defaultField, QStringLiteral("默认选择"), 70);
    grid_->SetQuery(&kind.query());
    // Goes straight to the handler and not through the button, so the disabled state of "修改" does
    // not stop a double click.
    connect(grid_, &DataGrid::RowDoubleClicked, this, [this] { btnModiClick(); });
    pl->addWidget(grid_, 1);

    panel_ = new QFrame(page);
    panel_->setObjectName(QStringLiteral("RzPanel_Operate"));
    auto* pr = new QHBoxLayout(panel_);
    pr->addWidget(new QLabel(kind.nameCaption, panel_));
    name_ = MakeEdit(panel_, QStringLiteral("tname"), kind.maxLength);
    if (kind.blockChars) SetNameFieldFilter(name_);
    pr->addWidget(name_, 1);
    default_ = new QCheckBox(QStringLiteral("默认选择"), panel_);
    default_->setObjectName(QStringLiteral("chkDefault"));
    pr->addWidget(default_);
    QAbstractButton* ok = MakeButton(panel_, QStringLiteral("btnOK"), QStringLiteral("确定"));
    QAbstractButton* cancel = MakeButton(panel_, QStringLiteral("btnCancel"), QStringLiteral("退出"));
    connect(ok, &QAbstractButton::clicked, this, [this] { btnOKClick(); });
    connect(cancel, &QAbstractButton::clicked, this, [this] { btnCancelClick(); });
    pr->addWidget(ok);
    pr->addWidget(cancel);
    pl->addWidget(panel_);
    main->addWidget(page, 1);

    auto* buttons = new QHBoxLayout;
    add_ = MakeButton(this, QStringLiteral("btnAdd"), QStringLiteral("添加"));
    modi_ = MakeButton(this, QStringLiteral("btnModi"), QStringLiteral("修改"));
    QAbstractButton* dele = MakeButton(this, QStringLiteral("btnDele"), QStringLiteral("删除"));
    QAbstractButton* exit = MakeButton(this, QStringLiteral("btnExit"), QStringLiteral("退出"));
    connect(add_, &QAbstractButton::clicked, this, [this] { btnAddClick(); });
    connect(modi_, &QAbstractButton::clicked, this, [this] { btnModiClick(); });
    connect(dele, &QAbstractButton::clicked, this, [this] { btnDeleClick(); });
    connect(exit, &QAbstractButton::clicked, this, [this] { btnExitClick(); });
    for (QAbstractButton* b : {add_, modi_, dele, exit}) buttons->addWidget(b);
    main->addLayout(buttons);
    // Starts with the panel hidden and with adding and modifying enabled.
    setBtnStatus(false);
    resize(460, 420);
}

// isVisibleTo answers for the panel relative to this form, so the result is right even while the
// form itself is not on screen, when isVisible would say false.
bool PartnerDictionaryForm::panelShown() const {
    return panel_->isVisibleTo(this);
}

// The panel and the two buttons that open it are always in opposite states. Deleting and leaving
// stay possible while the panel is open.
void PartnerDictionaryForm::setBtnStatus(bool panel) {
    panel_->setVisible(panel);
    add_->setEnabled(!panel);
    modi_->setEnabled(!panel);
}

void PartnerDictionaryForm::FormActivate() {
    // key_ exists just for records with a search box. Clearing it before the load also takes away
    // the filter left from the last visit, through textChanged.
    if (key_) key_->clear();
    OpenQuery(query(), QStringLiteral("select * from ") + kind_.table + QStringLiteral(" order by id"));
    mode_.clear();
    setBtnStatus(false);
}

// The query belongs to the data module and outlives the dialog, so it is closed here and opened
// again by the next FormActivate.
void PartnerDictionaryForm::FormClose() {
    query().Close();
}

void PartnerDictionaryForm::btnAddClick() {
    mode_ = QStringLiteral("Add");
    name_->clear();
    default_->setChecked(false);
    setBtnStatus(true);
    name_->setFocus();
}

// Takes the values from the query's current row; with an empty table there is none, and the panel
// stays as it is.
void PartnerDictionaryForm::btnModiClick() {
    if (query().IsEmpty()) return;
    mode_ = QStringLiteral("Modi");
    name_->setText(query().FieldByName(kind_.nameField).AsString());
    default_->setChecked(query().FieldByName(kind_.defaultField).AsBoolean());
    setBtnStatus(true);
    name_->setFocus();
}

// mode_ keeps its old value, since adding and modifying both set it again before they show the
// panel.
void PartnerDictionaryForm::btnCancelClick() {
    setBtnStatus(false);
}

// Builds one list of columns with a parallel list of values and turns them into an insert or an
// update. Any mode other than "Add" is treated as a change of the current row.
void PartnerDictionaryForm::btnOKClick() {
    const QString typed = Trimmed(name_);
    if (typed.isEmpty()) {
        MsgInfo(kind_.msgEmpty);
        return;
    }
    const QString name = SafeNoteText(typed);
    // The two lists must grow in step, because the placeholders are filled by position.
    QStringList columns{kind_.nameField, kind_.defaultField};
    QVariantList values{name, default_->isChecked() ? 1 : 0};
    if (!kind_.jmField.isEmpty()) {
        columns << kind_.jmField;
        values << GetPyJm(name);
    }
    db::Database& d = Db();
    db::Transaction tx(d);
    // The old default is cleared before the row is written; the other way round, the new flag
    // would be wiped too. Without the tick the other rows keep theirs, so a table may have no
    // default at all.
    if (default_->isChecked())
        ExecSql(QStringLiteral("update %1 set %2=0").arg(kind_.table, kind_.defaultField));
    QString code;
    if (mode_ == QLatin1String("Add")) {
        // The code is kept after the insert because ReopenAt finds the new row by it.
        code = GetNewSn(kind_.table, kind_.snField);
        columns << kind_.snField;
        values << code;
        // One mark for each column: a new supplier type gives "insert into jxc_ghstype
        // (gt_name,gt_default,gt_sn) values (?,?,?)".
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
        d.exec(QStringLiteral("insert into %1 (%2) values (%3)")
                   .arg(kind_.table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
               values);
    } else {
        if (query().IsEmpty()) return;
        code = query().FieldByName(kind_.snField).AsString();
        QStringList sets;
        for (const QString& c : columns) sets << c + QStringLiteral("=?");
        // The id goes in last to meet the final placeholder: a zone gives "update jxc_zone set
        // z_name=?,z_default=?,z_jm=? where id=?".
        values << query().FieldByName(QStringLiteral("id")).AsLargeInt();
        d.exec(QStringLiteral("update %1 set %2 where id=?").arg(kind_.table, sets.join(QLatin1Char(','))),
               values);
    }
    tx.commit();
    // Done after the commit, so the list is read from the stored state and the cursor lands on the
    // row just written.
    ReopenAt(query(), kind_.snField, code);
    setBtnStatus(false);
}

// Partners hold the entry by its name, so the name is searched in their tables before the user is
// asked to confirm.
void PartnerDictionaryForm::btnDeleClick() {
    if (query().IsEmpty()) return;
    const QString name = SqlQuote(query().FieldByName(kind_.nameField).AsString());
    // Each template becomes a query such as "select 1 from jxc_khxx where z_name=... limit 1",
    // where a single hit is enough. The template is copied first because replace changes the
    // string it is called on.
    for (const QString& used : kind_.usedBy)
        if (!GetSqlValue(QStringLiteral("select 1 from ") +
                         QString(used).replace(QStringLiteral("%1"), name) + QStringLiteral(" limit 1"))
                 .isEmpty()) {
            MsgInfo(kind_.msgInUse);
            return;
        }
    if (!MsgAsk(kind_.msgAskDelete)) return;
    const qint64 id = query().FieldByName(QStringLiteral("id")).AsLargeInt();
    db::Transaction tx(Db());
    // Deletes by id, so another entry with the same name would stay.
    Db().exec(QStringLiteral("delete from %1 where id=?").arg(kind_.table), {id});
    tx.commit();
    ReopenAt(query());
}

void PartnerDictionaryForm::btnExitClick() {
    close();
}

TF_Ghsgl_Type::TF_Ghsgl_Type() : PartnerDictionaryForm(supplierTypes()) {}

// Reads the current name while the query is still open, hands it to the supplier dialog named by
// CallerTag, and then closes. An empty table hands back an empty name.
void TF_Ghsgl_Type::btnExitClick() {
    const QString current =
        query().IsEmpty() ? QString() : query().FieldByName(QStringLiteral("gt_name")).AsString();
    PartnerEditForm* caller = nullptr;
    // "ghsgl_add" picks the adding dialog and "ghsgl_modi" the modifying one. With any other tag
    // caller stays null and the window just closes.
    if (CallerTag == QLatin1String("ghsgl_add")) caller = ExistingPartnerForm(SupplierKind(), false);
    if (CallerTag == QLatin1String("ghsgl_modi")) caller = ExistingPartnerForm(SupplierKind(), true);
    if (caller) caller->RefillTypes(current);
    close();
}

// Keeps the base class's btnExitClick, so leaving the zones hands nothing back.
TF_Zone::TF_Zone() : PartnerDictionaryForm(zoneKind()) {}
