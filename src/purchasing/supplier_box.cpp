#include "purchasing/supplier_box.h"

#include "common/ui/messages.h"

#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/ui/data_grid.h"
#include "common/ui/form_base.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

SupplierBox::SupplierBox(const QString& boxName, QWidget* host, QWidget* parent)
    : QWidget(parent), host_(host) {
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(2);
    box = new QLineEdit(this);
    box->setObjectName(boxName);
    box->setMinimumWidth(150);
    SetNameFieldFilter(box);
    lay->addWidget(box, 1);
    button = new QToolButton(this);
    button->setObjectName(boxName + QStringLiteral("_btn"));
    button->setText(QStringLiteral("…"));
    button->setFocusPolicy(Qt::NoFocus);
    lay->addWidget(button);

    panel = new QFrame(host);
    panel->setObjectName(QStringLiteral("RzPanel_Ghs1"));
    panel->setFrameShape(QFrame::Box);
    panel->setAutoFillBackground(true);
    auto* p = new QVBoxLayout(panel);
    grid = new DataGrid(panel);
    grid->setObjectName(QStringLiteral("cxGrid2Ghs"));
    grid->SetQuery(&F_DataModule->Q_Ghsxx);
    grid->AddColumn(QStringLiteral("ghs_sn"), QStringLiteral("编号"), 70);
    grid->AddColumn(QStringLiteral("ghs_name"), QStringLiteral("供货商名称"), 180);
    grid->AddColumn(QStringLiteral("ghs_lxr"), QStringLiteral("联系人"), 70);
    grid->AddColumn(QStringLiteral("ghs_tele"), QStringLiteral("联系电话"), 100);
    grid->AddColumn(QStringLiteral("ghs_address"), QStringLiteral("联系地址"), 160);
    grid->SetFooterCount(QStringLiteral("ghs_sn"), QStringLiteral("记录数："));
    p->addWidget(grid, 1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    btnOK = NewButton(panel, QStringLiteral("btnGhsOK"), QStringLiteral("确定(F5)"));
    btnExit = NewButton(panel, QStringLiteral("btnGhsExit"), QStringLiteral("退出(Esc)"));
    row->addWidget(btnOK);
    row->addWidget(btnExit);
    p->addLayout(row);
    panel->hide();

    connect(box, &QLineEdit::textEdited, this, [this](const QString& text) {
        code_.clear();
        name_.clear();
        ShowPanel(text.trimmed());
    });
    connect(button, &QToolButton::clicked, this, [this] { ShowPanel(QString()); });
    connect(grid, &DataGrid::RowDoubleClicked, this, [this](int) { TakeCurrent(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { TakeCurrent(); });
    connect(btnExit, &QPushButton::clicked, this, &SupplierBox::HidePanel);
}

QString SupplierBox::Text() const {
    return box->text().trimmed();
}

bool SupplierBox::Resolve(QString& code) const {
    const QString text = Text();
    if (text.isEmpty()) {
        code.clear();
        return true;
    }
    if (code_.isEmpty() || text != name_) return false;
    code = code_;
    return true;
}

bool SupplierBox::Resolve(QString& code, bool tell) const {
    if (Resolve(code)) return true;
    if (tell) MsgInfo(QStringLiteral("请选择供货商！"));
    return false;
}

void SupplierBox::SetSupplier(const QString& code, const QString& name) {
    code_ = code;
    name_ = name;
    box->setText(name);
}

void SupplierBox::Clear() {
    code_.clear();
    name_.clear();
    box->clear();
}

bool SupplierBox::PanelOpen() const {
    return !panel->isHidden();
}

void SupplierBox::ShowPanel(const QString& filter) {
    if (!F_DataModule->Q_Ghsxx.Active()) OpenGhsListByCk();
    grid->SetQuickFilter(filter,
                         {QStringLiteral("ghs_name"), QStringLiteral("ghs_jm"), QStringLiteral("ghs_sn")});
    if (grid->CurrentRow() < 0 && grid->RowCount() > 0) grid->SetCurrentRow(grid->Rows().front());
    const QPoint at = box->mapTo(host_, QPoint(0, box->height()));
    panel->setGeometry(at.x(), at.y() + 2, qMin(640, qMax(360, host_->width() - at.x() - 8)), 300);
    panel->raise();
    panel->show();
}

void SupplierBox::HidePanel() {
    panel->hide();
}

bool SupplierBox::TakeCurrent() {
    const int row = grid->CurrentRow();
    if (row < 0) return false;
    SetSupplier(grid->Text(row, QStringLiteral("ghs_sn")), grid->Text(row, QStringLiteral("ghs_name")));
    HidePanel();
    emit Chosen();
    return true;
}
