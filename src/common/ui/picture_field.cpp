/*
 * Shows and edits the one picture that belongs to a record, from a camera window or a chosen file.
 * SetMode comes first, since the adding flag and the name decide where a photograph goes and which
 * file is shown or deleted. While adding, nothing reaches the record's own file until Store copies
 * it; while modifying, the camera is given the record's name directly and clearing deletes the
 * stored file at once. The path field, pending_ and shown_ hold the state between these steps.
 */
#include "common/ui/picture_field.h"

#include "common/login_state.h"
#include "common/picture_files.h"
#include "common/ui/form_base.h"
#include "common/ui/messages.h"
#include "common/ui/window_registry.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString kPhotoName = QStringLiteral("jxc");
const QString kCameraWindow = QStringLiteral("TF_Spxxgl_Pic");
}  // namespace

PictureField::PictureField(QWidget* parent, const QString& caption) : QWidget(parent) {
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(caption, this));
    tpic = new QLineEdit(this);
    tpic->setObjectName(QStringLiteral("tpic"));
    tpic->setReadOnly(true);
    top->addWidget(tpic, 1);
    btnPic = new QToolButton(this);
    btnPic->setObjectName(QStringLiteral("btnPic"));
    btnPic->setText(QStringLiteral("操作"));
    btnPic->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(btnPic);
    btnRPz = menu->addAction(QStringLiteral("拍照(&X)"));
    btnRPz->setObjectName(QStringLiteral("btnRPz"));
    btnRLl = menu->addAction(QStringLiteral("浏览(&Y)"));
    btnRLl->setObjectName(QStringLiteral("btnRLl"));
    btnRQc = menu->addAction(QStringLiteral("清除(&Z)"));
    btnRQc->setObjectName(QStringLiteral("btnRQc"));
    btnPic->setMenu(menu);
    top->addWidget(btnPic);
    lay->addLayout(top);
    Image_Pic = new QLabel(this);
    Image_Pic->setObjectName(QStringLiteral("Image_Pic"));
    Image_Pic->setAlignment(Qt::AlignCenter);
    Image_Pic->setMinimumSize(180, 180);
    Image_Pic->setFrameShape(QFrame::StyledPanel);
    Image_Pic->setStyleSheet(QStringLiteral("background: white;"));
    lay->addWidget(Image_Pic, 1);
    connect(btnRPz, &QAction::triggered, this, &PictureField::btnRPzClick);
    connect(btnRLl, &QAction::triggered, this, &PictureField::btnRLlClick);
    connect(btnRQc, &QAction::triggered, this, &PictureField::btnRQcClick);
}

// Sets only the mode and the name; the path, the picture and a pending photograph stay until
// Clear. The camera entry is enabled only when its window is registered.
void PictureField::SetMode(bool adding, const QString& name) {
    adding_ = adding;
    name_ = name;
    btnRPz->setEnabled(IsWindowRegistered(kCameraWindow));
}

void PictureField::clearImage() {
    Image_Pic->clear();
    shown_ = false;
}

// Forgets a pending photograph without deleting its file; btnRQcClick removes that file itself
// before it comes here.
void PictureField::Clear() {
    tpic->clear();
    pending_ = false;
    clearImage();
}

void PictureField::ShowStored() {
    const QString path = PicturePath(name_ + QStringLiteral(".jpg"));
    if (QFileInfo::exists(path)) ShowFile(path);
}

void PictureField::ShowFile(const QString& path) {
    QImageReader reader(path);
    // Applies the orientation stored in the image, so photographs taken sideways appear upright.
    reader.setAutoTransform(true);
    const QImage img = reader.read();
    if (img.isNull()) {
        clearImage();
        return;
    }
    // Before the layout has run the label can be smaller than its minimum, so the larger of the
    // two sizes counts. At 180 by 180 the box is 176 by 176, and a 1600 by 800 picture is shown as
    // 176 by 88.
    const QSize box = Image_Pic->size().expandedTo(Image_Pic->minimumSize()) - QSize(4, 4);
    Image_Pic->setPixmap(QPixmap::fromImage(img.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    shown_ = true;
}

QString PictureField::ChosenPath() const {
    return tpic->text().trimmed();
}

void PictureField::Store(const QString& name) {
    const QString target = name + QStringLiteral(".jpg");
    if (!ChosenPath().isEmpty()) SavePicture(ChosenPath(), target);
    // The photograph goes to the same target after the chosen file. Its temporary file is removed
    // so that it is not left over for the next record.
    if (pending_) {
        const QString photo = PicturePath(kPhotoName + QStringLiteral(".jpg"));
        SavePicture(photo, target);
        QFile::remove(photo);
    }
}

void PictureField::btnRPzClick() {
    FormBase* camera = WindowInstance(kCameraWindow);
    if (!camera) return;
    FormParam6 = adding_ ? kPhotoName : name_;
    // Emptied before the call, so that a path left by an earlier use is not taken for a new
    // photograph.
    FormParam8.clear();
    ShowModalForm(camera);
    if (!FormParam8.isEmpty()) {
        ShowFile(FormParam8);
        if (adding_) pending_ = true;
    } else {
        clearImage();
    }
    FormParam6.clear();
    FormParam8.clear();
}

void PictureField::btnRLlClick() {
    const QString path =
        AskOpenFileName(QStringLiteral("选择图片"), QStringLiteral("图片文件 (*.bmp *.jpg *.png)"));
    if (path.isEmpty()) return;
    tpic->setText(path);
    ShowFile(path);
    // The file chosen last replaces a waiting photograph, which Store would otherwise also save
    // under the record's name.
    if (adding_) pending_ = false;
}

void PictureField::btnRQcClick() {
    const QString question = QStringLiteral("您确定要删除当前会员的照片吗？");
    if (adding_) {
        const QString photo = PicturePath(kPhotoName + QStringLiteral(".jpg"));
        // The question is asked only when a photograph would really be deleted; a merely chosen
        // file is dropped without asking, as its original stays on disk.
        if (pending_ && QFileInfo::exists(photo)) {
            if (!MsgAsk(question)) return;
            QFile::remove(photo);
        }
        Clear();
        return;
    }
    const QString stored = PicturePath(name_ + QStringLiteral(".jpg"));
    // The existence test comes first, so the operator is not asked about a picture that was never
    // stored.
    if (!QFileInfo::exists(stored) || !MsgAsk(question)) return;
    clearImage();
    tpic->clear();
    QFile::remove(stored);
}
