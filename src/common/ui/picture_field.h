#pragma once

#include <QString>
#include <QWidget>

class QAction;
class QLabel;
class QLineEdit;
class QToolButton;

// The picture of a record in its add or modify form (goods items, members): the path of a
// chosen file (tpic), the picture (Image_Pic) and the button "操作" with "拍照(&X)",
// "浏览(&Y)" and "清除(&Z)". The camera window "TF_Spxxgl_Pic" and its hand-over values
// (FormParam6 the photo's name, FormParam8 the file it returns) do the photographing.
//
// Adding: a photograph is taken as "jxc" and stays pending until the record is saved.
// Modifying: it is stored at once under the record's picture name. A chosen file is
// stored by Store() when the record is saved.
class PictureField : public QWidget {
    Q_OBJECT
public:
    // caption: the label before the path ("商品图片：" for goods, the member forms their own).
    explicit PictureField(QWidget* parent = nullptr, const QString& caption = QStringLiteral("商品图片："));

    // adding, and the record's picture name without extension ("20000001", "HY100001").
    void SetMode(bool adding, const QString& name);
    void SetName(const QString& name) { name_ = name; }
    // Empties the path and the picture and drops a pending photograph.
    void Clear();
    // Shows picture/<name>.jpg when it exists (and can be read).
    void ShowStored();
    void ShowFile(const QString& path);

    QString ChosenPath() const;
    bool PhotoPending() const { return pending_; }
    bool HasPicture() const { return shown_; }
    // On save: the chosen file, then a pending photograph (picture/jxc.jpg, removed
    // afterwards), stored as picture/<name>.jpg.
    void Store(const QString& name);

    void btnRPzClick();
    void btnRLlClick();
    void btnRQcClick();

    QLineEdit* tpic;
    QLabel* Image_Pic;
    QToolButton* btnPic;
    QAction* btnRPz;
    QAction* btnRLl;
    QAction* btnRQc;

private:
    void clearImage();

    bool adding_ = true;
    bool pending_ = false;
    bool shown_ = false;
    QString name_;
};
