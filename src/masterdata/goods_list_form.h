#pragma once

#include "common/ui/form_base.h"

#include <QStringList>

class DataGrid;
class GoodsClassMenu;
class GoodsClassTree;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

// "商品信息管理": the goods with the class tree. From here goods are added, modified,
// copied, deleted one by one or in bulk, disabled, moved to another class, given another
// short code, looked at (picture), printed (price labels, the list) and exported; the
// imports and the bulk wholesale prices are opened from here when their windows exist.
class TF_Spxxgl : public FormBase {
    Q_OBJECT
public:
    TF_Spxxgl();

    void FormActivate() override;
    void FormClose() override;

    // ---- buttons
    void btnSpAddClick();
    void btnSpModiClick();
    void btnSpDelClick();
    void btnSpExportClick();
    void btnSpImportClick();
    void btnSpImportFzdwClick();
    void btnSpPrintClick();
    // ---- search
    void tkeyChange();
    void tkeyEnter();
    void chkJyClick();
    void DBTreeViewClick();
    void tLbmcChange();
    void btnLbcxClick();
    // ---- pop-up menu of the list
    void btnRCopyClick();
    void btnRPasteClick();
    void btnRModiLbClick();
    void btnRDeleLbClick();
    void btnRForbidClick();
    void btnRForbidPlClick();
    void btnRModiJmClick();
    void btnRDispGoodsClick();
    void btnRPfjClick();
    void btnRPrinSeleClick();
    void btnRPrinAllClick();
    void btnRPrinGoodsClick();
    void btnRPicClick();

    // Reopens the list with the disabled goods shown or not, keeping a search of the database.
    void ReloadGoods();

    // ---- controls
    QLineEdit* tLbmc;
    QPushButton* btnLbcx;
    GoodsClassTree* DBTreeView;
    GoodsClassMenu* classMenu;
    QLabel* lKey;
    QLineEdit* tkey;
    QPushButton* btnSearch;
    QCheckBox* chkJy;
    DataGrid* cxGrid;
    QLabel* lHint;
    QPushButton* btnSpAdd;
    QPushButton* btnSpModi;
    QPushButton* btnSpDel;
    QPushButton* btnSpExport;
    QPushButton* btnSpImport;
    QPushButton* btnSpImportFzdw;
    QPushButton* btnSpPrint;
    QPushButton* btnExit;
    QMenu* PopupMenu;
    QAction* btnRAdd;
    QAction* btnRModi;
    QAction* btnRDel;
    QAction* btnRCopy;
    QAction* btnRPaste;
    QAction* btnRModiLb;
    QAction* btnRDeleLb;
    QAction* btnRForbid;
    QAction* btnRForbidPl;
    QAction* btnRModiJm;
    QAction* btnRDispGoods;
    QAction* btnRPfj;
    QAction* btnRPrinSele;
    QAction* btnRPrinAll;
    QAction* btnRPrinGoods;
    QAction* btnRPic;
    QAction* btnRDybj;

private:
    bool hasRows() const;
    // The search text, trimmed and in capitals, in the forms it may be stored in.
    QStringList searchForms() const;
    QString currentText(const QString& field) const;
    void applyColumnRules();
    void afterDialog();
    void showDisabled();
    void openRegistered(const QString& className);
    void updateMenu();
    void printLabels(const QString& sql);
    // The goods of the class and its sub-classes ("" for all).
    void setClassFilter(const QString& code);

    qint64 copiedId_ = 0;
    bool copied_ = false;
    bool classFiltered_ = false;
};

extern TF_Spxxgl* F_Spxxgl;

// The columns of the list's quick search.
extern const QStringList kGoodsSearchFields;
