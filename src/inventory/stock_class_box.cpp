/*
 * A read-only line edit serves as a drop-down over the goods class tree. A mouse press reloads the
 * tree, selects the node of the stored code again and shows the popup below the box. The 确定
 * button, the tree's own confirmation signal and Choose all end in confirm, which takes over code
 * and name, hides the popup and emits Chosen.
 */
#include "inventory/stock_class_box.h"

#include "common/data_module.h"
#include "common/ui/form_base.h"
#include "common/ui/goods_class_tree.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

StockClassBox::StockClassBox(const QString& name, QWidget* parent)
    : QLineEdit(parent), classes_(&Db(), QStringLiteral("Q_GClass5")) {
    setObjectName(name);
    classes_.SetSql(QStringLiteral("select * from jxc_goodsclass order by gc_key"));
    setReadOnly(true);
    setMinimumWidth(110);
    panel = new QFrame(this, Qt::Popup);
    panel->setObjectName(QStringLiteral("RzPanel_GClass"));
    panel->setFrameShape(QFrame::Box);
    auto* lay = new QVBoxLayout(panel);
    tree = new GoodsClassTree(panel);
    tree->setObjectName(QStringLiteral("DBTreeView"));
    tree->SetQuery(&classes_);
    lay->addWidget(tree, 1);
    auto* row = new QHBoxLayout;
    auto* ok = NewButton(panel, QStringLiteral("btnOk2"), QStringLiteral("确定"));
    auto* exit = NewButton(panel, QStringLiteral("btnExit2"), QStringLiteral("退出"));
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(exit);
    lay->addLayout(row);
    panel->resize(240, 300);
    connect(ok, &QPushButton::clicked, this, &StockClassBox::confirm);
    connect(exit, &QPushButton::clicked, panel, &QFrame::hide);
    connect(tree, &GoodsClassTree::NodeConfirmed, this, &StockClassBox::confirm);
    Reset();
}

// Unlike confirm, this emits nothing: a caller whose list depends on the code has to refresh it
// itself.
void StockClassBox::Reset() {
    code_.clear();
    setText(QStringLiteral("所有类别"));
}

bool StockClassBox::Choose(const QString& code) {
    // An already open query is searched as it stands, so a class added since then may not be found
    // until ShowPanel has reloaded the tree.
    if (!classes_.Active()) tree->Reload();
    QTreeWidgetItem* node = tree->FindNodeByCode(code);
    if (!node) return false;
    tree->setCurrentItem(node);
    confirm();
    return true;
}

void StockClassBox::ShowPanel() {
    tree->Reload();
    if (QTreeWidgetItem* node = tree->FindNodeByCode(code_)) tree->setCurrentItem(node);
    panel->move(mapToGlobal(QPoint(0, height())));
    panel->show();
    tree->setFocus();
}

void StockClassBox::mousePressEvent(QMouseEvent* e) {
    QLineEdit::mousePressEvent(e);
    ShowPanel();
}

void StockClassBox::confirm() {
    QTreeWidgetItem* node = tree->currentItem();
    // Without a current node the popup stays open and the earlier choice stands.
    if (!node) return;
    code_ = GoodsClassTree::IsRoot(node) ? QString() : GoodsClassTree::CodeOf(node);
    setText(GoodsClassTree::NameOf(node));
    panel->hide();
    emit Chosen();
}
