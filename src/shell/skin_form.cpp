#include "shell/skin_form.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "platform/sys/program_dir.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TF_Skin* F_Skin = nullptr;

namespace {

const QString kDefaultSkin = QStringLiteral("iMaginary");

QString& currentSkin() {
    static QString name;
    return name;
}

QString skinFile(const QString& name) {
    return sys::ProgramPath(QStringLiteral("skinfiles/") + name + QStringLiteral(".qss"));
}

}  // namespace

QStringList SkinNames() {
    QStringList names;
    const QDir dir(sys::ProgramPath(QStringLiteral("skinfiles")));
    for (const QFileInfo& fi : dir.entryInfoList({QStringLiteral("*.qss")}, QDir::Files))
        names << fi.completeBaseName();
    names.sort(Qt::CaseInsensitive);
    return names;
}

void ChangeSkin(const QString& name) {
    QFile f(skinFile(name));
    if (name.isEmpty() || !f.open(QIODevice::ReadOnly)) return;
    const QString sheet = QString::fromUtf8(f.readAll());
    // The same base style under every skin, whatever the desktop offers.
    if (QApplication::style()->name() != QLatin1String("fusion"))
        QApplication::setStyle(QStringLiteral("Fusion"));
    qApp->setStyleSheet(sheet);
    currentSkin() = name;
}

QString CurrentSkin() {
    return currentSkin();
}

QString OperatorSkin() {
    const QString skin =
        Db().scalar(QStringLiteral("select skin_name from jxc_skin where a_name=?1 order by id limit 1"),
                    {CurOperatorName})
            .toString();
    if (!skin.isEmpty()) return skin;
    Db().exec(QStringLiteral("insert into jxc_skin (skin_name,a_name) values (?1,?2)"),
              {kDefaultSkin, CurOperatorName});
    return kDefaultSkin;
}

void setAdminSkin() {
    ChangeSkin(OperatorSkin());
}

void ApplyStartSkin() {
    ChangeSkin(GetSqlValue(QStringLiteral("select skin_name from jxc_skin order by id limit 1")));
}

TF_Skin::TF_Skin() : FormBase(QStringLiteral("TF_Skin"), QStringLiteral("更换皮肤")) {
    auto* label = new QLabel(QStringLiteral("请选择皮肤："), this);
    comSkin = new QComboBox(this);
    comSkin->setObjectName(QStringLiteral("comSkin"));
    comSkin->setMaxVisibleItems(20);
    comSkin->setMinimumWidth(200);
    btnOK = new QPushButton(QStringLiteral("确定更换"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));

    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(comSkin, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 18);
    layout->setSpacing(18);
    layout->addLayout(row);
    layout->addLayout(buttons);

    connect(comSkin, &QComboBox::currentIndexChanged, this, [this] { comSkinChange(); });
    connect(btnOK, &QPushButton::clicked, this, &TF_Skin::btnOKClick);
    BindKey(Qt::Key_F5, btnOK);
}

void TF_Skin::FormActivate() {
    filling_ = true;
    comSkin->clear();
    comSkin->addItems(SkinNames());
    comSkin->setCurrentIndex(comSkin->findText(OperatorSkin()));
    filling_ = false;
}

// A choice is previewed at once, before it is confirmed.
void TF_Skin::comSkinChange() {
    if (filling_ || comSkin->currentIndex() < 0) return;
    ChangeSkin(comSkin->currentText());
}

void TF_Skin::btnOKClick() {
    if (comSkin->currentIndex() >= 0)
        Db().exec(QStringLiteral("update jxc_skin set skin_name=?1 where a_name=?2"),
                  {comSkin->currentText(), CurOperatorName});
    accept();
}
