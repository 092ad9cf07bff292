/*
 * Lets the user list, enter, view and delete the contracts in jxc_htgl, and edit the FTP settings
 * for their attachments. The list opens the other windows modally and hands them their task
 * through the globals DialogMode, RunMode and FormParam6, which must be set before the window is
 * shown because its FormActivate reads them. RunMode has two meanings: for the contract dialog it
 * is the type ("1" for customers), for the viewer the contract code. Saving copies the attachment
 * into a local folder, writes the row and then uploads the file if a server is set. The viewer
 * opens that local copy or, with a server, downloads the file first.
 */
#include "customer/contract_forms.h"

#include "common/clock.h"
#include "common/contracts.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/numbering.h"
#include "common/pinyin.h"
#include "common/text_format.h"
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/dialog_buttons.h"
#include "common/ui/form_fields.h"
#include "common/ui/messages.h"
#include "common/ui/period_menu.h"
#include "common/ui/window_registry.h"
#include "customer/contract_files.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <tuple>

TF_Htgl* F_Htgl = nullptr;
TF_Htgl_Sele* F_Htgl_Sele = nullptr;
TF_Htgl_Chakan* F_Htgl_Chakan = nullptr;
TF_Htgl_Ftp* F_Htgl_Ftp = nullptr;

namespace {

// The contract with its handler and party names; type "kh" joins the customers.
QString contractSql(const QString& type) {
    // The customer's name is returned as ghs_name, and a.ghs_sn holds the party code for both
    // types, so the grid and the windows read the same fields either way. The joins are inner: a
    // contract whose handler or party row is gone does not appear. Callers append further " and
    // ..." conditions, so the text has to end inside the where clause.
    if (type == QLatin1String("kh"))
        return QStringLiteral(
            "select a.*,b.u_name,c.kh_name as ghs_name from jxc_htgl a,jxc_user b,jxc_khxx c where "
            "a.u_sn=b.u_sn and "
            "a.ghs_sn=c.kh_sn and a.ht_type='kh'");
    return QStringLiteral(
        "select a.*,b.u_name,c.ghs_name from jxc_htgl a,jxc_user b,jxc_ghsxx c where a.u_sn=b.u_sn and "
        "a.ghs_sn=c.ghs_sn and a.ht_type='ghs'");
}

// Year first with padded month and day, so comparing these texts gives the same order as comparing
// the dates.
QString htDateText(const QDate& d) {
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

}  // namespace

// ---- the list

TF_Htgl::TF_Htgl() : FormBase(QStringLiteral("TF_Htgl"), QStringLiteral("合同管理")), Q_GCXshh(&Db()) {
    resize(1000, 600);
    auto* lay = new QVBoxLayout(this);
    auto* filters = new QHBoxLayout;
    tdate1 = NewDateEdit(this, QStringLiteral("tdate1"));
    tdate2 = NewDateEdit(this, QStringLiteral("tdate2"));
    btnPeriod =
        NewPeriodButton(this, QStringLiteral("btnPeriod"), tdate1, tdate2, [this] { btnSearch1Click(); });
    comType = new QComboBox(this);
    comType->setObjectName(QStringLiteral("comType"));
    // The order matters: index 0 means suppliers and 1 customers, both in the search and in the
    // RunMode given to the contract dialog.
    comType->addItems({QStringLiteral("供货商合同"), QStringLiteral("客户合同")});
    tKey = new QLineEdit(this);
    tKey->setObjectName(QStringLiteral("tKey"));
    SetNameFieldFilter(tKey);
    btnSearch1 = NewButton(this, QStringLiteral("btnSearch1"), QStringLiteral("查询(F2)"));
    filters->addWidget(new QLabel(QStringLiteral("签订日期："), this));
    filters->addWidget(tdate1);
    filters->addWidget(new QLabel(QStringLiteral("至"), this));
    filters->addWidget(tdate2);
    filters->addWidget(btnPeriod);
    filters->addWidget(new QLabel(QStringLiteral("合同类型："), this));
    filters->addWidget(comType);
    filters->addWidget(new QLabel(QStringLiteral("合同名称或单位："), this));
    filters->addWidget(tKey, 1);
    filters->addWidget(btnSearch1);
    lay->addLayout(filters);

    cxGrid = new DataGrid(this);
    cxGrid->setObjectName(QStringLiteral("cxGrid"));
    cxGrid->SetQuery(&Q_GCXshh);
    const std::pair<const char*, const char*> cols[] = {
        {"ht_sn", "合同编号"}, {"ht_name", "合同名称"},   {"ghs_name", "合同单位"}, {"ht_rq", "签订日期"},
        {"u_name", "经办人"},  {"ht_fjname", "附件名称"}, {"ht_path", "文档路径"},  {"gl_djh", "单据号"}};
    for (const auto& [f, c] : cols) cxGrid->AddColumn(QString::fromLatin1(f), QString::fromUtf8(c), 110);
    cxGrid->SetFooterCount(QStringLiteral("ht_sn"), QStringLiteral("记录数："));
    connect(cxGrid, &DataGrid::doubleClicked, this, [this] { btnChakanClick(); });
    lay->addWidget(cxGrid, 1);

    auto* buttons = new QHBoxLayout;
    btnAdd = NewButton(this, QStringLiteral("btnAdd"), QStringLiteral("增加"));
    btnModi = NewButton(this, QStringLiteral("btnModi"), QStringLiteral("修改"));
    btnDel = NewButton(this, QStringLiteral("btnDel"), QStringLiteral("删除"));
    btnChakan = NewButton(this, QStringLiteral("btnChakan"), QStringLiteral("查看"));
    btnFtp = NewButton(this, QStringLiteral("btnFtp"), QStringLiteral("FTP参数"));
    btnExport = NewButton(this, QStringLiteral("btnExport"), QStringLiteral("导出"));
    btnExit = NewButton(this, QStringLiteral("btnExit"), QStringLiteral("退出"));
    for (QPushButton* b : {btnAdd, btnModi, btnDel, btnChakan, btnFtp, btnExport}) buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(btnExit);
    lay->addLayout(buttons);
    connect(btnSearch1, &QPushButton::clicked, this, [this] { btnSearch1Click(); });
    connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
    connect(btnModi, &QPushButton::clicked, this, [this] { btnModiClick(); });
    connect(btnDel, &QPushButton::clicked, this, [this] { btnDelClick(); });
    connect(btnChakan, &QPushButton::clicked, this, [this] { btnChakanClick(); });
    connect(btnFtp, &QPushButton::clicked, this, [this] { btnFtpClick(); });
    connect(btnExport, &QPushButton::clicked, this, [this] { btnExportClick(); });
    connect(btnExit, &QPushButton::clicked, this, [this] { close(); });
    // Fires on changes made by code as well, which is why FormActivate blocks the signals while it
    // resets the type.
    connect(comType, &QComboBox::currentIndexChanged, this, [this] { btnSearch1Click(); });
    connect(tKey, &QLineEdit::returnPressed, this, [this] { btnSearch1Click(); });
}

// Each opening starts from the same filters: this month up to today, supplier contracts, no key.
void TF_Htgl::FormActivate() {
    const DatePeriod p = PresetPeriod(PeriodPreset::ThisMonth, Today());
    tdate1->setDate(p.from);
    tdate2->setDate(Today());
    // Unblocked, the reset from customers to suppliers would run a search with the old key still
    // in place, before the one below.
    comType->blockSignals(true);
    comType->setCurrentIndex(0);
    comType->blockSignals(false);
    tKey->clear();
    btnSearch1Click();
    // The linked document number is of use only where ParamHt is switched on, so its column
    // follows that setting.
    cxGrid->SetColumnVisible(QStringLiteral("gl_djh"), StrIsTrue(ParamHt));
}

void TF_Htgl::FormClose() {
    Q_GCXshh.Close();
}

// Builds the statement from the filters and reopens the list's query. It also serves as the
// refresh after each dialog and after a deletion.
void TF_Htgl::btnSearch1Click() {
    const bool customers = comType->currentIndex() == 1;
    const QString key = SafeSqlText(tKey->text().trimmed());
    // The end date gets " 23:59:59" so that a value with a time on the last day still counts:
    // "2024-03-31 10:00:00" is greater than "2024-03-31" but not than "2024-03-31 23:59:59".
    QString sql =
        contractSql(customers ? QStringLiteral("kh") : QStringLiteral("ghs")) +
        QStringLiteral(" and a.ht_rq>=%1 and a.ht_rq<=%2")
            .arg(SqlQuote(htDateText(tdate1->date())), SqlQuote(htDateText(tdate2->date()) + " 23:59:59"));
    if (!key.isEmpty()) {
        const QString p = customers ? QStringLiteral("kh") : QStringLiteral("ghs");
        // %2 becomes the column prefix of the joined party table: c.kh_name, c.kh_jm and c.kh_sn
        // for customers, c.ghs_name and so on for suppliers. Both arguments go in with one arg
        // call, so a "%2" typed into the key is not replaced in turn.
        sql += QStringLiteral(
                   " and (a.ht_name like %1 or a.ht_jm like %1 or c.%2_name like %1 or c.%2_jm like %1 or "
                   "c.%2_sn like %1)")
                   .arg(SqlQuoteContains(key), p);
    }
    OpenQuery(Q_GCXshh, sql + QStringLiteral(" order by a.id desc"));
    cxGrid->SetQuery(&Q_GCXshh);
}

// The code of the selected contract, or an empty text when the list is empty or no row is
// selected; the button handlers take that as nothing to do.
QString TF_Htgl::currentCode() const {
    if (Q_GCXshh.IsEmpty() || cxGrid->CurrentRow() < 0) return {};
    return cxGrid->CurrentText(QStringLiteral("ht_sn"));
}

void TF_Htgl::btnAddClick() {
    DialogMode = QStringLiteral("add");
    // Tells the dialog which party table to offer and which ht_type to store.
    RunMode = QString::number(comType->currentIndex());
    ShowModalForm(Form(F_Htgl_Sele));
    DialogMode.clear();
    RunMode.clear();
    btnSearch1Click();
}

void TF_Htgl::btnModiClick() {
    const QString code = currentCode();
    if (code.isEmpty()) return;
    DialogMode = QStringLiteral("modi");
    RunMode = QString::number(comType->currentIndex());
    // The dialog finds the contract to load by this code and uses it again in the where clause of
    // its update, so it must stay unchanged until the dialog closes.
    FormParam6 = code;
    ShowModalForm(Form(F_Htgl_Sele));
    DialogMode.clear();
    RunMode.clear();
    FormParam6.clear();
    btnSearch1Click();
}

// Removes the contract and the reference to it in its purchase or sale document, then refreshes
// the list.
void TF_Htgl::btnDelClick() {
    const QString code = currentCode();
    if (code.isEmpty()) return;
    if (!MsgAsk(QStringLiteral("您确定要删除该合同信息吗！"))) return;
    // Taken from the selected row now, since the refresh at the end replaces the rows.
    const QString number = cxGrid->CurrentText(QStringLiteral("gl_djh"));
    {
        // One transaction, so that no document is left naming a deleted contract and no contract
        // loses its link without being deleted. The prefix selects the table: a number starting
        // with "CJ" clears ht_sn in jxc_jhd, one starting with "XS" in jxc_lsxsd. An empty number
        // or another prefix touches neither.
        db::Transaction tx(Db());
        if (number.left(2) == QLatin1String("CJ"))
            Db().exec(QStringLiteral("update jxc_jhd set ht_sn='' where j_sn=?1"), {number});
        else if (number.left(2) == QLatin1String("XS"))
            Db().exec(QStringLiteral("update jxc_lsxsd set ht_sn='' where gl_djh=?1"), {number});
        DeleteContract(code);
        tx.commit();
    }
    btnSearch1Click();
}

void TF_Htgl::btnChakanClick() {
    const QString code = currentCode();
    if (code.isEmpty()) return;
    // Here RunMode carries the contract code, not the type index; the viewer looks the type up
    // itself.
    RunMode = code;
    ShowModalForm(Form(F_Htgl_Chakan));
    RunMode.clear();
}

void TF_Htgl::btnFtpClick() {
    ShowModalForm(Form(F_Htgl_Ftp));
}

void TF_Htgl::btnExportClick() {
    if (Q_GCXshh.IsEmpty()) return;
    cxGrid->ExportToExcel();
}

// ---- the contract dialog

TF_Htgl_Sele::TF_Htgl_Sele()
    : FormBase(QStringLiteral("TF_Htgl_Sele"), QStringLiteral("合同设置")), Q_ThxsAdd(&Db()) {
    resize(640, 480);
    auto* lay = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    tParty = new QLineEdit(this);
    tParty->setObjectName(QStringLiteral("tParty"));
    // Read-only because the name is for display; what gets saved is ContractPartySn, which is set
    // along with it when a party is picked.
    tParty->setReadOnly(true);
    btnParty = new QToolButton(this);
    btnParty->setObjectName(QStringLiteral("btnParty"));
    btnParty->setText(QStringLiteral("…"));
    dateHt = NewDateEdit(this, QStringLiteral("dateHt"));
    tName = new QLineEdit(this);
    tName->setObjectName(QStringLiteral("tName"));
    tName->setMaxLength(50);
    comUser = new QComboBox(this);
    comUser->setObjectName(QStringLiteral("comUser"));
    tPath = new QLineEdit(this);
    tPath->setObjectName(QStringLiteral("tPath"));
    tPath->setReadOnly(true);
    btnFile = new QToolButton(this);
    btnFile->setObjectName(QStringLiteral("btnFile"));
    btnFile->setText(QStringLiteral("…"));
    lFujian = new QLabel(this);
    lFujian->setObjectName(QStringLiteral("lFujian"));
    tNote = new QPlainTextEdit(this);
    tNote->setObjectName(QStringLiteral("tNote"));
    auto* party = new QHBoxLayout;
    party->addWidget(tParty, 1);
    party->addWidget(btnParty);
    auto* file = new QHBoxLayout;
    file->addWidget(tPath, 1);
    file->addWidget(btnFile);
    g->addWidget(RightCaption(this, QStringLiteral("合同单位：")), 0, 0);
    g->addLayout(party, 0, 1, 1, 3);
    g->addWidget(RightCaption(this, QStringLiteral("合同名称：")), 1, 0);
    g->addWidget(tName, 1, 1, 1, 3);
    g->addWidget(RightCaption(this, QStringLiteral("签订日期：")), 2, 0);
    g->addWidget(dateHt, 2, 1);
    g->addWidget(RightCaption(this, QStringLiteral("经办人：")), 2, 2);
    g->addWidget(comUser, 2, 3);
    g->addWidget(RightCaption(this, QStringLiteral("合同附件：")), 3, 0);
    g->addLayout(file, 3, 1, 1, 3);
    g->addWidget(lFujian, 4, 1, 1, 3);
    g->addWidget(RightCaption(this, QStringLiteral("合同内容：")), 5, 0, Qt::AlignTop);
    g->addWidget(tNote, 5, 1, 1, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    lay->addLayout(g, 1);

    // The party picker is a panel inside this dialog, not a window of its own. Whether it is
    // visible decides what F5, Esc and F2 do.
    pnlParty = new QWidget(this);
    pnlParty->setObjectName(QStringLiteral("pnlParty"));
    auto* pl = new QVBoxLayout(pnlParty);
    tSearch = new QLineEdit(pnlParty);
    tSearch->setObjectName(QStringLiteral("tSearch"));
    tSearch->setPlaceholderText(QStringLiteral("输入编号,名称,拼音简码,联系电话,联系地址进行查询"));
    SetNameFieldFilter(tSearch);
    partyGrid = new DataGrid(pnlParty);
    partyGrid->setObjectName(QStringLiteral("partyGrid"));
    partyGrid->SetQuery(&Q_ThxsAdd);
    // The ghs_ names serve customers too, because FormActivate renames the customer columns in its
    // select.
    const std::pair<const char*, const char*> cols[] = {{"ghs_sn", "编号"},
                                                        {"ghs_name", "名称"},
                                                        {"ghs_lxr", "联系人"},
                                                        {"ghs_tele", "联系电话"},
                                                        {"ghs_address", "联系地址"}};
    for (const auto& [f, c] : cols) partyGrid->AddColumn(QString::fromLatin1(f), QString::fromUtf8(c), 100);
    auto* pb = new QHBoxLayout;
    btnPartyOK = NewButton(pnlParty, QStringLiteral("btnPartyOK"), QStringLiteral("确定(F5)"));
    btnPartyExit = NewButton(pnlParty, QStringLiteral("btnPartyExit"), QStringLiteral("退出(Esc)"));
    pb->addStretch(1);
    pb->addWidget(btnPartyOK);
    pb->addWidget(btnPartyExit);
    pl->addWidget(tSearch);
    pl->addWidget(partyGrid, 1);
    pl->addLayout(pb);
    lay->addWidget(pnlParty, 1);

    btnOk = NewButton(this, QStringLiteral("btnOk"), QStringLiteral("保存(F5)"));
    btnCancel = NewButton(this, QStringLiteral("btnCancel"), QStringLiteral("退出(Esc)"));
    AddButtonRow(lay, {btnOk, btnCancel});
    connect(btnParty, &QToolButton::clicked, this, [this] { btnPartyClick(); });
    connect(tSearch, &QLineEdit::textChanged, this, [this] { tSearchChange(); });
    connect(partyGrid, &DataGrid::doubleClicked, this, [this] { btnPartyOKClick(); });
    connect(btnPartyOK, &QPushButton::clicked, this, [this] { btnPartyOKClick(); });
    connect(btnPartyExit, &QPushButton::clicked, this, [this] { pnlParty->hide(); });
    connect(btnFile, &QToolButton::clicked, this, [this] { btnFileClick(); });
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { close(); });
}

// With the picker open F5 takes the selected party; otherwise it saves the contract. Checking the
// picker first keeps F5 from saving while a party is still being chosen.
void TF_Htgl_Sele::KeyF5() {
    if (pnlParty->isVisible())
        btnPartyOKClick();
    else
        btnOkClick();
}

// The first Esc closes just the picker, so the entries in the dialog are not lost; the next one
// gets the form's usual handling.
void TF_Htgl_Sele::KeyEsc() {
    if (pnlParty->isVisible())
        pnlParty->hide();
    else
        FormBase::KeyEsc();
}

void TF_Htgl_Sele::KeyF2() {
    if (pnlParty->isVisible()) tSearch->setFocus();
}

// Prepares the dialog for one of three uses given by DialogMode: "modi" loads the contract named
// by FormParam6, "cgddadd" and "spddadd" start from an open purchase or sale document, and
// anything else starts empty. The lists are filled first, since the handler is chosen by searching
// the filled combo box.
void TF_Htgl_Sele::FormActivate() {
    // The party code outlives the dialog in a global; left over, it would pass the check for a
    // chosen party and be saved with the next contract.
    ContractPartySn.clear();
    tSearch->clear();
    pnlParty->hide();
    // Undoes the locking of the party fields done below when the contract comes from a document.
    for (QWidget* w : std::initializer_list<QWidget*>{tParty, btnParty, btnOk}) w->setEnabled(true);
    // Offers just the users with u_jy=0. A handler who is not among them gives index -1 on
    // loading, and the save then asks for a new choice.
    FillCodedComboWhere(comUser, QStringLiteral("jxc_user"), QStringLiteral("u_name"), QString(),
                        QStringLiteral("where u_jy=0"), QStringLiteral("id"), QStringLiteral("u_sn"));
    const bool customers = RunMode == QLatin1String("1");
    // Parties marked as forbidden are left out. The customer columns are renamed to their ghs_
    // counterparts so that one grid, one filter and one pick handler work for both types.
    OpenQuery(Q_ThxsAdd,
              customers
                  ? QStringLiteral("select id,kh_sn as ghs_sn,kh_jm as ghs_jm,kh_name as ghs_name,kh_lxr as "
                                   "ghs_lxr,kh_address as ghs_address,kh_tele as ghs_tele from jxc_khxx "
                                   "where kh_forbid=0 order by id")
                  : QStringLiteral("select * from jxc_ghsxx where ghs_forbid=0 order by id"));
    partyGrid->SetQuery(&Q_ThxsAdd);
    tPath->clear();
    lFujian->clear();
    if (DialogMode == QLatin1String("modi")) {
        db::Query q(&Db());
        q.Open(contractSql(customers ? QStringLiteral("kh") : QStringLiteral("ghs")) +
               QStringLiteral(" and ht_sn=%1").arg(SqlQuote(FormParam6)));
        if (q.IsEmpty()) return;
        ContractPartySn = q.FieldByName(QStringLiteral("ghs_sn")).AsString();
        comUser->setCurrentIndex(comUser->findText(q.FieldByName(QStringLiteral("u_name")).AsString()));
        // The first ten characters drop a time part: "2024-03-05 10:20:00" becomes "2024-03-05",
        // which the format can parse.
        dateHt->setDate(QDate::fromString(q.FieldByName(QStringLiteral("ht_rq")).AsString().left(10),
                                          QStringLiteral("yyyy-MM-dd")));
        tName->setText(q.FieldByName(QStringLiteral("ht_name")).AsString());
        // The stored attachment is shown in the label while tPath stays empty. An empty tPath at
        // saving means that the attachment is kept.
        lFujian->setText(q.FieldByName(QStringLiteral("ht_path")).AsString() +
                         q.FieldByName(QStringLiteral("ht_fjname")).AsString());
        tNote->setPlainText(q.FieldByName(QStringLiteral("ht_note")).AsString());
        tParty->setText(q.FieldByName(QStringLiteral("ghs_name")).AsString());
        return;
    }
    comUser->setCurrentIndex(-1);
    dateHt->setDate(Today());
    tParty->clear();
    tName->clear();
    tNote->clear();
    // Made from a purchase receipt or a sale being entered: its party and handler.
    const bool fromReceipt = DialogMode == QLatin1String("cgddadd");
    // The party is locked because it has to be that of the document. RunMode still decides the
    // contract type, so whoever opens the dialog from a sale must set it to "1".
    if (fromReceipt || DialogMode == QLatin1String("spddadd")) {
        tParty->setEnabled(false);
        btnParty->setEnabled(false);
        // The document window is found by its class name and its fields by the object names "tghs"
        // and "comUser"; renaming any of them leaves the party name or handler blank here. The
        // party code does not depend on the window and comes from the globals below.
        FormBase* doc = WindowInstance(fromReceipt ? QStringLiteral("TF_Cgjh") : QStringLiteral("TF_Spxs"));
        if (doc) {
            if (auto* name = doc->findChild<QLineEdit*>(QStringLiteral("tghs")))
                tParty->setText(name->text());
            if (auto* user = doc->findChild<QComboBox*>(QStringLiteral("comUser")))
                comUser->setCurrentIndex(comUser->findText(user->currentText()));
        }
        ContractPartySn = fromReceipt ? CurGhsSn : CurKhSn;
        // The document modes matter only for this prefill; from here on the dialog is an ordinary
        // new contract.
        DialogMode = QStringLiteral("add");
    }
}

void TF_Htgl_Sele::btnPartyClick() {
    pnlParty->show();
    tSearch->setFocus();
}

// Matches the text against name, short code, number, telephone and address. Blank input removes
// the filter, so the full list returns.
void TF_Htgl_Sele::tSearchChange() {
    const QString t = tSearch->text().trimmed();
    if (t.isEmpty())
        partyGrid->ClearFilter();
    else
        partyGrid->SetQuickFilter(
            t, {QStringLiteral("ghs_name"), QStringLiteral("ghs_jm"), QStringLiteral("ghs_sn"),
                QStringLiteral("ghs_tele"), QStringLiteral("ghs_address")});
}

// Sets the shown name and the code to be saved together, so the two cannot differ. With no row
// selected the picker stays open.
void TF_Htgl_Sele::btnPartyOKClick() {
    if (partyGrid->RowCount() == 0 || partyGrid->CurrentRow() < 0) return;
    tParty->setText(partyGrid->CurrentText(QStringLiteral("ghs_name")));
    ContractPartySn = partyGrid->CurrentText(QStringLiteral("ghs_sn"));
    pnlParty->hide();
}

void TF_Htgl_Sele::btnFileClick() {
    const QString path = AskOpenFileName(QStringLiteral("选择合同附件"), QString());
    // An empty answer keeps the file chosen before.
    if (!path.isEmpty()) tPath->setText(path);
}

// Checks the entries, copies the attachment, writes the row and uploads, in that order. A failed
// check or copy returns before the database is touched and leaves the dialog open with its
// entries.
void TF_Htgl_Sele::btnOkClick() {
    if (ContractPartySn.isEmpty()) {
        MsgInfo(QStringLiteral("必须选择合同单位！"));
        return;
    }
    if (tName->text().trimmed().isEmpty()) {
        MsgInfo(QStringLiteral("合同名称必须填写！"));
        return;
    }
    if (comUser->currentText().isEmpty() || comUser->currentIndex() < 0) {
        MsgInfo(QStringLiteral("请选择经办人！"));
        return;
    }
    btnOk->setEnabled(false);
    // The button is disabled against a second click during the copy and upload. The destructor
    // enables it again on every way out, including the early return after a failed copy and an
    // exception.
    struct EnableAgain {
        QPushButton* b;
        ~EnableAgain() { b->setEnabled(true); }
    } again{btnOk};
    const ContractFtp ftp = ReadContractFtp();
    const QString handler = GetComboCode(comUser, comUser->currentIndex());
    const QString name = tName->text().trimmed();
    // Stored as ht_jm, which the list's search also matches, and limited to 32 characters.
    const QString shortCode = GetPyJm(name).left(32);
    const bool customers = RunMode == QLatin1String("1");
    const QString source = tPath->text().trimmed();
    QString sourceName, stored, path;
    if (!source.isEmpty()) {
        const QFileInfo info(source);
        sourceName = info.fileName();
        path = ContractFolder(customers ? QStringLiteral("kh") : QStringLiteral("ghs"));
        // The stored name is the time down to the millisecond plus the last suffix, so two files
        // with the same original name do not collide: "a.pdf" saved on 2024-03-05 at 14:07:09.123
        // becomes "20240305140709123.pdf". A file without a suffix gets no dot. The original name
        // is kept separately for display.
        stored = Now().toString(QStringLiteral("yyyyMMddhhmmsszzz")) +
                 (info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix());
        // QFile::copy does not overwrite: it fails if the target exists.
        QFile::remove(path + stored);
        // Without its copy the contract would name a file nobody can open.
        if (!QFile::copy(source, path + stored)) {
            MsgInfo(QStringLiteral("附件复制失败！"));
            return;
        }
    }
    // With a server in use, ht_path holds this marker text instead of the local folder. The local
    // copy has already been made by now.
    if (ftp.used()) path = kRemoteContractPath;
    const QString note = SafeNoteText(tNote->toPlainText());
    {
        db::Transaction tx(Db());
        if (DialogMode == QLatin1String("modi")) {
            QString set = QStringLiteral("ht_rq=?1,ht_name=?2,u_sn=?3,ht_jm=?4,ghs_sn=?5,ht_note=?6");
            QVariantList values{
                htDateText(dateHt->date()), SafeNoteText(name), handler, shortCode, ContractPartySn, note};
            // Without a newly chosen file the three attachment columns stay out of the update and
            // keep their values.
            if (!source.isEmpty()) {
                set += QStringLiteral(",ht_fjname=?7,ht_path=?8,ht_fujian=?9");
                values << sourceName << path << stored;
            }
            // The code goes last, so its placeholder number equals the size of the list: six
            // fields plus the code give ?7, and with the three attachment columns ?10. A column
            // added to the set must be given its value before this line.
            values << FormParam6;
            Db().exec(QStringLiteral("update jxc_htgl set %1 where ht_sn=?%2").arg(set).arg(values.size()),
                      values);
        } else {
            const QString code = GetNewSn(QStringLiteral("jxc_htgl"), QStringLiteral("ht_sn"));
            // The type is written only here; an update leaves it as it was. The document number
            // starts empty, as this dialog does not make the link itself.
            Db().exec(
                QStringLiteral(
                    "insert into jxc_htgl (ht_sn,ht_rq,ht_name,ht_fjname,ht_fujian,ht_path,u_sn,ht_jm,"
                    "ghs_sn,ht_note,ht_type,gl_djh) values (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,'')"),
                {code, htDateText(dateHt->date()), SafeNoteText(name), sourceName, stored, path, handler,
                 shortCode, ContractPartySn, note, customers ? QStringLiteral("kh") : QStringLiteral("ghs")});
            // Leaves the new code where the caller can read it once the dialog has closed.
            FormParam6 = code;
        }
        // Committed before the upload, so a slow server, which may take up to five minutes by
        // default, does not hold the transaction open.
        tx.commit();
    }
    // The contract and its local copy stay whatever the server says.
    if (!source.isEmpty() && ftp.used()) UploadContractFile(ftp, source, stored);
    accept();
}

// ---- the viewer

TF_Htgl_Chakan::TF_Htgl_Chakan() : FormBase(QStringLiteral("TF_Htgl_Chakan"), QStringLiteral("合同查看")) {
    resize(560, 420);
    auto* lay = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    auto value = [this](const char* name) { return NewValueLabel(this, QString::fromLatin1(name)); };
    lParty = value("lParty");
    lUser = value("lUser");
    lDate = value("lDate");
    lName = value("lName");
    // A flat button styled as a link, which gives the attachment name a click signal.
    lFjname = new QPushButton(this);
    lFjname->setObjectName(QStringLiteral("lFjname"));
    lFjname->setFlat(true);
    lFjname->setStyleSheet(QStringLiteral("color:#0645ad;text-decoration:underline;text-align:left"));
    lFjname->setCursor(Qt::PointingHandCursor);
    tNote = new QPlainTextEdit(this);
    tNote->setObjectName(QStringLiteral("tNote"));
    tNote->setReadOnly(true);
    const std::pair<const char*, QWidget*> rows[] = {{"合同单位：", lParty},
                                                     {"经办人：", lUser},
                                                     {"签订日期：", lDate},
                                                     {"合同名称：", lName},
                                                     {"合同附件：", lFjname}};
    // The note goes into the returned row, so a caption added to the list above moves it down by
    // itself.
    const int r = AddCaptionRows(g, this, rows);
    g->addWidget(RightCaption(this, QStringLiteral("合同内容：")), r, 0, Qt::AlignTop);
    g->addWidget(tNote, r, 1);
    g->setColumnStretch(1, 1);
    lay->addLayout(g, 1);
    btnExit = NewButton(this, QStringLiteral("btnExit"), QStringLiteral("退出(Esc)"));
    AddButtonRow(lay, {btnExit});
    connect(btnExit, &QPushButton::clicked, this, [this] { close(); });
    connect(lFjname, &QPushButton::clicked, this, [this] { lFjnameClick(); });
}

void TF_Htgl_Chakan::FormActivate() {
    // The type has to be known first, because it decides which party table the contract is joined
    // to.
    type_ = GetSqlValue(QStringLiteral("select ht_type from jxc_htgl where ht_sn=%1").arg(SqlQuote(RunMode)));
    db::Query q(&Db());
    q.Open(contractSql(type_ == QLatin1String("kh") ? QStringLiteral("kh") : QStringLiteral("ghs")) +
           QStringLiteral(" and ht_sn=%1").arg(SqlQuote(RunMode)));
    const bool found = !q.IsEmpty();
    // Gives empty texts when the contract is not found, so the window opens blank instead of
    // showing the previous contract.
    auto field = [&](const char* f) {
        return found ? q.FieldByName(QString::fromLatin1(f)).AsString() : QString();
    };
    lParty->setText(field("ghs_name"));
    lUser->setText(field("u_name"));
    lDate->setText(field("ht_rq"));
    lName->setText(field("ht_name"));
    lFjname->setText(field("ht_fjname"));
    // Without an attachment there is nothing to click.
    lFjname->setVisible(!lFjname->text().isEmpty());
    tNote->setPlainText(field("ht_note"));
    // Kept for the click on the attachment: the folder or marker text, and the name under which
    // the file is stored.
    path_ = field("ht_path");
    stored_ = field("ht_fujian");
}

// The FTP settings at the time of the click decide where the file comes from. Without a server the
// local copy is opened straight from path_ and stored_. With one, path_ is not used: the file is
// fetched by its stored name and saved in the type's folder under its original name, so
// "20240305140709123.pdf" arrives as "a.pdf".
void TF_Htgl_Chakan::lFjnameClick() {
    if (stored_.isEmpty()) return;
    const ContractFtp ftp = ReadContractFtp();
    if (!ftp.used()) {
        OpenContractFile(path_ + stored_);
        return;
    }
    const QString local = ContractFolder(type_) + lFjname->text();
    // A failed download opens nothing: an old file of that name is not this contract.
    if (DownloadContractFile(ftp, stored_, local)) OpenContractFile(local);
}

// ---- FTP settings

TF_Htgl_Ftp::TF_Htgl_Ftp() : FormBase(QStringLiteral("TF_Htgl_Ftp"), QStringLiteral("FTP参数")) {
    auto* lay = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    auto edit = [this](const char* name, int max) { return NewLineEdit(this, QString::fromLatin1(name), max); };
    tIp = edit("tIp", 16);
    tUser = edit("tUser", 32);
    tPwd = edit("tPwd", 16);
    tPwd->setEchoMode(QLineEdit::Password);
    tPort = edit("tPort", 4);
    tFolder = edit("tFolder", 32);
    const std::pair<const char*, QWidget*> rows[] = {
        {"IP地址：", tIp}, {"用户名：", tUser}, {"密码：", tPwd}, {"端口号：", tPort}, {"文件夹：", tFolder}};
    AddCaptionRows(g, this, rows);
    lay->addLayout(g);
    std::tie(btnOK, btnCancel) = AddOkCancelButtons(this, lay, [this] { btnOKClick(); });
    SetEnterMovesFocus(true);
}

void TF_Htgl_Ftp::FormActivate() {
    const ContractFtp f = ReadContractFtp();
    tIp->setText(f.ip);
    tUser->setText(f.user);
    tPwd->setText(f.password);
    // 21 is the standard FTP control port, offered when none has been stored.
    tPort->setText(f.port.isEmpty() ? QStringLiteral("21") : f.port);
    tFolder->setText(f.folder);
    tIp->setFocus();
}

// Address, user, password and port are required, while the folder may stay blank. The port is only
// checked for being filled in; whether it is a usable number is decided when a transfer starts.
void TF_Htgl_Ftp::btnOKClick() {
    if (tIp->text().trimmed().isEmpty()) {
        MsgInfo(QStringLiteral("IP地址必须填写！"));
        return;
    }
    if (tUser->text().trimmed().isEmpty()) {
        MsgInfo(QStringLiteral("用户名必须填写！"));
        return;
    }
    if (tPwd->text().isEmpty() || tPort->text().isEmpty()) {
        MsgInfo(QStringLiteral("密码、端口号必须填写！"));
        return;
    }
    // Deleting and inserting in one transaction keeps the table at a single row, the one
    // ReadContractFtp picks up, and a failed insert does not cost the user the previous settings.
    db::Transaction tx(Db());
    Db().exec(QStringLiteral("delete from jxc_ftpcs"));
    Db().exec(
        QStringLiteral(
            "insert into jxc_ftpcs (ftp_ip,ftp_user,ftp_pwd,ftp_port,ftp_folder) values (?1,?2,?3,?4,?5)"),
        {tIp->text().trimmed(), tUser->text().trimmed(), tPwd->text().trimmed(), tPort->text().trimmed(),
         tFolder->text().trimmed()});
    tx.commit();
    accept();
}
