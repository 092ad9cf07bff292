#pragma once

#include "common/ui/form_base.h"

class DataGrid;
class QCheckBox;
class QLineEdit;
class QWidget;

namespace db {
class Query;
}

// The supplier types and the zones share one dialog: a grid, "添加", "修改", "删除",
// "退出" and an edit panel with the name and the default flag.
struct PartnerDictionary {
    QString className, page;
    QString table, snField, nameField, jmField, defaultField;  // jmField empty: no short code
    QString nameCaption, nameHeader;
    int maxLength = 32;
    bool blockChars = false;
    bool searchBox = false;
    QString msgEmpty, msgInUse, msgAskDelete;
    QStringList usedBy;  // "table where column=%1": partners naming the entry (%1 its quoted name)
    db::Query& (*query)();
};

class PartnerDictionaryForm : public FormBase {
    Q_OBJECT
public:
    explicit PartnerDictionaryForm(const PartnerDictionary& kind);

    void FormActivate() override;
    void FormClose() override;

    void btnAddClick();
    void btnModiClick();
    void btnDeleClick();
    // The panel's "确定" and "退出".
    void btnOKClick();
    void btnCancelClick();
    // The dialog's "退出".
    virtual void btnExitClick();

    QString mode() const { return mode_; }
    bool panelShown() const;

protected:
    DataGrid* grid_;
    db::Query& query() const { return kind_.query(); }

private:
    void setBtnStatus(bool panel);

    const PartnerDictionary& kind_;
    QString mode_;
    QWidget* panel_;
    QLineEdit* name_;
    QCheckBox* default_;
    QLineEdit* key_ = nullptr;
    QAbstractButton* add_;
    QAbstractButton* modi_;
};

// "供货商类型设置": on "退出" the type is handed back to the supplier dialog that opened it.
class TF_Ghsgl_Type : public PartnerDictionaryForm {
    Q_OBJECT
public:
    TF_Ghsgl_Type();
    void btnExitClick() override;
};

// "所属地区设置".
class TF_Zone : public PartnerDictionaryForm {
    Q_OBJECT
public:
    TF_Zone();
};

extern TF_Ghsgl_Type* F_Ghsgl_Type;
extern TF_Zone* F_Zone;
