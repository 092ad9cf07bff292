/*
 * Runs the gift redemption window: choose a member or tick the ordinary customer, pick gifts,
 * adjust quantities and confirm. Every change to a line goes straight to jxc_dhzp, and openLines
 * then reloads the grid, so the table and not the grid holds the document. start() begins each
 * document with a new number and empty fields, both on activation and after a successful posting.
 * The posting itself is left to ConfirmRedemption, while FormCloseQuery deals with lines still
 * open when the window is closed. The gift list and the quantity editor are panels inside the
 * window, shown and hidden as needed.
 */
#include "members/redemption_form.h"

#include "common/clock.h"
#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/numbering.h"
#include "common/posted_lines.h"
#include "common/text_format.h"
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/messages.h"
#include "members/points_redemption.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include "members/member_widgets.h"

TF_Dhzp* F_Dhzp = nullptr;

using namespace member_widgets;

// Ties the two member queries to their grids and wires the buttons and keys. No query is opened
// here: lines_ is opened by start() and pick_ by btnPickClick.
TF_Dhzp::TF_Dhzp()
    : FormBase(QStringLiteral("TF_Dhzp"), QStringLiteral("兑换赠品")),
      lines_(&Db(), QStringLiteral("Q_Jfdh")),
      pick_(&Db(), QStringLiteral("Q_Zpxx")) {
    auto* lay = new QVBoxLayout(this);
    auto* head = new QGridLayout;
    lblDjh = newLabel(this, QStringLiteral("lblDjh"), 110);
    head->addWidget(new QLabel(QStringLiteral("单据号："), this), 0, 0);
    head->addWidget(lblDjh, 0, 1);
    chkPtgk = new QCheckBox(QStringLiteral("普通顾客(F7)"), this);
    chkPtgk->setObjectName(QStringLiteral("chkPtgk"));
    head->addWidget(chkPtgk, 0, 2);
    head->addWidget(new QLabel(QStringLiteral("选择仓库："), this), 0, 3);
    cbCk = new CodedCombo(this);
    cbCk->setObjectName(QStringLiteral("cbCk"));
    head->addWidget(cbCk, 0, 4);
    head->addWidget(new QLabel(QStringLiteral("会员卡号(F6)："), this), 1, 0);
    tHybh = new QLineEdit(this);
    tHybh->setObjectName(QStringLiteral("tHybh"));
    tHybh->setMaxLength(32);
    SetNameFieldFilter(tHybh);
    head->addWidget(tHybh, 1, 1, 1, 2);
    head->addWidget(new QLabel(QStringLiteral("赠品名称(F2)："), this), 1, 3);
    auto* zp = new QHBoxLayout;
    tZpmc = new QLineEdit(this);
    tZpmc->setObjectName(QStringLiteral("tZpmc"));
    SetNameFieldFilter(tZpmc);
    btnPick = new QToolButton(this);
    btnPick->setObjectName(QStringLiteral("btnPick"));
    btnPick->setText(QStringLiteral("..."));
    zp->addWidget(tZpmc, 1);
    zp->addWidget(btnPick);
    head->addLayout(zp, 1, 4);
    lay->addLayout(head);
    auto* info = new QGroupBox(QStringLiteral("会员信息"), this);
    auto* il = new QHBoxLayout(info);
    lblHybh = newLabel(this, QStringLiteral("lblHybh"), 110);
    lblHyname = newLabel(this, QStringLiteral("lblHyname"), 110);
    lblHyfl = newLabel(this, QStringLiteral("lblHyfl"), 110);
    lblHyjf = newLabel(this, QStringLiteral("lblHyjf"), 110);
    for (auto [caption, l] : {std::pair{QStringLiteral("会员编号："), lblHybh},
                              std::pair{QStringLiteral("会员名称："), lblHyname},
                              std::pair{QStringLiteral("会员级别："), lblHyfl},
                              std::pair{QStringLiteral("会员积分："), lblHyjf}}) {
        il->addWidget(new QLabel(caption, this));
        il->addWidget(l);
    }
    lay->addWidget(info);

    grid = new DataGrid(this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->SetQuery(&lines_);
    grid->AddColumn(QStringLiteral("g_sn"), QStringLiteral("赠品编号"), 100);
    grid->AddColumn(QStringLiteral("g_name"), QStringLiteral("赠品名称"), 180);
    grid->AddColumn(QStringLiteral("dh_zpjf"), QStringLiteral("兑换积分"), 80);
    grid->AddColumn(QStringLiteral("dh_sl"), QStringLiteral("数量"), 70);
    grid->AddColumn(QStringLiteral("dh_jf"), QStringLiteral("总积分"), 80);
    grid->SetFooterCount(QStringLiteral("g_sn"), QStringLiteral("记录数："));
    grid->SetFooterSum(QStringLiteral("dh_sl"));
    grid->SetFooterSum(QStringLiteral("dh_jf"));
    grid->SetAutoColumnWidth(true);
    lay->addWidget(grid, 1);

    // An ordinary child widget and not a separate dialog, so the rest of the window stays usable
    // while it is open; its visibility also decides what F5 and Esc do.
    pnlPick = new QWidget(this);
    pnlPick->setObjectName(QStringLiteral("pnlPick"));
    auto* pl = new QVBoxLayout(pnlPick);
    gridPick = new DataGrid(pnlPick);
    gridPick->setObjectName(QStringLiteral("gridPick"));
    gridPick->SetQuery(&pick_);
    gridPick->AddColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90);
    gridPick->AddColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 150);
    gridPick->AddColumn(QStringLiteral("g_zpjf"), QStringLiteral("兑换积分"), 70);
    gridPick->AddColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 50);
    gridPick->AddColumn(QStringLiteral("gg_name"), QStringLiteral("款型说明"), 80);
    gridPick->AddColumn(QStringLiteral("color_name"), QStringLiteral("颜色"), 50);
    gridPick->AddColumn(QStringLiteral("g_sccs"), QStringLiteral("生产厂商"), 80);
    gridPick->AddColumn(QStringLiteral("kc_sl"), QStringLiteral("当前库存"), 70);
    gridPick->SetAutoColumnWidth(true);
    pl->addWidget(new QLabel(QStringLiteral("选择赠品："), pnlPick));
    pl->addWidget(gridPick, 1);
    btnPickOK = NewButton(pnlPick, QStringLiteral("btnPickOK"), QStringLiteral("确定(F5)"));
    btnPickExit = NewButton(pnlPick, QStringLiteral("btnPickExit"), QStringLiteral("退出(Esc)"));
    auto* pr = new QHBoxLayout;
    pr->addStretch();
    pr->addWidget(btnPickOK);
    pr->addWidget(btnPickExit);
    pl->addLayout(pr);
    lay->addWidget(pnlPick, 1);

    pnlSl = new QWidget(this);
    pnlSl->setObjectName(QStringLiteral("pnlSl"));
    auto* sl = new QFormLayout(pnlSl);
    lblSlName = newLabel(pnlSl, QStringLiteral("lblSlName"), 110);
    lblOldSl = newLabel(pnlSl, QStringLiteral("lblOldSl"), 110);
    tNewSl = new QSpinBox(pnlSl);
    tNewSl->setObjectName(QStringLiteral("tNewSl"));
    // The spin box accepts zero and negative numbers; btnSlOKClick is where they are refused with
    // a message.
    tNewSl->setRange(-999999, 999999);
    sl->addRow(QStringLiteral("商品名称："), lblSlName);
    sl->addRow(QStringLiteral("原  数  量："), lblOldSl);
    sl->addRow(QStringLiteral("新  数  量："), tNewSl);
    btnSlOK = NewButton(pnlSl, QStringLiteral("btnSlOK"), QStringLiteral("确定"));
    btnSlExit = NewButton(pnlSl, QStringLiteral("btnSlExit"), QStringLiteral("退出"));
    auto* sr = new QHBoxLayout;
    sr->addWidget(btnSlOK);
    sr->addWidget(btnSlExit);
    sl->addRow(sr);
    lay->addWidget(pnlSl);

    btnDel = NewButton(this, QStringLiteral("btnDel"), QStringLiteral("删除(F3)"));
    btnSl = NewButton(this, QStringLiteral("btnSl"), QStringLiteral("数量(F4)"));
    btnOK = NewButton(this, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"));
    btnExit = NewButton(this, QStringLiteral("btnExit"), QStringLiteral("退出(Esc)"));
    auto* br = new QHBoxLayout;
    br->addStretch();
    for (QPushButton* b : {btnDel, btnSl, btnOK, btnExit}) br->addWidget(b);
    lay->addLayout(br);

    connect(tHybh, &QLineEdit::returnPressed, this, &TF_Dhzp::tHybhEnter);
    connect(chkPtgk, &QCheckBox::clicked, this, &TF_Dhzp::chkPtgkClick);
    connect(btnPick, &QToolButton::clicked, this, &TF_Dhzp::btnPickClick);
    connect(btnPickOK, &QPushButton::clicked, this, &TF_Dhzp::btnPickOKClick);
    connect(gridPick, &DataGrid::RowDoubleClicked, this, [this](int) { btnPickOKClick(); });
    connect(btnPickExit, &QPushButton::clicked, pnlPick, &QWidget::hide);
    // Typing narrows the gift list by g_jm, name or number without a new database query. The
    // signal also fires when code changes the text, so each tZpmc->clear() elsewhere brings back
    // the full list.
    connect(tZpmc, &QLineEdit::textChanged, this, [this](const QString& t) {
        gridPick->SetQuickFilter(t.trimmed().toUpper(),
                                 {QStringLiteral("g_jm"), QStringLiteral("g_name"), QStringLiteral("g_sn")});
    });
    connect(btnDel, &QPushButton::clicked, this, &TF_Dhzp::btnDelClick);
    connect(btnSl, &QPushButton::clicked, this, &TF_Dhzp::btnSlClick);
    connect(btnSlOK, &QPushButton::clicked, this, &TF_Dhzp::btnSlOKClick);
    connect(btnSlExit, &QPushButton::clicked, pnlSl, &QWidget::hide);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::close);
    auto key = [this](int k, std::function<void()> fn) {
        auto* s = new QShortcut(QKeySequence(k), this);
        connect(s, &QShortcut::activated, this, fn);
    };
    key(Qt::Key_F3, [this] { btnDelClick(); });
    key(Qt::Key_F4, [this] { btnSlClick(); });
    key(Qt::Key_F6, [this] {
        // The card field is disabled while the ordinary customer is ticked, and F6 then does
        // nothing.
        if (tHybh->isEnabled()) tHybh->setFocus();
    });
    key(Qt::Key_F7, [this] {
        // setChecked does not emit clicked, the signal the handler is connected to, so the handler
        // has to be called by hand. Without that call F7 would tick the box but leave the old
        // member in place.
        chkPtgk->setChecked(!chkPtgk->isChecked());
        chkPtgkClick();
    });
    resize(820, 600);
}

