#pragma once

#include "common/ui/form_base.h"

#include <functional>

class DataGrid;
class QLineEdit;

namespace db {
class Query;
}

// A dictionary of code and name kept by a list window and a one-field dialog: the express
// companies and the departments. The list's "确定" hands the current entry back to the
// combo of the form of another folder that opened it.
struct CodeNameDictionary {
    QString listClass, listCaption, editClass, editCaption;
    QString table, snField, nameField, snHeader, nameHeader, nameLabel;
    db::Query& (*query)();
    bool doubleClickConfirms = false;  // else a double click modifies
    bool clearOnAdd = true;            // else the add dialog keeps the text it last held
    QString msgEmpty;
    QString msgDupAdd, msgDupModi;  // empty: names may repeat
    QString builtInCode, msgBuiltIn;
    QString usedByTable, usedByField, msgInUse;
    QString msgAskDelete;
    // The calling form (by class name), its combo and the extra entry of that combo; empty
    // when nobody asked.
    struct Target {
        QString form, combo, extraText;
    };
    std::function<Target()> target;
    // The kept edit dialog, created on first use.
    std::function<class CodeNameEditForm*()> editForm;
};

class CodeNameListForm : public FormBase {
    Q_OBJECT
public:
    explicit CodeNameListForm(const CodeNameDictionary& kind);
    void FormActivate() override;
    void FormClose() override;

    void btnAddClick();
    void btnModiClick();
    void btnDeleClick();
    void btnOKClick();

protected:
    db::Query& query() const { return kind_.query(); }
    const CodeNameDictionary& kind_;
    DataGrid* grid_;
    QWidget* buttonBar_;
};

class CodeNameEditForm : public FormBase {
    Q_OBJECT
public:
    explicit CodeNameEditForm(const CodeNameDictionary& kind);
    void FormActivate() override;
    // "保存(F5)".
    void btnSaveClick();

private:
    const CodeNameDictionary& kind_;
    QLineEdit* name_;
    QString mode_;
};
