#pragma once

#include "common/ui/form_base.h"

class QPushButton;
class QRadioButton;

// The print-style chooser of sales ("spxs") and purchase ("cgjh") documents: the kind is
// handed over in PrintStyleDocKind, the choice comes back in SalesTemplate or
// PurchaseTemplate and stays for the run.
class TF_PrinSele : public FormBase {
    Q_OBJECT
public:
    TF_PrinSele();

    void FormActivate() override;

    QRadioButton* rPrin1;
    QRadioButton* rPrin2;
    QRadioButton* rPrin3;
    QPushButton* btnOK;
    QPushButton* btnExit;

private:
    void choose(int button);
};

extern TF_PrinSele* F_PrinSele;

// What a document window calls just before it loads its template to print or preview:
// opens the chooser when the settings ask for a choice for the kind ("spxs": 打印销售单时
// 选择打印格式, "cgjh": 打印采购单时选择打印格式) and returns the template file to use.
QString ChoosePrintTemplate(const QString& kind);
