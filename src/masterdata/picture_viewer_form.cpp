/*
 * Shows the picture file named by FormParam6 at its own size in a scrollable window, or tells the
 * user that there is none.
 */
#include "masterdata/picture_viewer_form.h"

#include "common/login_state.h"
#include "common/picture_files.h"
#include "common/ui/dialog_buttons.h"
#include "common/ui/messages.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

TF_Spxxgl_Pic2* F_Spxxgl_Pic2 = nullptr;

TF_Spxxgl_Pic2::TF_Spxxgl_Pic2() : FormBase(QStringLiteral("TF_Spxxgl_Pic2"), QStringLiteral("图片查看")) {
    auto* lay = new QVBoxLayout(this);
    scroll = new QScrollArea(this);
    scroll->setAlignment(Qt::AlignCenter);
    Image1 = new QLabel;
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    scroll->setWidget(Image1);
    // The label fills the window when the picture is smaller, which keeps it centred; a larger
    // picture brings up the scroll bars.
    scroll->setWidgetResizable(true);
    lay->addWidget(scroll, 1);
    btnExit = NewButton(this, QStringLiteral("btnExit"), QStringLiteral("退出(Esc)"));
    AddButtonRow(lay, {btnExit});
    connect(btnExit, &QPushButton::clicked, this, &QDialog::close);
    resize(640, 520);
}

void TF_Spxxgl_Pic2::FormActivate() {
    // Cleared first, so that a failed load does not leave the previous picture on view.
    Image1->clear();
    const QString path = PicturePath(FormParam6);
    const QPixmap pic(path);
    // An empty name is checked by itself, and isNull catches a file that exists but is not a
    // readable image.
    if (FormParam6.isEmpty() || !QFileInfo::exists(path) || pic.isNull()) {
        MsgInfo(QStringLiteral("图片不存在！"));
        return;
    }
    Image1->setPixmap(pic);
}
