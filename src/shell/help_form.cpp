/*
 * Shows the local help page in a text browser and serves as a starting point for the tip, about
 * and reminder windows, each opened as a modal form. The page is set again at every activation.
 * The support button leaves the program through OpenWebAddress, which passes the address to the
 * desktop.
 */
#include "shell/help_form.h"

#include "common/login_state.h"
#include "common/ui/messages.h"
#include "common/ui/window_registry.h"
#include "platform/sys/program_dir.h"
#include "shell/about_form.h"
#include "shell/daily_tip_form.h"
#include "shell/reminders_form.h"
#include "shell/window_parts.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

TF_Rjbz* F_Rjbz = nullptr;

void ShowHelpWindow() {
    TF_Rjbz* f = Form(F_Rjbz);
    // F1 can be pressed while the help window itself is up; without this check its modal display
    // would be started a second time inside the first.
    if (!f->isVisible()) ShowModalForm(f);
}

void OpenWebAddress(const QString& address) {
    // fromUserInput also accepts an address without a scheme and adds one, which a plain QUrl
    // would not do.
    QDesktopServices::openUrl(QUrl::fromUserInput(address));
}

TF_Rjbz::TF_Rjbz(QWidget* parent) : FormBase(QStringLiteral("TF_Rjbz"), QStringLiteral("软件帮助"), parent) {
    resize(860, 600);
    auto* lay = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    Web1 = new QTextBrowser(PageControl1);
    Web1->setObjectName(QStringLiteral("Web1"));
    // Links to outside addresses go to the desktop's browser instead of being loaded into this
    // widget.
    Web1->setOpenExternalLinks(true);
    Web2 = new QTextBrowser(PageControl1);
    Web2->setObjectName(QStringLiteral("Web2"));
    Web2->setOpenExternalLinks(true);
    PageControl1->addTab(Web1, QStringLiteral("在线帮助"));
    PageControl1->addTab(Web2, QStringLiteral("软件帮助"));
    lay->addWidget(PageControl1, 1);

    btnSupport = NewButton(this, QStringLiteral("btnSupport"), QStringLiteral("技术支持"));
    btnMryt = NewButton(this, QStringLiteral("btnMryt"), QStringLiteral("每日一贴"));
    btnAbout = NewButton(this, QStringLiteral("btnAbout"), QStringLiteral("关于软件"));
    btnSjtx = NewButton(this, QStringLiteral("btnSjtx"), QStringLiteral("事件提醒"));
    btnExit = NewButton(this, QStringLiteral("btnExit"), QStringLiteral("退出"));
    btnHelp = NewButton(this, QStringLiteral("btnHelp"), QStringLiteral("软件帮助"));
    btnGuide = NewButton(this, QStringLiteral("btnGuide"), QStringLiteral("使用向导"));
    btnFeedback = NewButton(this, QStringLiteral("btnFeedback"), QStringLiteral("客户反馈"));
    // These three are children of the window but are not put into the button row, so without hide
    // they would appear on top of the other widgets at the window's corner.
    for (QPushButton* hidden : {btnHelp, btnGuide, btnFeedback}) hidden->hide();
    AddButtonRow(lay, {btnSupport, btnMryt, btnAbout, btnSjtx, btnExit});

    connect(btnSupport, &QPushButton::clicked, this, &TF_Rjbz::btnSupportClick);
    connect(btnMryt, &QPushButton::clicked, this, &TF_Rjbz::btnMrytClick);
    connect(btnAbout, &QPushButton::clicked, this, &TF_Rjbz::btnAboutClick);
    connect(btnSjtx, &QPushButton::clicked, this, &TF_Rjbz::btnSjtxClick);
    connect(btnExit, &QPushButton::clicked, this, &TF_Rjbz::close);
    connect(btnHelp, &QPushButton::clicked, this, &TF_Rjbz::btnHelpClick);
    connect(btnGuide, &QPushButton::clicked, this, &TF_Rjbz::btnGuideClick);
}

void TF_Rjbz::FormActivate() {
    PageControl1->setCurrentIndex(0);
    // Hiding the tab keeps its index, whereas removing it would leave btnHelpClick without a tab 1
    // to switch to.
    PageControl1->setTabVisible(1, false);
    // The path is built from the program folder, so the page is found whatever the current
    // directory is.
    Web1->setSource(QUrl::fromLocalFile(sys::ProgramPath(QStringLiteral("readme.htm"))));
}

void TF_Rjbz::btnSupportClick() {
    OpenWebAddress(MakerUrl);
}

void TF_Rjbz::btnMrytClick() {
    ShowModalForm(Form(F_Mryt));
}

void TF_Rjbz::btnAboutClick() {
    ShowModalForm(Form(F_About));
}

void TF_Rjbz::btnSjtxClick() {
    ShowModalForm(Form(F_Sjtx));
}

void TF_Rjbz::btnHelpClick() {
    PageControl1->setCurrentIndex(1);
    Web2->setSource(QUrl(MakerUrl));
}

void TF_Rjbz::btnGuideClick() {
    // The wizard is fetched by its class name, so its header is not needed here; a null result
    // leaves the click without effect.
    if (FormBase* guide = WindowInstance(QStringLiteral("TF_Guide"))) ShowModalForm(guide);
}
