#pragma once

#include "common/ui/form_base.h"

#include <QStringList>

class QComboBox;
class QPushButton;

// Skins are style sheets in skinfiles/<name>.qss, chosen per operator (jxc_skin).

// The skins found in skinfiles/, by name, sorted without regard to case.
QStringList SkinNames();
// Applies a skin to every window of the program; a missing file leaves the look as it is.
void ChangeSkin(const QString& name);
// The skin last applied ("" before any).
QString CurrentSkin();
// The logged-in operator's skin; a first-time operator gets "iMaginary", stored for him.
QString OperatorSkin();
// Applies the logged-in operator's skin.
void setAdminSkin();
// Before anybody is logged in: the skin of the first row of jxc_skin.
void ApplyStartSkin();

// The skin chooser "更换皮肤": a choice is shown at once and stored on "确定更换".
class TF_Skin : public FormBase {
    Q_OBJECT
public:
    TF_Skin();

    void FormActivate() override;
    void comSkinChange();
    void btnOKClick();

    QComboBox* comSkin;
    QPushButton* btnOK;

private:
    bool filling_ = false;
};

extern TF_Skin* F_Skin;
