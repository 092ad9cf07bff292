#pragma once

#include "common/ui/form_base.h"

#include <QStringList>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// "增加角色": the role editor in both modes (DialogMode "add" or "modi"): the name and a
// check tree of the whole rights catalogue, one root per group.
class TF_Role_Add : public FormBase {
    Q_OBJECT
public:
    explicit TF_Role_Add(QWidget* parent = nullptr);

    void FormActivate() override;
    // Builds the tree unchecked and, in "modi" mode, loads the role into it.
    void setChkTree();
    void chkSeleClick();
    void btnOKClick();

    // The seven texts the tree stands for, in the catalogue's group order.
    QStringList RightTexts() const;

    QLineEdit* tname;
    QTreeWidget* chkTree;
    QCheckBox* chkSele;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    // "modi": the jxc_role id of the role, set by the list before showing.
    qint64 roleId = 0;

private:
    bool save();
};

extern TF_Role_Add* F_Role_Add;