void TF_Dhzp::KeyF2() {
    tZpmc->setFocus();
}

// While a panel is open, F5 and Esc answer the panel.
void TF_Dhzp::KeyF5() {
    if (pnlPick->isVisible())
        btnPickOKClick();
    else if (pnlSl->isVisible())
        btnSlOKClick();
    else
        btnOKClick();
}

void TF_Dhzp::KeyEsc() {
    if (pnlPick->isVisible())
        pnlPick->hide();
    else if (pnlSl->isVisible())
        pnlSl->hide();
    else
        close();
}

// Puts the window into the state for a new document. The number is set before openLines, which
// selects by it, and the warehouse list is filled before a default is looked up in it.
void TF_Dhzp::start() {
    number_ = GetTodayDjh(QStringLiteral("jxc_dhd"), QStringLiteral("gl_djh"), QStringLiteral("DH"));
    lblDjh->setText(number_);
    chkPtgk->setChecked(false);
    tHybh->setEnabled(true);
    clearMember();
    tZpmc->clear();
    pnlSl->hide();
    pnlPick->hide();
    FillWarehouseCombo(cbCk, OperatorWarehouseRuleApplies(), QString());
    const QString def = GetDefaultCkName();
    // Selects the default warehouse by name. With no default, or a name that is not in the list,
    // at is -1 and the first entry is taken.
    const int at = def.isEmpty() ? -1 : cbCk->findText(def);
    cbCk->setCurrentIndex(at >= 0 ? at : 0);
    openLines();
}

