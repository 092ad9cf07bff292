/*
 * Runs the supplier and customer lists from one class, taking table, column names and texts from a
 * PartnerKind. Activation opens the kind's shared query, the grid shows it, and the handlers read
 * the partner to work on from the query's current row. Handlers that write to the table do so by
 * row id in a transaction and then reopen the query so that the grid shows the change. Searching
 * narrows the rows in the grid and leaves the statement alone.
 */
#include "masterdata/partner_list_form.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/text_format.h"
#include "common/ui/data_grid.h"
#include "common/ui/messages.h"
#include "common/ui/window_registry.h"
#include "masterdata/partner_edit_form.h"
#include "common/ui/list_report.h"
#include "masterdata/partner_search_form.h"
#include "masterdata/partner_util.h"
#include "masterdata/supplier_copy_form.h"
#include "masterdata/supplier_short_code_form.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QLineEdit>

TF_Ghsgl* F_Ghsgl = nullptr;
TF_Khgl* F_Khgl = nullptr;

// kind_ is kept as a reference, so the PartnerKind passed in must outlive the window. The virtual
// searchKeys and beforePopup are reached from the base class's signals, which fire after
// construction.
PartnerListForm::PartnerListForm(const PartnerKind& kind)
    : MasterListForm(kind.listClass, kind.listCaption, kind.searchNote, kind.forbidNote), kind_(kind) {
    addButton(QStringLiteral("btnAdd"), QStringLiteral("增加"), [this] { btnAddClick(); });
    addButton(QStringLiteral("btnModi"), QStringLiteral("修改"), [this] { btnModiClick(); });
    addButton(QStringLiteral("btnDele"), QStringLiteral("删除"), [this] { btnDeleClick(); });
    addButton(QStringLiteral("btnExit"), QStringLiteral("退出"), [this] { close(); });
    addButton(QStringLiteral("btnPrin"), QStringLiteral("打印"), [this] { btnPrinClick(); });
    import_ = addButton(QStringLiteral("btnImport"), QStringLiteral("导入"), [this] { btnImportClick(); });
    addButton(QStringLiteral("btnFind"), QStringLiteral("查找"), [this] { btnFindClick(); });
    addButton(QStringLiteral("btnExport"), QStringLiteral("导出"), [this] { btnExportClick(); });
    addMenuItem(QStringLiteral("N1"), QStringLiteral("增加(&S)"), [this] { btnAddClick(); });
    addMenuItem(QStringLiteral("N2"), QStringLiteral("修改(&T)"), [this] { btnModiClick(); });
    addMenuItem(QStringLiteral("N3"), QStringLiteral("删除(&U)"), [this] { btnDeleClick(); });
    // Being checkable, the item flips its mark before triggered is emitted, so forbidClick finds
    // the new state in it.
    forbid_ = addMenuItem(
        QStringLiteral("N4"), QStringLiteral("禁用(&V)"), [this] { forbidClick(); }, true);
    addMenuItem(QStringLiteral("N5"), QStringLiteral("查找(&X)"), [this] { btnFindClick(); });
    addMenuItem(QStringLiteral("N6"), QStringLiteral("全部(&Y)"), [this] { btnAllClick(); });
    addMenuItem(QStringLiteral("N7"), QStringLiteral("打印(&Z)"), [this] { btnPrinClick(); });
    addMenuItem(QStringLiteral("N8"), QStringLiteral("修改简码(&W)"), [this] { btnRJmClick(); });

    const QString sn = kind.col(QStringLiteral("sn")), name = kind.col(QStringLiteral("name"));
    grid_->AddColumn(sn, QStringLiteral("编号"), 70);
    // chopped(1) drops the last character of the caption, which the search dialog uses whole as a
    // field label. The type column below does the same.
    grid_->AddColumn(name, kind.nameCaption.chopped(1), 160);
    grid_->AddColumn(kind.col(QStringLiteral("lxr")), QStringLiteral("联系人"), 70);
    grid_->AddColumn(kind.col(QStringLiteral("tele")), QStringLiteral("联系电话"), 100);
    grid_->AddColumn(kind.typeField, kind.typeCaption.chopped(1), 90);
    grid_->AddColumn(QStringLiteral("z_name"), QStringLiteral("所属地区"), 80);
    grid_->AddColumn(kind.col(QStringLiteral("lwje")), kind.amountCaption, 100);
    grid_->SetColumnFormat(kind.col(QStringLiteral("lwje")), QStringLiteral("￥,0.00;￥-,0.00"));
    grid_->AddColumn(kind.col(QStringLiteral("address")), QStringLiteral("联系地址"), 140);
    grid_->AddColumn(kind.col(QStringLiteral("default")), kind.defaultCaption, 70);
    grid_->AddColumn(kind.col(QStringLiteral("forbid")), QStringLiteral("禁用"), 50);
    grid_->AddColumn(kind.col(QStringLiteral("jm")), QStringLiteral("简码"), 70);
    grid_->AddColumn(kind.col(QStringLiteral("note")), QStringLiteral("备注"), 140);
    // Customers alone have this column. It holds a comma-separated list and is registered with the
    // grid as such.
    if (kind.customer) {
        grid_->AddColumn(QStringLiteral("kh_uname"), QStringLiteral("业务员"), 120);
        grid_->SetCommaListColumn(QStringLiteral("kh_uname"));
    }
    grid_->AddColumn(QStringLiteral("ck_name"), QStringLiteral("所属仓库"), 90);
    grid_->SetFooterText(sn, QStringLiteral("记录数"));
    grid_->SetFooterCount(name);
    grid_->SetQuery(&kind.list());
    connect(grid_, &DataGrid::RowDoubleClicked, this, [this] { btnModiClick(); });
}

