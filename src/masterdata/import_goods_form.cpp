/*
 * Leads the operator through the goods import: directions, then the choice of a class, then the
 * mapping and preview of the base wizard. The chosen class lives in classId_ and classCode_, which
 * selectNode sets and FillOptions hands to the import. btnNext2_ guards the way on: it is enabled
 * when a leaf is chosen and disabled when a class with sub-classes is clicked, so the mapping
 * starts with a leaf as the target.
 */
#include "masterdata/import_goods_form.h"

#include "common/data_module.h"
#include "common/ui/goods_class_tree.h"
#include "masterdata/import_targets.h"
#include "masterdata/partner_util.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

TF_Spxxgl_Import* F_Spxxgl_Import = nullptr;

namespace {

ImportWizardText goodsText() {
    ImportWizardText t;
    t.templateFile = QStringLiteral("商品信息模板.xlsx");
    t.subject = QStringLiteral("商品资料");
    t.keyCaption = QStringLiteral("商品编号");
    t.mappingTitle = QStringLiteral("第二步：请选择要导入的字段");
    t.uniqueNameCaption = QStringLiteral("商品名称不允许重复");
    t.autoNumber = true;
    return t;
}

}  // namespace

// Builds the two pages that stand before the mapping. The order of the AddLeadingPage calls
// matters: the directions come first and are page 0, the class tree is page 1, and the ShowPage
// calls below use these numbers.
TF_Spxxgl_Import::TF_Spxxgl_Import()
    : ImportWizardForm(QStringLiteral("TF_Spxxgl_Import"), QStringLiteral("导入商品信息"),
                       std::make_unique<GoodsImport>(), goodsText()),
      classes_(&Db(), QStringLiteral("Q_GoodsClass")) {
    // Sorting by gc_key sets the order in which the tree receives the classes.
    classes_.SetSql(QStringLiteral("select * from jxc_goodsclass order by gc_key"));
    auto* start = new QWidget(this);
    start->setObjectName(QStringLiteral("pnlStart"));
    auto* v1 = new QVBoxLayout(start);
    v1->addWidget(WizardHeading(start, QStringLiteral("商品信息导入功能使用说明")));
    auto* directions = new QLabel(
        QStringLiteral("1、请按软件提供的Excel模板整理商品资料，Excel表格的第一行为标题信息，即导入数据的项目名称，"
                       "从第二行开始为商品数据；\n"
                       "2、商品名称和单位必须填写，价格、库存等数字列只能填写数字；\n"
                       "3、每次只能导入一个类别的商品，导入前先选择商品类别；\n"
                       "4、选择Excel文件后核对每一列对应的数据库字段，再勾选要导入的商品；\n"
                       "5、导入结束后，每条记录的导入状态显示在列表中。"),
        start);
    directions->setWordWrap(true);
    v1->addWidget(directions);
    v1->addWidget(TemplateLink(start));
    v1->addStretch();
    auto* foot1 = new QHBoxLayout;
    QPushButton* go = FootButton(start, QStringLiteral("btnStart"), QStringLiteral("准备开始"));
    connect(go, &QPushButton::clicked, this, &TF_Spxxgl_Import::btnStartClick);
    foot1->addStretch();
    foot1->addWidget(go);
    foot1->addWidget(FootButton(start, QStringLiteral("btnCancel1"), QStringLiteral("取消")));
    v1->addLayout(foot1);
    AddLeadingPage(start);

    auto* classPage = new QWidget(this);
    classPage->setObjectName(QStringLiteral("pnlClass"));
    auto* v2 = new QVBoxLayout(classPage);
    v2->addWidget(WizardHeading(classPage, QStringLiteral("第一步：选择导入类别")));
    DBTreeView = new GoodsClassTree(classPage);
    DBTreeView->setObjectName(QStringLiteral("DBTreeView"));
    DBTreeView->SetQuery(&classes_);
    connect(DBTreeView, &GoodsClassTree::NodeClicked, this, &TF_Spxxgl_Import::DBTreeViewClick);
    v2->addWidget(DBTreeView, 1);
    auto* chosen = new QHBoxLayout;
    chosen->addWidget(new QLabel(QStringLiteral("所选类别："), classPage));
    lClass_ = new QLabel(classPage);
    lClass_->setObjectName(QStringLiteral("lClass"));
    chosen->addWidget(lClass_);
    chosen->addStretch();
    v2->addLayout(chosen);
    v2->addWidget(new QLabel(QStringLiteral("说明：每次只能导入一个类别的商品。"), classPage));
    auto* foot2 = new QHBoxLayout;
    QPushButton* prior = FootButton(classPage, QStringLiteral("btnPrior2"), QStringLiteral("上一步"));
    connect(prior, &QPushButton::clicked, this, [this] { ShowPage(0); });
    // Kept in a member, unlike the other foot buttons, because the choice in the tree switches it
    // on and off.
    btnNext2_ = FootButton(classPage, QStringLiteral("btnNext2"), QStringLiteral("下一步"));
    connect(btnNext2_, &QPushButton::clicked, this, &TF_Spxxgl_Import::btnNext2Click);
    foot2->addStretch();
    foot2->addWidget(prior);
    foot2->addWidget(FootButton(classPage, QStringLiteral("btnCancel2"), QStringLiteral("取消")));
    foot2->addWidget(btnNext2_);
    v2->addLayout(foot2);
    AddLeadingPage(classPage);
}

