#pragma once

#include "masterdata/import_wizard_form.h"

class GoodsClassTree;
class QLabel;
class QPushButton;

// "导入商品信息": the directions, the class the goods go into, the mapping and the preview.
class TF_Spxxgl_Import : public ImportWizardForm {
    Q_OBJECT
public:
    TF_Spxxgl_Import();
    void FormClose() override;

    // "准备开始": the class tree, its first leaf chosen.
    void btnStartClick();
    // A class clicked: a leaf is chosen, a class with sub-classes cannot take goods.
    void DBTreeViewClick(int key);
    // "下一步" of the class panel: the mapping.
    void btnNext2Click();

    GoodsClassTree* DBTreeView;

protected:
    void FillOptions(ImportOptions& options) const override;
    void AfterImport() override;

private:
    void selectNode(int key);

    db::Query classes_;
    QLabel* lClass_;
    QPushButton* btnNext2_;
    QString classId_;
    QString classCode_;
};

extern TF_Spxxgl_Import* F_Spxxgl_Import;
