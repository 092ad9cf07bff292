#pragma once

#include "common/ui/form_base.h"
#include "platform/db/query.h"
#include "pos/till_sale.h"

#include <QHash>
#include <functional>

class CodedCombo;
class NumberEdit;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableWidget;

// "POS终端": the till. The sale's lines live in jxc_lsxssp under the number and the cashier;
// the window shows them, runs the lookup, the line edits, the payment and the devices, and
// dispatches the keys of the key map (jxc_gnb).
class TF_PosMainForm : public FormBase {
    Q_OBJECT
public:
    TF_PosMainForm();

    // The program's first showing: the login (ending the program without one), the log row,
    // shown maximised; the start-of-work steps follow at the first activation.
    void Start();
    bool FormShow();
    void FormActivate() override;
    bool FormCloseQuery() override;

    void setInitValue(const QString& number = {});
    void openGridViewData(const QString& number);
    // The key dispatch by virtual-key code; true when the key did something.
    bool FormKeyDown(int code);
    void loadKey();

    void setFilterGoods(const QString& key);
    void selectGoods();
    void updateBottomHjje();
    void updateBottomJe();
    void posYxsp(int mode);  // 1 quantity, 2 price
    void btnSaveClick();     // the quantity and price panel
    void btnExitClick();
    void setZp();
    void delCurrRec();
    void delAllRec();
    void posFk();
    void openQx();
    void ComKxInit();
    void setMoneyValue(const QString& amount);
    void showPicture();
    void posHy();
    void btnCloseClick();   // the member panel's hide button
    void btnRhyaddClick();  // adds a member with the member desk's window
    void btnRhyxfClick();   // tops up the chosen member's stored value
    void N12Click();        // the gifts given with a sale
    void posGD();
    void posJG();
    void shiftHandover();
    void setFontSize();
    void updateMenu();
    // The display port and decimals dialogs: no menu entry or key calls these.
    void N2Click();
    void N11Click();

    // The current line's id; 0 without lines.
    qint64 CurrentLineId() const;
    // Makes the line with that id current.
    void SelectLine(qint64 id);
    // Member panel: shows the member chosen for the sale (or the key legend when none).
    void ShowMemberPanel(bool member);
    // The member panel's fields filled with the member's values, or cleared.
    void ShowMember(const TillMember& m);
    void ClearMember();
    TillSale& Sale() { return sale_; }

    // The program's end after the exit question (set by the program; tests record it).
    static void SetProgramEnd(std::function<void()> end);

    QLabel* gldjh;
    QLabel* hjje;
    CodedCombo* comCk;
    CodedCombo* comUser;
    QLabel* pos_Name;
    QLabel* compName;
    QLabel* pos_Status;
    QLabel* RzStatusPane_Soft;
    QLineEdit* tbh;
    QTableWidget* cxGrid;
    QLabel* lblFooter;
    QFrame* RzPanel_Bottom;
    QFrame* RzPanel_Bottom1;
    QFrame* RzPanel_Bottom2;
    QLabel* hy_bh;
    QLabel* hy_name;
    QLabel* hl_name;
    QLabel* hl_zk;
    QLabel* hy_jf;
    QLabel* hy_zhye;
    QPushButton* btnClose;
    QHash<QString, QLabel*> keyLabels;  // function name -> legend label
    QPushButton* btnHelp1;
    QPushButton* btnHelp2;
    QPushButton* btnMenu;
    QMenu* PopupMenu1;
    // The quantity and price panel.
    QFrame* RzPanel_Spsl;
    QLabel* lblSpmc;
    NumberEdit* spyj;
    QLabel* ysl;
    NumberEdit* xsl;
    QCheckBox* chkDj;
    QPushButton* btnSaveSl;
    QPushButton* btnExitSl;
    // The goods picker.
    QFrame* RzPanel_Goods;
    QTableWidget* gridGoods;
    QLabel* imgGoods;

    // The start of the cashier's shift, "yyyy-MM-dd HH:mm:ss": set at activation (where the shift
    // a restart interrupted began) and after a handover.
    QString ShiftStart;

    db::Query Q_Posxs;
    db::Query Q_PosGoods;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void KeyF5() override { FormKeyDown(116); }
    void KeyEsc() override { FormKeyDown(27); }
    void KeyF2() override { FormKeyDown(113); }
    void KeyF9() override { FormKeyDown(120); }
    void KeyF1() override { FormKeyDown(112); }

private:
    void buildMenu();
    // The code field takes the focus back, unless the quantity panel or the picker is open.
    void focusCode();
    // Up (-1) or Down (1) makes the line above or below current.
    void moveLine(int step);
    bool mayChangePrice() const;
    void fitColumns();
    void fillPicker();
    bool hasLines() const;
    void openByName(const QString& className);
    // A window the till opens only between sales: false when this program does not carry
    // it, or (with the refusal shown) while the sale has lines.
    bool mayOpenBetweenSales(const QString& className, const QString& refusal);
    void afterPayment(const QString& number, bool print, int copies);
    void fillLegend();

    TillSale sale_;
    // The sales left open when a till of this machine stopped, not yet taken up again.
    QStringList leftOpen_;
    QHash<QString, int> keys_;  // function name -> key code
    bool activated_ = false;
    bool fitting_ = false;
    int panelMode_ = 0;
    qint64 panelLine_ = 0;
};

extern TF_PosMainForm* F_PosMainForm;