// Closes the class query as well, which belongs to this form and not to the base wizard.
void TF_Spxxgl_Import::FormClose() {
    ImportWizardForm::FormClose();
    classes_.Close();
}

// Runs each time the operator leaves the directions, also after going back to them, so the tree is
// read again and an earlier choice gives way to the first leaf.
void TF_Spxxgl_Import::btnStartClick() {
    ShowPage(1);
    DBTreeView->Reload();
    // The button stays disabled and the label empty when the loop below finds no leaf, as with an
    // empty class table.
    btnNext2_->setEnabled(false);
    lClass_->clear();
    // Goods go into a leaf class: the first one in display order.
    for (QTreeWidgetItemIterator it(DBTreeView); *it; ++it) {
        if ((*it)->childCount() == 0) {
            DBTreeView->SelectKey(GoodsClassTree::KeyOf(*it));
            selectNode(GoodsClassTree::KeyOf(*it));
            break;
        }
    }
}

// Takes over id, code and name of the class together, so that the label shows what will be
// imported into. An unknown key leaves the former choice as it was. Whether the node is a leaf is
// for the callers to check.
void TF_Spxxgl_Import::selectNode(int key) {
    const QTreeWidgetItem* node = DBTreeView->NodeOfKey(key);
    if (!node) return;
    classId_ = QString::number(GoodsClassTree::ClassIdOf(node));
    classCode_ = GoodsClassTree::CodeOf(node);
    lClass_->setText(GoodsClassTree::NameOf(node));
    btnNext2_->setEnabled(true);
}

void TF_Spxxgl_Import::DBTreeViewClick(int key) {
    const QTreeWidgetItem* node = DBTreeView->NodeOfKey(key);
    if (!node) return;
    // The former leaf stays in classId_ and in the label, but the way on is shut until a leaf is
    // clicked again.
    if (node->childCount() > 0) {
        btnNext2_->setEnabled(false);
        return;
    }
    DBTreeView->SelectKey(key);
    selectNode(key);
}

void TF_Spxxgl_Import::btnNext2Click() {
    StartMapping();
}

// Sets the class fields alone; the other options keep the values they came with.
void TF_Spxxgl_Import::FillOptions(ImportOptions& options) const {
    options.classId = classId_;
    options.classCode = classCode_;
}

// Hands the shared goods query to ReopenAt, so the list behind it can take in the imported goods.
void TF_Spxxgl_Import::AfterImport() {
    ReopenAt(F_DataModule->Q_Goods);
}
