/*
 * Declares the windows for gifts: redemption by members, the points a goods item costs, and the
 * upkeep of gift articles with their stock. The two list windows hold their grids and queries and
 * reach their searches by button or function key. The smaller dialogs take one item's values and
 * finish in btnOKClick, which F5 also calls. Adding and changing an article share one class, told
 * apart by id_.
 */
#pragma once

#include "common/ui/form_base.h"
#include "platform/db/query.h"

// Forward declarations are enough because the forms hold these types only as pointers; db::Query
// is held by value and therefore needs its full header.
class DataGrid;
class NumberEdit;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class QWidget;

// "赠品管理": the members' redemption lines (listed, opened, a line deleted) and the goods
// offered for points.
class TF_Zpgl : public FormBase {
    Q_OBJECT
public:
    TF_Zpgl();

    void FormActivate() override;
    void FormClose() override;
    void KeyF2() override { btnSearch1Click(); }

    void btnSearch1Click();
    void btnDhClick();
    void btnDelClick();
    void btnPrintClick();
    void btnExportClick();
    void openSettings();
    void tKey2Change();
    void btnAdd2Click();
    void btnModi2Click();
    void btnUndoClick();

    QTabWidget* cxPage;
    QWidget* cxTab1;
    QWidget* cxTab2;
    QDateEdit* tdate1;
    QDateEdit* tdate2;
    QToolButton* btnPeriod;
    QLineEdit* tGift;
    QLineEdit* tMember;
    DataGrid* cxGrid;
    QPushButton* btnSearch1;
    QPushButton* btnDh;
    QPushButton* btnDel;
    QPushButton* btnPrint;
    QPushButton* btnExport;
    QLineEdit* tKey2;
    DataGrid* gridGoods;
    DataGrid* gridZp;
    QPushButton* btnAdd2;
    QPushButton* btnModi2;
    QPushButton* btnUndo;

    // Held by value, so the queries live exactly as long as the form and are destroyed with it.
    db::Query Q_Zpgl;
    db::Query Q_GoodsC;
    db::Query Q_Zp;

private:
    // The points of the goods item current in `from`, "add" or "modi".
    void setPoints(DataGrid* from, const QString& mode);
};

// "赠品设置": the points one piece of a gift costs.
class TF_Zpgl_Sele : public FormBase {
    Q_OBJECT
public:
    TF_Zpgl_Sele();

    void FormActivate() override;
    // Calls the handler directly rather than clicking btnOK, so a disabled button does not stop
    // F5.
    void KeyF5() override { btnOKClick(); }
    void btnOKClick();

    QLabel* gsn;
    QLabel* gname;
    QLabel* ggname;
    QLabel* dwname;
    QLabel* gsccs;
    QLabel* gcolor;
    QLabel* gkc;
    QLabel* gbz;
    NumberEdit* tJf;
    QPushButton* btnOK;
    QPushButton* btnCancel;

private:
    QString goods_;
};

// "赠品管理" of the system maintenance: the gift articles with their stock, points and
// movements.
class TF_Zpgl2 : public FormBase {
    Q_OBJECT
public:
    TF_Zpgl2();

    void FormActivate() override;
    void FormClose() override;
    void KeyF2() override { btnSearch1Click(); }
    // Carries no override, unlike KeyF2, so the compiler does not check it against FormBase: a
    // changed name or signature would raise no error.
    void KeyF3() { btnSearch2Click(); }

    void btnSearch1Click();
    void btnSearch2Click();
    void btnAddClick();
    void btnModiClick();
    void btnJhClick();
    void btnDelClick();

    QLineEdit* tKey;
    QDateEdit* tdate1;
    QDateEdit* tdate2;
    QToolButton* btnPeriod;
    DataGrid* cxGrid;
    QLabel* lDetail;
    DataGrid* cxGrid2;
    QPushButton* btnSearch1;
    QPushButton* btnSearch2;
    QPushButton* btnAdd;
    QPushButton* btnModi;
    QPushButton* btnJh;
    QPushButton* btnDel;
    QPushButton* btnExit;

    db::Query Q_Zpgl2;
    db::Query Q_Zpgl3;

protected:
    // Qt brings a key here when the form has the focus or a focused child ignored it; a key that a
    // grid or edit accepts does not arrive.
    void keyPressEvent(QKeyEvent* e) override;
};

// "增加赠品信息" and "修改赠品信息": one gift article.
class TF_Zpgl2_Add : public FormBase {
    Q_OBJECT
public:
    TF_Zpgl2_Add(const QString& name = QStringLiteral("TF_Zpgl2_Add"),
                 const QString& caption = QStringLiteral("增加赠品信息"));

    void FormActivate() override;
    void KeyF5() override { btnOKClick(); }
    void btnOKClick();

    QLineEdit* tSn;
    QLineEdit* tName;
    NumberEdit* tSl;
    NumberEdit* tJf;
    QPushButton* btnOK;
    QPushButton* btnCancel;

protected:
    qint64 id_ = 0;  // the article changed; 0 adds one
};

// Adds only its constructor and FormActivate. Fields, id_, F5 and btnOKClick come from the adding
// form, so a change to the saving there affects both.
class TF_Zpgl2_Modi : public TF_Zpgl2_Add {
    Q_OBJECT
public:
    TF_Zpgl2_Modi();
    void FormActivate() override;
};

// "赠品进货": pieces of a gift article received.
class TF_Zpgl2_Jh : public FormBase {
    Q_OBJECT
public:
    TF_Zpgl2_Jh();

    void FormActivate() override;
    void KeyF5() override { btnOKClick(); }
    void btnOKClick();

    QLineEdit* tSn;
    QLineEdit* tName;
    NumberEdit* tKc;
    NumberEdit* tSl;
    QPushButton* btnOK;
    QPushButton* btnCancel;
};

// Declarations only: including this header creates no form.
extern TF_Zpgl* F_Zpgl;
extern TF_Zpgl_Sele* F_Zpgl_Sele;
extern TF_Zpgl2* F_Zpgl2;
extern TF_Zpgl2_Add* F_Zpgl2_Add;
extern TF_Zpgl2_Modi* F_Zpgl2_Modi;
extern TF_Zpgl2_Jh* F_Zpgl2_Jh;
