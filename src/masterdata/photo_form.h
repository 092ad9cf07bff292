#pragma once

#include "common/ui/form_base.h"

#include <QImage>

class QCamera;
class QFrame;
class QImageCapture;
class QLabel;
class QMediaCaptureSession;
class QPushButton;
class QVideoWidget;

// "采集照片": a photograph from the camera, stored as picture/<FormParam6>.jpg; the stored
// file's path comes back in FormParam8 (also the one already there when nothing new is
// taken). Without a camera, "拍照" stays disabled and the window says so.
class TF_Spxxgl_Pic : public FormBase {
    Q_OBJECT
public:
    TF_Spxxgl_Pic();
    ~TF_Spxxgl_Pic() override;

    void FormActivate() override;
    void FormClose() override;
    void btnPzClick();
    void btnSaveClick();
    // Stores a picture file as picture/<targetName> (see SavePicture) and closes the window,
    // which need not be shown.
    bool savePic(const QString& sourcePath, const QString& targetName);

    QFrame* CameraBox;
    QVideoWidget* Camera = nullptr;  // made when a camera is found
    QLabel* Image1;
    QLabel* lCamera;
    QPushButton* btnPz;
    QPushButton* btnSave;
    QPushButton* btnExit;

private:
    void stopCamera();
    void onCaptured(int id, const QImage& image);

    QMediaCaptureSession* session_ = nullptr;
    QCamera* camera_ = nullptr;
    QImageCapture* capture_ = nullptr;
    QImage photo_;
    QString taken_ = QStringLiteral("0");
};

extern TF_Spxxgl_Pic* F_Spxxgl_Pic;