void TF_Dhzp::FormActivate() {
    start();
    // DocKind here carries the text for the member field. When the opener has set it, the member
    // is looked up as if it had been typed and confirmed with Enter.
    if (!DocKind.isEmpty()) {
        tHybh->setText(DocKind);
        tHybhEnter();
    }
}

void TF_Dhzp::clearMember() {
    tHybh->clear();
    for (QLabel* l : {lblHybh, lblHyname, lblHyfl, lblHyjf}) l->clear();
}

// Reloads the lines of this number and operator, and must follow every change to jxc_dhzp. The
// inner join supplies the gift's name, so a line whose goods row is missing is not shown.
void TF_Dhzp::openLines() {
    lines_.Open(
        QStringLiteral("select a.*,b.g_name from jxc_dhzp a,jxc_goods b where a.g_sn=b.g_sn and a.gl_djh=%1 "
                       "and a.a_name=%2 order by a.id")
            .arg(SqlQuote(number_), SqlQuote(CurOperatorName)));
    // The warehouse can be changed only while there are no lines, since the gifts were picked
    // against that warehouse's stock. Deleting the last line unlocks it again.
    cbCk->setEnabled(lines_.IsEmpty());
}

// Finds the member by card number, telephone or mobile, then shows the details. Members with
// status 0 are passed over, and when several match, the lowest id wins.
void TF_Dhzp::tHybhEnter() {
    const QString t = tHybh->text().trimmed();
    const QString card = db::ValueToText(Db().scalar(
        QStringLiteral(
            "select hy_bh from jxc_hyxx where hy_status<>0 and (hy_bh in (?1,?2) or hy_tele in (?1,?2) or "
            "hy_mobile in (?1,?2)) order by id limit 1"),
        {t, SafeSqlText(t)}));
    // Blank input is refused even if the lookup returned a card, because an empty text could match
    // a member whose telephone or mobile is stored empty.
    if (t.isEmpty() || card.isEmpty()) {
        MsgInfo(QStringLiteral("该会员信息不存在，请重新输入！"));
        clearMember();
        tHybh->setFocus();
        return;
    }
    db::Query q(&Db());
    q.Open(
        QStringLiteral("select a.*,b.hl_name from jxc_hyxx a,jxc_hyfl b where a.hl_sn=b.hl_sn and a.hy_bh=%1")
            .arg(SqlQuote(card)));
    // Replaces a typed telephone number with the card number. From here on lblHybh is the chosen
    // member: the pick test and the confirmation read that label and not the input field.
    tHybh->setText(card);
    lblHybh->setText(card);
    lblHyname->setText(q.FieldByName(QStringLiteral("hy_name")).AsString());
    lblHyfl->setText(q.FieldByName(QStringLiteral("hl_name")).AsString());
    lblHyjf->setText(q.FieldByName(QStringLiteral("hy_jf")).AsString());
    tZpmc->setFocus();
}

