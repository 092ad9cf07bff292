/*
 * Declares a warehouse dialog whose mode is fixed at construction; the two small subclasses differ
 * just in form name, caption and that mode.
 */
#pragma once

#include "common/ui/form_base.h"

class CodeCheckTree;
class QCheckBox;
class QLineEdit;

// The add and modify dialogs of a warehouse: one dialog, two modes.
class WarehouseEditForm : public FormBase {
    Q_OBJECT
public:
    WarehouseEditForm(const QString& name, const QString& caption, bool modify);

    void FormActivate() override;
    // "保存(F5)".
    void btnSaveClick();

    // The tree still belongs to the dialog, and its entries are filled in by FormActivate.
    CodeCheckTree* operatorTree() const { return tree_; }
    // Empty in add mode, even after saving, because the new code isn't kept here.
    QString code() const { return code_; }

private:
    bool modify_;
    QString code_;  // the warehouse being modified
    QLineEdit* name_;
    QLineEdit* fzr_;
    QLineEdit* tele_;
    QLineEdit* address_;
    QLineEdit* note_;
    QCheckBox* default_;
    QCheckBox* pos_;
    CodeCheckTree* tree_;
};

class TF_Ckgl_Add : public WarehouseEditForm {
    Q_OBJECT
public:
    TF_Ckgl_Add() : WarehouseEditForm(QStringLiteral("TF_Ckgl_Add"), QStringLiteral("增加仓库"), false) {}
};

class TF_Ckgl_Modi : public WarehouseEditForm {
    Q_OBJECT
public:
    TF_Ckgl_Modi() : WarehouseEditForm(QStringLiteral("TF_Ckgl_Modi"), QStringLiteral("修改仓库"), true) {}
};

extern TF_Ckgl_Add* F_Ckgl_Add;
extern TF_Ckgl_Modi* F_Ckgl_Modi;
