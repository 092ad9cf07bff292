#pragma once

#include "common/ui/form_base.h"

class QPushButton;
class QTabWidget;
class QTextBrowser;

// "软件帮助": the local help page readme.htm of the program folder, and the buttons for
// support, the daily tip, the about box and today's reminders.
class TF_Rjbz : public FormBase {
    Q_OBJECT
public:
    explicit TF_Rjbz(QWidget* parent = nullptr);

    void FormActivate() override;

    void btnSupportClick();
    void btnMrytClick();
    void btnAboutClick();
    void btnSjtxClick();
    void btnHelpClick();
    void btnGuideClick();

    QTabWidget* PageControl1;
    QTextBrowser* Web1;  // "在线帮助"
    QTextBrowser* Web2;  // "软件帮助", its tab hidden
    QPushButton* btnSupport;
    QPushButton* btnMryt;
    QPushButton* btnAbout;
    QPushButton* btnSjtx;
    QPushButton* btnExit;
    // Part of the design, never shown.
    QPushButton* btnHelp;
    QPushButton* btnGuide;
    QPushButton* btnFeedback;
};

extern TF_Rjbz* F_Rjbz;

// F1 in every window: the help window, unless it is showing already.
void ShowHelpWindow();
// Opens a web address in the operator's browser.
void OpenWebAddress(const QString& address);