void PartnerListForm::FormActivate() {
    OpenQuery(kind_.list(), PartnerListSql(kind_));
    // Set at activation rather than in the constructor, so the column follows the parameter's
    // value at the time the window is activated.
    grid_->SetColumnVisible(QStringLiteral("ck_name"), StrIsTrue(ParamShtc));
    // The import window is looked up by name, the list class plus "_Import", and the button stays
    // grey while no such window is registered. btnImportClick builds the same name, so the two
    // must change together.
    import_->setEnabled(IsWindowRegistered(kind_.listClass + QStringLiteral("_Import")));
}

void PartnerListForm::FormClose() {
    kind_.list().Close();
}

// The text is trimmed and passed through SafeSqlText before it becomes a filter over six columns.
// Code and short code are among them, which the search dialog does not offer.
void PartnerListForm::searchKeys() {
    grid_->SetQuickFilter(SafeSqlText(tkey_->text().trimmed()),
                          {kind_.col(QStringLiteral("sn")), kind_.col(QStringLiteral("name")),
                           kind_.col(QStringLiteral("jm")), kind_.col(QStringLiteral("lxr")),
                           kind_.col(QStringLiteral("tele")), kind_.col(QStringLiteral("address"))});
}

void PartnerListForm::btnAllClick() {
    tkey_->clear();
    searchKeys();
}

// Texts and fields are paired by position, so this order must match the list built in the search
// dialog. For example {"", "", "138", "", "", ""} yields one condition: the phone column contains
// 138. A shorter list is accepted and leaves the remaining fields unfiltered.
void PartnerListForm::filterData(const QStringList& texts) {
    const QStringList fields{kind_.col(QStringLiteral("name")),
                             kind_.col(QStringLiteral("lxr")),
                             kind_.col(QStringLiteral("tele")),
                             kind_.col(QStringLiteral("address")),
                             kind_.typeField,
                             QStringLiteral("z_name")};
    std::vector<GridCondition> all;
    for (int i = 0; i < fields.size() && i < texts.size(); ++i)
        if (!texts[i].isEmpty()) all.push_back({fields[i], GridCondition::Contains, texts[i]});
    if (all.empty()) {
        btnAllClick();
        return;
    }
    // The quick filter is emptied first, so that an earlier quick search does not narrow the
    // dialog's result further.
    grid_->SetQuickFilter(QString(), {});
    grid_->SetSearchFilter(all);
}

void PartnerListForm::btnAddClick() {
    // The customer dialogs' type and zone dialogs know their caller by the tag.
    if (kind_.customer) CallerTag = QStringLiteral("khgl_add");
    ShowModalForm(PartnerAddForm(kind_));
    if (kind_.customer) CallerTag.clear();
}

void PartnerListForm::btnModiClick() {
    if (kind_.list().IsEmpty()) return;
    if (kind_.customer) CallerTag = QStringLiteral("khgl_modi");
    ShowModalForm(PartnerModiForm(kind_));
    if (kind_.customer) CallerTag.clear();
}

void PartnerListForm::btnFindClick() {
    ShowModalForm(PartnerSearchFormOf(kind_));
}

// Refusals come before the question, so the operator is asked to confirm only a deletion that can
// go ahead. The first check looks for business rows, the second protects one fixed code.
void PartnerListForm::btnDeleClick() {
    db::Query& q = kind_.list();
    if (q.IsEmpty()) return;
    const QString code = q.FieldByName(kind_.col(QStringLiteral("sn"))).AsString();
    // A partner that any document, ledger row or registration names stays.
    if (PartnerHasBusiness(kind_, code)) {
        MsgInfo(kind_.msgInUse);
        return;
    }
    // This code is refused for both kinds, even when nothing refers to the partner. The comparison
    // is on text, as codes are strings.
    if (code == QLatin1String("100001")) {
        MsgInfo(kind_.msgBuiltIn);
        return;
    }
    if (!MsgAsk(kind_.msgAskDelete)) return;
    db::Transaction tx(Db());
    Db().exec(QStringLiteral("delete from %1 where id=?").arg(kind_.table),
              {q.FieldByName(QStringLiteral("id")).AsLargeInt()});
    tx.commit();
    ReopenAt(q);
}

