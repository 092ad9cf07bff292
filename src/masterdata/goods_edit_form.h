#pragma once

#include "common/ui/form_base.h"

#include <QString>

#include <map>

class DataGrid;
class GoodsClassMenu;
class GoodsClassTree;
class NumberEdit;
class PictureField;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

// What the goods dialogs store of the typed values: trimmed texts, numbers read.
struct GoodsValues {
    QString className;
    QString sn;
    QString name;
    QString jm;
    QString sptm;
    QString ggName;
    QString unit;
    double jj = 0, sj = 0, lsj = 0;
    double sj1 = 0, sj2 = 0, sj3 = 0, sj4 = 0, sj5 = 0;
    int zdkc = 0;
    double bzq = 0;
    QString sccs;
    QString bz;
    double clxs = 0;
    bool iszp = false;
    int tclb = 0;
    double tc = 0;
};

// The two goods dialogs, "增加商品" (TF_Spxxgl_Add) and "修改商品" (TF_Spxxgl_Modi): the same two
// pages, the class panel, the unit list, the picture and the auxiliary units and extra barcodes
// of the item. What differs (opening, save, the rows the grids show) is in the two windows.
class GoodsEditForm : public FormBase {
    Q_OBJECT
public:
    // ---- shared handlers
    // Takes the class panel's node as the item's class (not the root).
    void setGoodsSN();
    // Proposes the barcode from the code (ParamTmzdsc, ParamTmscff).
    void setTm();
    void comTcblChange();
    void chkClClick();
    // "增加新单位..." chosen: the unit list.
    void ComDwChange();
    void btn_AdddwClick();
    void btn_ModidwClick();
    void btn_DeledwClick();
    void btn_AddtmClick();
    void btn_ModitmClick();
    void btn_DeletmClick();
    virtual void btnSaveClick() = 0;
    void btnExitClick();
    void ShowClassPanel();
    void HideClassPanel();

    // The unit list from jxc_dw, newest first, after "增加新单位..."; nothing chosen.
    void FillUnits();
    // Chooses the unit by name in the unit list.
    void SelectUnit(const QString& name);

    // ---- read by the auxiliary-unit and extra-barcode dialogs
    bool IsAdding() const { return adding_; }
    QString MainUnit() const;
    QString Barcode() const;
    // One of the eight prices as typed: g_jj, g_sj, g_sj1 … g_sj5, g_lsj.
    double Price(const QString& field) const;
    // The item's code the stored rows belong to (modify: the code it had when opened).
    virtual QString ItemCode() const { return {}; }

    // ---- controls (objectName = member name)
    QTabWidget* PageControl;
    QLineEdit* gc_name;
    QToolButton* btnClass;
    QLineEdit* g_sn;
    QLineEdit* g_sptm;
    QLineEdit* g_name;
    QLineEdit* gg_name;
    QComboBox* ComDw;
    NumberEdit* g_jj;
    NumberEdit* g_sj;
    NumberEdit* g_sj1;
    NumberEdit* g_sj2;
    NumberEdit* g_sj3;
    NumberEdit* g_sj4;
    NumberEdit* g_sj5;
    NumberEdit* g_lsj;
    QLineEdit* g_zdkc;
    QLineEdit* g_bzq;
    QLineEdit* g_sccs;
    QLineEdit* g_bz;
    QCheckBox* chkCl;
    QLineEdit* g_clxs;
    QCheckBox* chkZp;
    QComboBox* comTcbl;
    QLabel* lTcbl;
    NumberEdit* tTcbl;
    QLabel* lTcdw;
    PictureField* picField;
    QCheckBox* chkCmtx;
    QPushButton* btnSave;
    QPushButton* btnExit;
    // class panel
    QFrame* PanelClass;
    GoodsClassTree* DBTreeView;
    QPushButton* btnClassOK;
    QToolButton* btnClassOper;
    QPushButton* btnClassClose;
    GoodsClassMenu* classMenu;
    // page two
    DataGrid* cxGridDw;
    QPushButton* btn_Adddw;
    QPushButton* btn_Modidw;
    QPushButton* btn_Deledw;
    DataGrid* cxGridTm;
    QPushButton* btn_Addtm;
    QPushButton* btn_Moditm;
    QPushButton* btn_Deletm;

protected:
    GoodsEditForm(const QString& name, const QString& caption, bool adding);
    bool eventFilter(QObject* watched, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void FormClose() override;

    // The opening steps both dialogs share: first page, page two with ParamFzdw, the class
    // panel hidden and its tree reloaded, CallerTag. False when there is no class at all.
    bool prepareOpening(const QString& callerTag);
    // Retail and level prices shown per ParamLsj and ParamCs013; amount formats.
    void applyPriceSettings();
    // Commission kind shown with its amount.
    void showCommission(int kind, double amount);
    // The chosen class's next code (adding, with automatic numbering), then the barcode.
    void proposeCode();
    GoodsValues typedValues() const;
    // The required fields, in the order the dialogs check them (the code after the class
    // when adding, last when modifying), then the specification's length; false after
    // showing the refusal.
    bool checkRequired(const GoodsValues& v) const;
    // Asks about a name another item carries, with "重名提醒" ticked; false when the operator
    // declines.
    bool confirmNameInUse(const GoodsValues& v, qint64 ownId, const QString& question) const;
    // Opens the child-row dialog with DialogMode, then restores the hand-over values.
    void openRowDialog(const QString& window, const QString& mode);

    bool adding_;
    // The chosen class, and the class id last clicked in the panel (barcode prefix).
    QString gcCid_;
    QString gcSn_;
    QString prefixCid_;

private:
    std::map<QString, QWidget*> priceLabels_;
    bool fillingUnits_ = false;
};

// "增加新单位...", the first entry of every unit list.
inline constexpr char kNewUnitItem[] = "增加新单位...";

// The characters jxc_goods.gg_name holds.
inline constexpr int kGgNameLength = 64;

// The index of the unit in a unit list (its name as stored, letter for letter); a unit the
// list does not hold is added to it, so that a stored unit is shown and kept. -1 for "".
int FindOrAddUnit(QComboBox* units, const QString& name);