// Ticking drops the member and locks the field; unticking only unlocks it, so the member has to be
// entered again. Lines already added are kept and are judged against the new choice on
// confirmation.
void TF_Dhzp::chkPtgkClick() {
    if (chkPtgk->isChecked()) {
        clearMember();
        tHybh->setEnabled(false);
    } else {
        tHybh->setEnabled(true);
    }
}

// Lists goods with g_iszp and g_sy set that have a stock row in the chosen warehouse. A gift with
// a row of 0 pieces still appears and is refused when picked, while one without a row is not
// listed.
void TF_Dhzp::btnPickClick() {
    pick_.Open(QStringLiteral(
                   "select a.g_sn,a.g_jm,a.g_name,a.dw_name,a.gg_name,a.color_name,a.g_sccs,a.g_zpjf,b.kc_sl "
                   "from jxc_goods a,jxc_kcsp b where a.g_sn=b.g_sn and a.g_iszp<>0 and a.g_sy<>0 and "
                   "b.ck_sn=%1 order by a.g_sn")
                   .arg(SqlQuote(cbCk->CurrentCode())));
    // The name field may already hold text typed before the list was loaded, so its filter is
    // applied here as well as on each change.
    gridPick->SetQuickFilter(tZpmc->text().trimmed().toUpper(),
                             {QStringLiteral("g_jm"), QStringLiteral("g_name"), QStringLiteral("g_sn")});
    pnlPick->show();
}

// Adds one piece of the selected gift after testing member, stock and points. The panel stays open
// and the search text is cleared, so several gifts can be picked in a row.
void TF_Dhzp::btnPickOKClick() {
    if (!chkPtgk->isChecked() && lblHybh->text().isEmpty()) {
        MsgInfo(QStringLiteral("请先选择会员！"));
        tZpmc->clear();
        tZpmc->setFocus();
        return;
    }
    const int row = gridPick->CurrentRow();
    if (row < 0) return;
    // Looks at the stock loaded with the list and not at pieces already on the lines. With 2 in
    // stock a third pick still passes here; ConfirmRedemption compares the total, 3 against 2, and
    // refuses it when negative stock is not allowed.
    if (gridPick->Cell(row, QStringLiteral("kc_sl")).toDouble() < 1) {
        MsgInfo(QStringLiteral("该赠品数量不足，不能兑换！"));
        tZpmc->clear();
        return;
    }
    // Stops a gift worth points before it becomes a line. CheckRedemption repeats the rule on the
    // total, which covers the box being ticked after gifts were added for a member.
    if (chkPtgk->isChecked() && gridPick->Cell(row, QStringLiteral("g_zpjf")).toDouble() != 0) {
        MsgInfo(QStringLiteral("普通顾客只能兑换积分为0的商品！"));
        return;
    }
    if (IsDjhUsed(QStringLiteral("jxc_dhzp"), QStringLiteral("gl_djh"), number_)) {
        number_ = GetNewDjh(QStringLiteral("jxc_dhzp"), QStringLiteral("gl_djh"), QStringLiteral("DH"),
                            Today().toString(QStringLiteral("yyyy-MM-dd")));
        lblDjh->setText(number_);
    }
    tZpmc->setText(gridPick->Text(row, QStringLiteral("g_name")));
    AddRedemptionGift(number_, gridPick->Text(row, QStringLiteral("g_sn")));
    openLines();
    tZpmc->clear();
}

