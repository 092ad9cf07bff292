/*
 * Explains how to arrange columns and records the operator's consent in GridMsgConfirmed.
 * Activation clears the flag and btnOKClick sets it to "1", so leaving by the other button or Esc
 * keeps it empty. The menu item made by AddGridLayoutAction reads the result.
 */
#include "common/ui/grid_layout_hint_form.h"

#include "common/ui/grid_layout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TF_GridMsg* F_GridMsg = nullptr;

TF_GridMsg::TF_GridMsg(QWidget* parent)
    : FormBase(QStringLiteral("TF_GridMsg"), QStringLiteral("列表信息界面布局调整操作提示"), parent) {
    auto* lay = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("操作提示："), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    lay->addWidget(title);
    lay->addWidget(new QLabel(QStringLiteral("您可以用鼠标调整当前列表中的列的宽度，"), this));
    lay->addWidget(new QLabel(QStringLiteral("可以使用鼠标移动列的位置。"), this));
    lay->addWidget(new QLabel(
        QStringLiteral(
            "调整结束后使用<span style=\"color:red;font-weight:bold\">鼠标右键</span>保存调整的结果。"),
        this));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOK = new QPushButton(QStringLiteral("确定(F5)"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnExit = new QPushButton(QStringLiteral("退出(Esc)"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    buttons->addWidget(btnOK);
    buttons->addWidget(btnExit);
    lay->addSpacing(8);
    lay->addLayout(buttons);
    // Esc needs no binding, since an unbound Esc closes the window by default.
    BindKey(Qt::Key_F5, btnOK);
    connect(btnOK, &QPushButton::clicked, this, &TF_GridMsg::btnOKClick);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::close);
}

// Clearing on each showing keeps a "1" from an earlier consent from outliving a cancelled hint.
void TF_GridMsg::FormActivate() {
    GridMsgConfirmed.clear();
}

void TF_GridMsg::btnOKClick() {
    // Set before accept() so that the flag is ready when the window closes.
    GridMsgConfirmed = QStringLiteral("1");
    accept();
}
