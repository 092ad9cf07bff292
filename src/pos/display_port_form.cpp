/*
 * Two settings dialogs, one for the customer display's port and one for the checkout decimals. The
 * constructors build the widgets and tie the save button and F5 to btnSaveClick; FormActivate
 * fills the fields from the database, and saving writes them back and closes the dialog. The
 * decimals also go into ParamPosfkws, while the port is written to its table only.
 */
#include "pos/display_port_form.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/ui/dialog_buttons.h"
#include "common/ui/messages.h"
#include "platform/devices/devices.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TF_Posxs_Kx* F_Posxs_Kx = nullptr;
TF_Posxs_Xsws* F_Posxs_Xsws = nullptr;

TF_Posxs_Kx::TF_Posxs_Kx() : FormBase(QStringLiteral("TF_Posxs_Kx"), QStringLiteral("客显设置")) {
    auto* root = new QVBoxLayout(this);
    auto* portBox = new QGroupBox(QStringLiteral("选择端口"), this);
    auto* pl = new QHBoxLayout(portBox);
    pl->addWidget(new QLabel(QStringLiteral("选择客显使用的端口："), portBox));
    comPort = new QComboBox(portBox);
    comPort->setObjectName(QStringLiteral("comPort"));
    comPort->setMinimumWidth(120);
    pl->addWidget(comPort);
    root->addWidget(portBox);
    auto* testBox = new QGroupBox(QStringLiteral("客显测试"), this);
    auto* tl = new QFormLayout(testBox);
    // Builds one row of amount field and test button. Each button's handler captures its own
    // field, so one btnTestClick serves all four rows.
    auto amount = [this, testBox, tl](const QString& name, const QString& caption) {
        auto* row = new QHBoxLayout;
        auto* e = new QLineEdit(testBox);
        e->setObjectName(name);
        e->setMaxLength(8);
        auto* b = NewButton(testBox, name + QStringLiteral("Test"), QStringLiteral("测试"));
        connect(b, &QPushButton::clicked, this, [this, e] { btnTestClick(e); });
        row->addWidget(e);
        row->addWidget(b);
        tl->addRow(caption, row);
        return e;
    };
    tdj = amount(QStringLiteral("tdj"), QStringLiteral("单价："));
    tzj = amount(QStringLiteral("tzj"), QStringLiteral("总计："));
    tsk = amount(QStringLiteral("tsk"), QStringLiteral("收款："));
    tzl = amount(QStringLiteral("tzl"), QStringLiteral("找零："));
    root->addWidget(testBox);
    btnSave = NewButton(this, QStringLiteral("btnSave"), QStringLiteral("确定(F5)"));
    btnExit = NewButton(this, QStringLiteral("btnExit"), QStringLiteral("退出(Esc)"));
    AddButtonRow(root, {btnSave, btnExit});
    connect(btnSave, &QPushButton::clicked, this, &TF_Posxs_Kx::btnSaveClick);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::close);
    BindKey(Qt::Key_F5, btnSave);
}

void TF_Posxs_Kx::FormActivate() {
    comPort->clear();
    // The port names the device map leads to a device, as the display itself is addressed.
    QStringList ports = devices::SerialPortNames();
    // With no port reported, fixed names keep the list from being empty, so a port can still be
    // chosen and saved.
    if (ports.isEmpty()) ports = {QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3"),
                                  QStringLiteral("COM4")};
    comPort->addItems(ports);
    comPort->setCurrentIndex(0);
    for (QLineEdit* e : {tdj, tzj, tsk, tzl}) e->setText(QStringLiteral("0"));
    const QString stored = GetSqlValue(QStringLiteral("select pos_com from jxc_poskx "));
    // A stored port that is not in the list makes findText return -1, which clears the selection;
    // saving then leaves the stored port alone. With nothing stored, the first port stays
    // selected.
    if (!stored.isEmpty()) comPort->setCurrentIndex(comPort->findText(stored));
}

void TF_Posxs_Kx::btnSaveClick() {
    const QString port = comPort->currentText();
    if (comPort->currentIndex() >= 0 && !port.isEmpty()) {
        // Replacing the row takes a delete and an insert; one transaction keeps them together, so
        // the table is not left without a port between the two.
        db::Transaction tx(Db());
        Db().exec(QStringLiteral("delete from jxc_poskx"));
        Db().exec(QStringLiteral("insert into jxc_poskx (pos_com) values (?1)"), {port});
        tx.commit();
    }
    close();
}

void TF_Posxs_Kx::btnTestClick(QLineEdit* amount) {
    // Any setting other than the text "2400" means 9600. The port comes from the box and not from
    // the table, so it can be tried before it is saved.
    const int baud = CustomerDisplayBaud == QLatin1String("2400") ? 2400 : 9600;
    devices::ShowAmount(comPort->currentText(), baud, amount->text().trimmed());
}

TF_Posxs_Xsws::TF_Posxs_Xsws() : FormBase(QStringLiteral("TF_Posxs_Xsws"), QStringLiteral("系统小数位数设置")) {
    auto* root = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("本系统使用的小数位数是："), this));
    tws = new QLineEdit(this);
    tws->setObjectName(QStringLiteral("tws"));
    tws->setMaxLength(2);
    // The range lets a minus sign in, so a negative entry can reach btnSaveClick and be answered
    // with its message.
    tws->setValidator(new QIntValidator(-9, 9, tws));
    tws->setMaximumWidth(50);
    row->addWidget(tws);
    root->addLayout(row);
    btnSave = NewButton(this, QStringLiteral("btnSave"), QStringLiteral("确定(F5)"));
    btnExit = NewButton(this, QStringLiteral("btnExit"), QStringLiteral("取消(Esc)"));
    AddButtonRow(root, {btnSave, btnExit});
    connect(btnSave, &QPushButton::clicked, this, &TF_Posxs_Xsws::btnSaveClick);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::close);
    connect(tws, &QLineEdit::returnPressed, this, &TF_Posxs_Xsws::btnSaveClick);
    BindKey(Qt::Key_F5, btnSave);
}

void TF_Posxs_Xsws::FormActivate() {
    const QString v = GetSqlValue(QStringLiteral("select cs_posfkws from jxc_xtcs"));
    tws->setText(v.isEmpty() ? QStringLiteral("0") : v);
}

void TF_Posxs_Xsws::btnSaveClick() {
    const QString value = tws->text().trimmed();
    bool ok = false;
    const int n = value.toInt(&ok);
    // An empty field or a lone "-" is no number: nothing is saved and the dialog stays open.
    if (!ok) return;
    if (n < 0) {
        MsgInfo(QStringLiteral("小数位数不能为负数！"));
        return;
    }
    // The update has no condition and adds no row, so it relies on jxc_xtcs already holding its
    // parameter row.
    Db().exec(QStringLiteral("update jxc_xtcs set cs_posfkws=?1"), {n});
    // Keeps the value in memory equal to the stored one, so code reading ParamPosfkws gets the new
    // setting without another query.
    ParamPosfkws = QString::number(n);
    MsgInfo(QStringLiteral("保存成功！"));
    close();
}