// On an empty list the mark keeps its earlier state, which does no harm because forbidClick
// returns early there.
void PartnerListForm::beforePopup() {
    if (!kind_.list().IsEmpty())
        forbid_->setChecked(kind_.list().FieldByName(kind_.col(QStringLiteral("forbid"))).AsBoolean());
}

// Writes the state the menu item has after the click. For a row with the flag at 0, beforePopup
// clears the mark, the click sets it, and 1 is stored; a second round stores 0 again. The code is
// read before the query is reopened, so that the same partner can be found afterwards.
void PartnerListForm::forbidClick() {
    db::Query& q = kind_.list();
    if (q.IsEmpty()) return;
    const QString code = q.FieldByName(kind_.col(QStringLiteral("sn"))).AsString();
    db::Transaction tx(Db());
    Db().exec(
        QStringLiteral("update %1 set %2=? where id=?").arg(kind_.table, kind_.col(QStringLiteral("forbid"))),
        {forbid_->isChecked() ? 1 : 0, q.FieldByName(QStringLiteral("id")).AsLargeInt()});
    tx.commit();
    ReopenAt(q, kind_.col(QStringLiteral("sn")), code);
}

void PartnerListForm::btnRJmClick() {
    db::Query& q = kind_.list();
    if (q.IsEmpty()) return;
    // Code and id are taken before the dialog runs, so the update and the repositioning refer to
    // the row chosen at the start.
    const QString code = q.FieldByName(kind_.col(QStringLiteral("sn"))).AsString();
    const qint64 id = q.FieldByName(QStringLiteral("id")).AsLargeInt();
    // SelectedKey is a shared variable that serves here as the dialog's confirmation: a non-empty
    // value means save. Clearing it first keeps a leftover from another window from counting as
    // one, and clearing it at the end leaves nothing behind for the next.
    SelectedKey.clear();
    TF_Ghsgl_Jm* f = Form(F_Ghsgl_Jm);
    f->SetPartner(q.FieldByName(kind_.col(QStringLiteral("name"))).AsString(),
                  q.FieldByName(kind_.col(QStringLiteral("jm"))).AsString());
    ShowModalForm(f);
    if (!SelectedKey.isEmpty()) {
        db::Transaction tx(Db());
        Db().exec(
            QStringLiteral("update %1 set %2=? where id=?").arg(kind_.table, kind_.col(QStringLiteral("jm"))),
            {SafeNoteText(f->ShortCode().trimmed().toUpper()), id});
        tx.commit();
        ReopenAt(q, kind_.col(QStringLiteral("sn")), code);
    }
    SelectedKey.clear();
}

// The widths are millimetres on paper and add up to 45 + 20 + 30 + 50 + 45 = 190. A new column
// needs its room taken from the others if the total is to stay.
void PartnerListForm::btnPrinClick() {
    PreviewGridList(grid_, kind_.listCaption, QStringLiteral("打印日期："),
                    {{kind_.nameCaption.chopped(1), kind_.col(QStringLiteral("name")), 45},
                     {QStringLiteral("联系人"), kind_.col(QStringLiteral("lxr")), 20},
                     {QStringLiteral("联系电话"), kind_.col(QStringLiteral("tele")), 30},
                     {QStringLiteral("联系地址"), kind_.col(QStringLiteral("address")), 50},
                     {QStringLiteral("备注"), kind_.col(QStringLiteral("note")), 45}},
                    this);
}

void PartnerListForm::btnExportClick() {
    if (kind_.list().IsEmpty()) return;
    grid_->ExportToExcel();
}

void PartnerListForm::btnImportClick() {
    FormBase* importer = WindowInstance(kind_.listClass + QStringLiteral("_Import"));
    if (!importer) return;
    ShowModalForm(importer);
    // The list is read again however the import dialog ended, as the result of ShowModalForm is
    // not looked at.
    ReopenAt(kind_.list());
}

TF_Ghsgl::TF_Ghsgl() : PartnerListForm(SupplierKind()) {
    // The base constructor has already added its buttons, so this one lands to the right of "导出".
    addButton(QStringLiteral("btnCopy"), QStringLiteral("复制"), [this] { btnCopyClick(); });
}

void TF_Ghsgl::btnCopyClick() {
    ShowModalForm(Form(F_Ghsgl_Copy));
}
