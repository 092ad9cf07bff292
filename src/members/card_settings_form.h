/*
 * Declares the settings windows for membership: a main page with two grids and the points rules, a
 * list of recharge gift rules, and the dialogs that edit one entry. The level and scheme dialogs
 * each put their fields and handlers in a shared base class, and thin subclasses supply only the
 * form name and the adding flag. The gift rule dialog is a single class that gets its mode at run
 * time instead. The pointers at the end give other code access to each concrete window.
 */
#pragma once

#include "common/ui/form_base.h"

// Forward declarations are enough because the classes below hold only pointers to these widgets; a
// source file that calls into a widget must include its header.
class CodedCombo;
class DataGrid;
class NumberEdit;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;

// "会员卡设置": member levels, discount schemes (card kinds) and the points rules.
class TF_Hyksz : public FormBase {
    Q_OBJECT
public:
    TF_Hyksz();

    void FormActivate() override;
    void FormClose() override;
    void btnFlAddClick();
    void btnFlModiClick();
    void btnFlDelClick();
    void btnYhAddClick();
    void btnYhModiClick();
    void btnYhDelClick();
    void btnSaveClick();

    // The widget pointers have no initialiser, so they are unusable until the constructor has
    // assigned them.
    DataGrid* gridFl;
    DataGrid* gridYh;
    QPushButton* btnFlAdd;
    QPushButton* btnFlModi;
    QPushButton* btnFlDel;
    QPushButton* btnExit;
    QPushButton* btnYhAdd;
    QPushButton* btnYhModi;
    QPushButton* btnYhDel;
    // points rules
    QComboBox* cbJfgz;
    QSpinBox* tMfje;
    QCheckBox* chkYelj;
    QSpinBox* tDbjf;
    QDateEdit* dtDb1;
    QDateEdit* dtDb2;
    QComboBox* cbSrlx;
    QSpinBox* tSrts;
    QSpinBox* tSrbs;
    QComboBox* cbHyr;
    QComboBox* cbHyrmy1;
    QComboBox* cbHyrmy2;
    QDateEdit* dtHyr1;
    QDateEdit* dtHyr2;
    NumberEdit* tHyrzk;
    QPushButton* btnSave;

private:
    void loadRules();
    void afterSchemeDialog();
};

// A member level's add and modify dialog ("增加会员等级" / "修改会员等级").
class LevelEditForm : public FormBase {
    Q_OBJECT
public:
    LevelEditForm(const QString& name, bool adding);
    void FormActivate() override;
    void btnSaveClick();

    QLineEdit* tName;
    NumberEdit* tZk;
    QSpinBox* tJfxx;
    QSpinBox* tJfsx;
    QPushButton* btnSave;
    QPushButton* btnExit;

private:
    // Fixed at construction, so one object cannot switch between adding and modifying; that is why
    // each mode has its own subclass and global pointer.
    const bool adding_;
    qint64 rowId_ = 0;  // the level modified
};

class TF_Hyfl_Add : public LevelEditForm {
    Q_OBJECT
public:
    TF_Hyfl_Add() : LevelEditForm(QStringLiteral("TF_Hyfl_Add"), true) {}
};
class TF_Hyfl_Modi : public LevelEditForm {
    Q_OBJECT
public:
    TF_Hyfl_Modi() : LevelEditForm(QStringLiteral("TF_Hyfl_Modi"), false) {}
};

// A discount scheme's add and modify dialog ("优惠方式设置").
class SchemeEditForm : public FormBase {
    Q_OBJECT
public:
    SchemeEditForm(const QString& name, bool adding);
    void FormActivate() override;
    void btnSaveClick();
    void btnZsClick();
    void kindChanged(int kind);

    QLineEdit* tName;
    QComboBox* cbKind;
    // A QStackedWidget shows one page at a time, so inputs placed on different pages are never
    // visible together.
    QStackedWidget* panels;
    NumberEdit* tYh1;
    NumberEdit* tYh2;
    NumberEdit* tYh3;
    QPushButton* btnZs;
    QPushButton* btnSave;
    QPushButton* btnExit;

private:
    bool validate();
    const bool adding_;
    qint64 rowId_ = 0;  // the scheme modified
    // Starts at -1 so that it cannot be mistaken for 0, the index of a combo box's first entry.
    int rowKind_ = -1;  // its kind as stored
    bool giftSchemeExists_ = false;
    bool filling_ = false;
};

class TF_Hyyh_Add : public SchemeEditForm {
    Q_OBJECT
public:
    TF_Hyyh_Add() : SchemeEditForm(QStringLiteral("TF_Hyyh_Add"), true) {}
};
class TF_Hyyh_Modi : public SchemeEditForm {
    Q_OBJECT
public:
    TF_Hyyh_Modi() : SchemeEditForm(QStringLiteral("TF_Hyyh_Modi"), false) {}
};

// "会员充值赠送设置": the recharge gift rules.
class TF_Hyzs : public FormBase {
    Q_OBJECT
public:
    TF_Hyzs();
    void FormActivate() override;
    void FormClose() override;
    void btnAddClick();
    void btnModiClick();
    void btnDelClick();

    DataGrid* grid;
    QPushButton* btnAdd;
    QPushButton* btnModi;
    QPushButton* btnDel;
    QPushButton* btnExit;
};

// "充值赠送设置": one rule, in the mode handed over in DialogMode ("add" or "modi").
class TF_Hyzs_Sele : public FormBase {
    Q_OBJECT
public:
    TF_Hyzs_Sele();
    void FormActivate() override;
    void btnOKClick();

    NumberEdit* tCzje;
    NumberEdit* tZsje;
    QPushButton* btnOK;
    QPushButton* btnExit;

private:
    // Not const, unlike adding_ in the dialogs above, because the constructor takes no mode.
    QString mode_;
    qint64 id_ = 0;
};

extern TF_Hyksz* F_Hyksz;
extern TF_Hyfl_Add* F_Hyfl_Add;
extern TF_Hyfl_Modi* F_Hyfl_Modi;
extern TF_Hyyh_Add* F_Hyyh_Add;
extern TF_Hyyh_Modi* F_Hyyh_Modi;
extern TF_Hyzs* F_Hyzs;
extern TF_Hyzs_Sele* F_Hyzs_Sele;
