#pragma once

#include "common/ui/form_base.h"

#include <QHash>
#include <QPixmap>

class QFrame;
class QLabel;
class QMenu;
class QStackedWidget;
class QTimer;
class QToolButton;

// The back office's home: the top panel, the seven menu buttons on the left that switch
// the centre panel, the panels' buttons (opened through the navigation table), the
// status bar and the timers.
class TF_MainForm : public FormBase {
    Q_OBJECT
public:
    TF_MainForm();  // created hidden

    // The first showing: skin, login, start-up timer, then shown maximised.
    void Start();
    // The first showing's steps up to the start-up timer; false when the program ends.
    bool FormShow();
    // The maker's names in the title, the brand, the links and the status bar.
    void ShowBrand();
    void FormActivate() override;
    bool FormCloseQuery() override;
    void KeyF2() override;  // the screen lock
    void KeyEsc() override { close(); }

    void menu1_btnClick();
    void menu2_btnClick();
    void menu3_btnClick();
    void menu4_btnClick();
    void menu5_btnClick();
    void menu6_btnClick();
    void menu8_btnClick();
    void Timer1Timer();
    // The automatic backup: silent, every configured number of hours.
    void TimerBackUpTimer();
    void RzStatusPane_HelpClick();
    // A panel button or till-view item by name: runs its navigation entry.
    void NavClick(const QString& button);
    void btn_HbglClick();

    // The visible menu panel's number (1 … 8).
    int CurrentMenu() const;
    QToolButton* Button(const QString& name) const { return buttons_.value(name); }

    QFrame* RzPanel_Top;
    QFrame* RzPanel_Left;
    QFrame* RzPanel_Foot;
    QStackedWidget* pnlCenter;
    QHash<int, QWidget*> menuPanels;  // RzPanel_MenuN by N
    QLabel* lBrand;
    QToolButton* homeUrl;  // links to MakerUrl
    QToolButton* homeUrl_Left;
    QLabel* RzStatusPane_Rj;
    QLabel* RzStatusPane_Admin;
    QLabel* RzStatusPane_Db;  // where the data lives (the whole text in its tool tip)
    QLabel* RzClockStatus;
    QToolButton* RzStatusPane_Help;
    QLabel* RzStatusPane_Btns;
    QMenu* PopupMenu_Pos;
    QTimer* Timer1;      // start-up, once
    QTimer* TimerClock;  // the status bar's clock
    QTimer* TimerBackUp;  // automatic backup

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    struct FlowButtons {
        const char* document[3];
        const char* stock[2];
        const char* order;
    };
    void buildTop();
    void buildLeft();
    void buildPanels();
    void buildFoot();
    void showMenu(int n);
    void setShown(const char* button, bool shown);
    void showFlow(const FlowButtons& flow, bool stockDocument, bool orders);
    void updateAvailability();
    // The title names the company by its short name, as the settings now have it.
    void showTitle();

    QPixmap bg_;
    QHash<QString, QToolButton*> buttons_;
};

extern TF_MainForm* F_MainForm;
