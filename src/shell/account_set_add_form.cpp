/*
 * Takes a new set's name, remark and flags from blank fields, has CreateAccountSet build and
 * record it, then reloads the shared register query so that the list shows the new row.
 */
#include "shell/account_set_add_form.h"

#include "common/data_module.h"
#include "shell/account_sets.h"

#include <QPushButton>
#include <QRadioButton>

TF_Ztgl_Add* F_Ztgl_Add = nullptr;

TF_Ztgl_Add::TF_Ztgl_Add(QWidget* parent)
    : AccountSetEditForm(QStringLiteral("TF_Ztgl_Add"), QStringLiteral("建立新帐套"), parent) {}

void TF_Ztgl_Add::FormActivate() {
    setValues({}, {}, false, false);
}

bool TF_Ztgl_Add::saveValue() {
    if (!nameGiven()) return false;
    btnOK->setEnabled(false);
    // Re-enables the button on every way out, also when CreateAccountSet throws.
    struct Enable {
        QPushButton* b;
        ~Enable() { b->setEnabled(true); }
    } enable{btnOK};
    CreateAccountSet(nameValue(), noteValue(), rDefault->isChecked(), rForbid->isChecked());
    db::Query& q = F_DataModule->QueryXtzt;
    q.Close();
    q.Open();
    accept();
    return true;
}
