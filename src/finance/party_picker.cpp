/*
 * Lets a money window choose one customer or supplier and routes its keys to the choice. Typing in
 * the box or pressing its button shows the panel; okClick then writes the name to the box, the
 * code to code_ and to the side's shared current party, hides the panel and emits Picked.
 * PartyPickerForm decides by the panel's visibility what F2, F5 and Esc mean, so a derived window
 * must set picker before a key reaches it.
 */
#include "finance/party_picker.h"

#include "common/data_module.h"
#include "common/ui/data_grid.h"
#include "common/ui/form_base.h"
#include "common/ui/form_fields.h"
#include "finance/registration_kinds.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

PartyPicker::PartyPicker(const PartySide& side, QWidget* owner, const QString& panelName, const QString& gridName,
                         const QString& boxName, const QString& okName, const QString& exitName)
    : QFrame(owner), side_(side) {
    setObjectName(panelName);
    setFrameShape(QFrame::Box);
    // The box and the button are children of the owner, not of this frame, so they stay on screen
    // when the panel hides.
    box_ = new QLineEdit(owner);
    box_->setObjectName(boxName);
    SetNameFieldFilter(box_);
    button_ = NewButton(owner, QStringLiteral("btnGhsSele"), QStringLiteral("…"));
    auto* lay = new QVBoxLayout(this);
    grid_ = new DataGrid(this);
    grid_->setObjectName(gridName);
    grid_->SetQuery(side.customer ? &F_DataModule->Q_Khxx : &F_DataModule->Q_Ghsxx);
    grid_->AddColumn(side.code, QStringLiteral("编号"), 80);
    grid_->AddColumn(side.name, side.role + QStringLiteral("名称"), 220);
    grid_->AddColumn(side.shortCode, QStringLiteral("简码"), 80);
    lay->addWidget(grid_, 1);
    auto* row = new QHBoxLayout;
    auto* ok = NewButton(this, okName, QStringLiteral("确定(F5)"));
    auto* exit = NewButton(this, exitName, QStringLiteral("退出(Esc)"));
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(exit);
    lay->addLayout(row);
    setFixedHeight(220);
    hide();
    // textEdited fires for the user's typing only; the setText in okClick and the clear in Reset
    // must not open the panel again.
    connect(box_, &QLineEdit::textEdited, this, &PartyPicker::boxKeyUp);
    connect(button_, &QPushButton::clicked, this, &PartyPicker::buttonClick);
    connect(ok, &QPushButton::clicked, this, &PartyPicker::okClick);
    connect(exit, &QPushButton::clicked, this, &PartyPicker::exitClick);
    connect(grid_, &DataGrid::RowDoubleClicked, this, &PartyPicker::okClick);
}

void PartyPicker::Reset() {
    hide();
    box_->clear();
    code_.clear();
    side_.openList();
    grid_->ClearFilter();
}

void PartyPicker::boxKeyUp() {
    show();
    QStringList fields{side_.name, side_.shortCode};
    // Suppliers are also found by their code, customers by name and short code alone.
    if (!side_.customer) fields << side_.code;
    grid_->SetQuickFilter(box_->text().trimmed(), fields);
}

void PartyPicker::buttonClick() {
    grid_->ClearFilter();
    show();
    grid_->setFocus();
}

// Reached from the button, a double click and F5. Without a current row it returns early: the
// panel stays open and nothing changes.
void PartyPicker::okClick() {
    const int row = grid_->CurrentRow();
    if (row < 0) return;
    box_->setText(grid_->Text(row, side_.name));
    code_ = grid_->Text(row, side_.code);
    side_.current() = code_;
    // Grid rows count from 0 and records from 1, so row 0 becomes record 1.
    grid_->Query()->SetRecNo(row + 1);
    hide();
    // Emitted last, so a listener already finds the new box text, Code() and shared party, and the
    // panel hidden.
    emit Picked();
}

void PartyPicker::exitClick() {
    hide();
}

void PartyPickerForm::KeyF5() {
    if (picker->isVisible()) picker->okClick();
}

void PartyPickerForm::KeyEsc() {
    if (picker->isVisible())
        picker->exitClick();
    else
        FormBase::KeyEsc();
}

void PartyPickerForm::KeyF2() {
    if (!picker->isVisible()) btnSearch1Click();
}

// Ends with the caption, so that the caller can add the box and its button right after it.
void PartyPickerForm::addPeriodAndRole(QHBoxLayout* row, const QString& periodCaption, const QString& role) {
    row->addWidget(new QLabel(periodCaption, this));
    tdate11 = NewDateEdit(this, QStringLiteral("tdate11"));
    tdate12 = NewDateEdit(this, QStringLiteral("tdate12"));
    row->addWidget(tdate11);
    row->addWidget(new QLabel(QStringLiteral("至"), this));
    row->addWidget(tdate12);
    btnMenu1 = new QToolButton(this);
    btnMenu1->setObjectName(QStringLiteral("btnMenu1"));
    btnMenu1->setText(QStringLiteral("▼"));
    row->addWidget(btnMenu1);
    row->addWidget(new QLabel(role + QStringLiteral("："), this));
}
