#pragma once

#include "common/ui/form_base.h"

class QLineEdit;
class QPushButton;
class QRadioButton;

// What the new-set and modify-set dialogs share: name, remark, the two exclusive choices
// "默认帐套" and "禁用帐套", and the check of the name.
class AccountSetEditForm : public FormBase {
    Q_OBJECT
public:
    AccountSetEditForm(const QString& name, const QString& caption, QWidget* parent = nullptr);

    // Checks and saves; true when saved (the dialog then closes).
    virtual bool saveValue() = 0;

    QLineEdit* tname;
    QLineEdit* tnote;
    QRadioButton* rDefault;
    QRadioButton* rForbid;
    QPushButton* btnOK;
    QPushButton* btnCancel;

protected:
    // Puts the values into the fields; no choice is selected when both flags are off.
    void setValues(const QString& name, const QString& note, bool isDefault, bool forbid);
    // False (with its message) when the name is empty.
    bool nameGiven();
    QString nameValue() const;
    QString noteValue() const;
};