void TF_Dhzp::btnDelClick() {
    const int row = grid->CurrentRow();
    if (row < 0) return;
    if (!MsgAsk(QStringLiteral("您确定要删除赠品信息吗！"))) return;
    db::Transaction tx(Db());
    // Removes the whole line by its id, whatever its quantity; taking off single pieces is done
    // through the quantity panel.
    Db().exec(QStringLiteral("delete from jxc_dhzp where id=?1"), {grid->Cell(row, QStringLiteral("id"))});
    tx.commit();
    openLines();
}

void TF_Dhzp::btnSlClick() {
    const int row = grid->CurrentRow();
    if (row < 0) return;
    lblSlName->setText(grid->Text(row, QStringLiteral("g_name")));
    // Starts the editor from the line's present quantity and selects it, so that typing replaces
    // the number at once.
    const int qty = static_cast<int>(grid->Cell(row, QStringLiteral("dh_sl")).toDouble());
    lblOldSl->setText(QString::number(qty));
    tNewSl->setValue(qty);
    pnlSl->show();
    tNewSl->setFocus();
    tNewSl->selectAll();
}

void TF_Dhzp::btnSlOKClick() {
    const int row = grid->CurrentRow();
    if (row < 0) return;
    const int qty = tNewSl->value();
    if (qty <= 0) {
        MsgInfo(QStringLiteral("数量必须大于0！"));
        tNewSl->setFocus();
        return;
    }
    // The limit applies only when negative stock is not allowed. A gift without a stock row gives
    // an invalid result, which reads as 0, so even 1 piece is then refused.
    if (!StrIsTrue(ParamKc)) {
        const double stock =
            Db().scalar(QStringLiteral("select ifnull(kc_sl,0) from jxc_kcsp where ck_sn=?1 and g_sn=?2"),
                        {cbCk->CurrentCode(), grid->Text(row, QStringLiteral("g_sn"))})
                .toDouble();
        if (qty > stock) {
            MsgInfo(QStringLiteral("该赠品数量不足，不能兑换！"));
            tNewSl->setFocus();
            return;
        }
    }
    db::Transaction tx(Db());
    // Recomputes the line's points from its stored price instead of adjusting the old total: 4
    // pieces at 30 points give 120, whatever stood there before.
    Db().exec(QStringLiteral("update jxc_dhzp set dh_sl=?1,dh_jf=dh_zpjf*?1 where id=?2"),
              {qty, grid->Cell(row, QStringLiteral("id"))});
    tx.commit();
    openLines();
    pnlSl->hide();
}

// Returns true only when the document was posted. With no lines it returns false without a
// message, and a refusal is shown and leaves the lines open for correction.
bool TF_Dhzp::btnOKClick() {
    if (lines_.IsEmpty()) return false;
    const QString refusal =
        ConfirmRedemption(number_, lblHybh->text(), chkPtgk->isChecked(), cbCk->CurrentCode());
    if (!refusal.isEmpty()) {
        MsgInfo(refusal);
        return false;
    }
    MsgInfo(QStringLiteral("赠品兑换成功！"));
    // Moves on to a fresh number at once. The posted lines stay in the table under the old number,
    // so they no longer show in this grid.
    start();
    return true;
}

bool TF_Dhzp::FormCloseQuery() {
    if (lines_.IsEmpty()) return true;
    switch (MsgAskCancel(QStringLiteral("当前单据还未保存，是否保存？"))) {
        case AskResult::Yes:
            btnOKClick();
            return true;
        // Giving up the document removes this operator's lines under the number, since they were
        // written to the table as soon as they were picked. Closing lines_ afterwards drops the
        // rows still loaded in memory.
        case AskResult::No: {
            db::Transaction tx(Db());
            DeleteUnpostedLines(QStringLiteral("jxc_dhzp"), QStringLiteral("gl_djh"), number_, CurOperatorName);
            tx.commit();
            lines_.Close();
            return true;
        }
        // Cancel keeps the window open with the lines untouched.
        default:
            return false;
    }
}

// Releases the results of both queries. The next activation opens lines_ again through start(),
// and pick_ is reopened when the gift list is next requested.
void TF_Dhzp::FormClose() {
    lines_.Close();
    pick_.Close();
}
