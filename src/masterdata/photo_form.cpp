/*
 * Takes a photograph with the first camera found and stores it as a JPG named after FormParam6,
 * reporting the path in FormParam8. FormActivate resets the state, shows a picture already stored
 * and starts the camera; btnPzClick asks for a shot, which arrives later in onCaptured, and
 * btnSaveClick writes it. taken_ links these steps: it is "1" once a shot has arrived since the
 * window was activated. Closing the window and destroying it both release the camera.
 */
#include "masterdata/photo_form.h"

#include "common/login_state.h"
#include "common/picture_files.h"
#include "common/ui/dialog_buttons.h"
#include "common/ui/messages.h"

#include <QCamera>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageCapture>
#include <QLabel>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVideoWidget>

TF_Spxxgl_Pic* F_Spxxgl_Pic = nullptr;

TF_Spxxgl_Pic::TF_Spxxgl_Pic() : FormBase(QStringLiteral("TF_Spxxgl_Pic"), QStringLiteral("采集照片")) {
    auto* lay = new QVBoxLayout(this);
    auto* views = new QHBoxLayout;
    // The video output and the capture session are made only when there is a camera.
    CameraBox = new QFrame(this);
    CameraBox->setObjectName(QStringLiteral("CameraBox"));
    CameraBox->setMinimumSize(320, 240);
    CameraBox->setFrameShape(QFrame::StyledPanel);
    CameraBox->setStyleSheet(QStringLiteral("#CameraBox { background: #202020; }"));
    // An empty layout is put in place now, because FormActivate adds the video widget through
    // CameraBox->layout().
    new QVBoxLayout(CameraBox);
    views->addWidget(CameraBox, 1);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setMinimumSize(320, 240);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setFrameShape(QFrame::StyledPanel);
    Image1->setStyleSheet(QStringLiteral("background: white;"));
    views->addWidget(Image1, 1);
    lay->addLayout(views, 1);
    lCamera = new QLabel(this);
    lCamera->setObjectName(QStringLiteral("lCamera"));
    lCamera->setStyleSheet(QStringLiteral("color: #c00000;"));
    lay->addWidget(lCamera);
    btnPz = NewButton(this, QStringLiteral("btnPz"), QStringLiteral("拍照"));
    btnSave = NewButton(this, QStringLiteral("btnSave"), QStringLiteral("保存"));
    btnExit = NewButton(this, QStringLiteral("btnExit"), QStringLiteral("退出"));
    AddButtonRow(lay, {btnPz, btnSave, btnExit});
    connect(btnPz, &QPushButton::clicked, this, &TF_Spxxgl_Pic::btnPzClick);
    connect(btnSave, &QPushButton::clicked, this, &TF_Spxxgl_Pic::btnSaveClick);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::close);
}

TF_Spxxgl_Pic::~TF_Spxxgl_Pic() {
    stopCamera();
}

void TF_Spxxgl_Pic::FormActivate() {
    Image1->clear();
    // Drops the shot of an earlier visit, so that saving without a new one cannot store it under
    // another name.
    photo_ = QImage();
    taken_ = QStringLiteral("0");
    const QString existing = PicturePath(FormParam6 + QStringLiteral(".jpg"));
    if (QFileInfo::exists(existing)) {
        // The path is reported even if the file cannot be read as an image; just the preview is
        // then left empty.
        FormParam8 = existing;
        const QImage img(existing);
        if (!img.isNull())
            Image1->setPixmap(QPixmap::fromImage(
                img.scaled(Image1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    }
    // Stays disabled until a camera has been started, which also covers the early return below.
    btnPz->setEnabled(false);
    const auto devices = QMediaDevices::videoInputs();
    if (devices.isEmpty()) {
        lCamera->setText(QStringLiteral("没有检测到摄像头，不能拍照。"));
        return;
    }
    lCamera->setText(QStringLiteral("摄像头：") + devices.first().description());
    // The window may be activated again while a camera is running, so the old one is released
    // before a new one is made.
    stopCamera();
    // The session and the video widget are made once and reused; the camera and the capture object
    // are new at each activation.
    if (!session_) {
        session_ = new QMediaCaptureSession(this);
        Camera = new QVideoWidget(CameraBox);
        Camera->setObjectName(QStringLiteral("Camera"));
        CameraBox->layout()->addWidget(Camera);
        session_->setVideoOutput(Camera);
    }
    camera_ = new QCamera(devices.first(), this);
    capture_ = new QImageCapture(this);
    session_->setCamera(camera_);
    session_->setImageCapture(capture_);
    connect(capture_, &QImageCapture::imageCaptured, this, &TF_Spxxgl_Pic::onCaptured);
    connect(capture_, &QImageCapture::errorOccurred, this, [](int, QImageCapture::Error, const QString&) {
        MsgInfo(QStringLiteral("不能拍照，请检查摄像头！"));
    });
    camera_->start();
    btnPz->setEnabled(true);
}

void TF_Spxxgl_Pic::FormClose() {
    stopCamera();
}

// Detaches both objects from the session before deleting them, so the session is not left pointing
// at them. The pointers are then cleared, which makes a second call, such as from the destructor
// after FormClose, do nothing further.
void TF_Spxxgl_Pic::stopCamera() {
    if (camera_) camera_->stop();
    if (session_) {
        session_->setCamera(nullptr);
        session_->setImageCapture(nullptr);
    }
    delete capture_;
    delete camera_;
    capture_ = nullptr;
    camera_ = nullptr;
}

// capture() returns at once with an id, or a negative number if it could not start. The picture
// itself comes through imageCaptured.
void TF_Spxxgl_Pic::btnPzClick() {
    if (!capture_ || !capture_->isReadyForCapture() || capture_->capture() < 0)
        MsgInfo(QStringLiteral("不能拍照，请检查摄像头！"));
}

void TF_Spxxgl_Pic::onCaptured(int, const QImage& image) {
    if (image.isNull()) {
        MsgInfo(QStringLiteral("不能拍照，请检查摄像头！"));
        return;
    }
    // The full-size image is kept for saving; the scaled one is just for display. A null image
    // returned earlier, so a failed shot leaves the previous one in place.
    photo_ = image;
    Image1->setPixmap(
        QPixmap::fromImage(image.scaled(Image1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    taken_ = QStringLiteral("1");
}

// Without a new shot nothing is written and FormParam8 stays as it was. The path is set only after
// a successful write, but the window closes in either case.
void TF_Spxxgl_Pic::btnSaveClick() {
    if (taken_ == QLatin1String("1")) {
        QDir().mkpath(PictureDir());
        const QString target = PicturePath(FormParam6 + QStringLiteral(".jpg"));
        // 90 is the JPG quality on Qt's scale of 0 to 100.
        if (photo_.save(target, "JPG", 90))
            FormParam8 = target;
        else
            MsgInfo(QStringLiteral("照片保存失败：") + target);
    }
    close();
}

// Works without the camera and leaves FormParam8 alone; the caller learns the outcome from the
// result.
bool TF_Spxxgl_Pic::savePic(const QString& sourcePath, const QString& targetName) {
    const bool stored = SavePicture(sourcePath, targetName);
    close();
    return stored;
}
