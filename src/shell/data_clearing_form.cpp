/*
 * Offers two ways of clearing the database in one window: the first panel leads to the wizard or
 * to the second panel, where the operator picks what to keep. The clearing itself passes through
 * the offer of a backup, then a question, then ClearData. A backup that was wanted but failed ends
 * the run before anything is deleted.
 */
#include "shell/data_clearing_form.h"

#include "common/ui/messages.h"
#include "shell/data_clearing.h"
#include "shell/first_use_wizard.h"

#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

TF_Sjql* F_Sjql = nullptr;

TF_Sjql::TF_Sjql(QWidget* parent)
    : FormBase(QStringLiteral("TF_Sjql"), QStringLiteral("软件数据清理(系统初始化)"), parent) {
    // The owner matters beyond layout: Qt makes radio buttons with the same parent exclude each
    // other, so the pair in the group box and the pair in panel2 are independent choices.
    const auto radio = [](const char* name, const char* text, QWidget* owner) {
        auto* r = new QRadioButton(QString::fromUtf8(text), owner);
        r->setObjectName(QString::fromLatin1(name));
        return r;
    };
    panel1 = new QFrame(this);
    panel1->setObjectName(QStringLiteral("panel1"));
    auto* p1 = new QVBoxLayout(panel1);
    auto* way = new QGroupBox(QStringLiteral("操作方式选择"), panel1);
    auto* wayLay = new QVBoxLayout(way);
    rManual = radio("rManual", "我对软件很熟悉，直接进入数据清理界面，手动处理。", way);
    rGuide = radio("rGuide", "我对软件不是特别了解，打开使用向导按步骤进行。", way);
    wayLay->addWidget(rManual);
    wayLay->addWidget(rGuide);
    p1->addWidget(way);
    auto* note = new QLabel(
        QStringLiteral(
            "该功能用于对软件现有数据库进行清理维护。用户可以\r根据自己的实际情况，选择上面不同的操作方式。"),
        panel1);
    note->setWordWrap(true);
    p1->addWidget(note);
    btnOk = new QPushButton(QStringLiteral("确定(F5)"), panel1);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    p1->addWidget(btnOk, 0, Qt::AlignRight);

    panel2 = new QFrame(this);
    panel2->setObjectName(QStringLiteral("panel2"));
    auto* p2 = new QVBoxLayout(panel2);
    rKeep = radio("rKeep", "保留基本信息", panel2);
    rAll = radio("rAll", "删除所有数据(admin密码为空)", panel2);
    p2->addWidget(rKeep);
    p2->addWidget(rAll);
    // The option keeps what ClearData(KeepGoods) keeps: the hint says so.
    for (const char* hint : {"1：系统初始化将删除所有营业数据；", "2：数据删除后将不可恢复；",
                             "3：保留基本信息是指保留商品信息、操作员、员工、仓库和会员等基本信息，\r"
                             "供货商和客户将被清空(只保留系统内置的记录)，并将库存清零。"}) {
        auto* l = new QLabel(QString::fromUtf8(hint), panel2);
        l->setWordWrap(true);
        p2->addWidget(l);
    }
    btnOK2 = new QPushButton(QStringLiteral("确定(F6)"), panel2);
    btnOK2->setObjectName(QStringLiteral("btnOK2"));
    p2->addWidget(btnOK2, 0, Qt::AlignRight);

    // Belongs to the window and not to a panel, so it stays in view whichever panel is shown.
    btnExit = new QPushButton(QStringLiteral("退出(Esc)"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(panel1);
    lay->addWidget(panel2);
    lay->addWidget(btnExit, 0, Qt::AlignRight);
    resize(480, 300);

    BindKey(Qt::Key_F5, btnOk);
    // F6 clears whichever panel is shown; its questions still guard it.
    auto* f6 = new QShortcut(QKeySequence(Qt::Key_F6), this);
    connect(f6, &QShortcut::activated, this, &TF_Sjql::btnOK2Click);
    connect(btnOk, &QPushButton::clicked, this, &TF_Sjql::btnOkClick);
    connect(btnOK2, &QPushButton::clicked, this, &TF_Sjql::btnOK2Click);
    connect(btnExit, &QPushButton::clicked, this, &TF_Sjql::btnExitClick);
}

// Goes back to the first panel and presets the wizard and "keep basic data", so deleting
// everything has to be picked anew after each activation.
void TF_Sjql::FormActivate() {
    panel1->show();
    panel2->hide();
    rGuide->setChecked(true);
    rKeep->setChecked(true);
}

void TF_Sjql::btnOkClick() {
    if (rManual->isChecked()) {
        panel1->hide();
        panel2->show();
        return;
    }
    // The wizard takes this window's place: it is hidden first, and closed once ShowModalForm
    // returns.
    hide();
    ShowModalForm(Form(F_Guide));
    close();
}

// True means "go on", not "a copy exists": declining the backup also returns true. An empty path
// from BackupBeforeClearing means failure, with the reason in error.
bool TF_Sjql::backup() {
    if (!MsgAsk(QStringLiteral("系统初始化之前建议先备份数据库，现在是否备份数据库？"))) return true;
    QString error;
    const QString file = BackupBeforeClearing(&error);
    if (file.isEmpty()) {
        MsgInfo(QStringLiteral("备份失败，") + error + QStringLiteral("\r\n\r\n数据没有清理。"));
        return false;
    }
    MsgInfo(QStringLiteral("备份成功！备份文件保存在") + QDir::toNativeSeparators(file));
    return true;
}

void TF_Sjql::btnOK2Click() {
    // After a failed backup the window stays open for another try, whereas a "no" to the next
    // question closes it.
    if (!backup()) return;
    if (!MsgAsk(QStringLiteral("是否要删除所有营业数据？"))) {
        close();
        return;
    }
    // keepCompany stays false here, so with Everything the company row is not carried over, unlike
    // in the wizard. The KeepPartners depth is not offered in this window.
    ClearData(rKeep->isChecked() ? ClearDepth::KeepGoods : ClearDepth::Everything);
    MsgInfo(QStringLiteral("删除完成！"));
    close();
}

void TF_Sjql::btnExitClick() {
    close();
}
