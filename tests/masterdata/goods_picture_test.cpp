// Goods pictures: files converted to JPEG under picture/, the camera window without a camera,
// a pending photograph of a new item, clearing, and a picture that outlives the program.
#include "goods_fixture.h"

#include "common/picture_files.h"
#include "common/ui/goods_class_tree.h"
#include "common/ui/picture_field.h"
#include "masterdata/goods_add_form.h"
#include "masterdata/goods_list_form.h"
#include "masterdata/goods_modify_form.h"
#include "masterdata/photo_form.h"
#include "masterdata/picture_viewer_form.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>

namespace {

// Feeds small generated images through the converter, the camera window and the add and modify
// dialogs, and judges the result by the files left in picture/. Sources are made in the test
// folder and results go to the sub folder, so a source is not mistaken for a stored picture. A new
// item has no picture name of its own until it is saved, so its photograph waits as jxc.jpg and is
// then renamed after the item's code. FormParam6 carries that waiting name to the camera window
// and must be empty again afterwards. Where one dialog opens another, the inner handler is
// registered inside the outer one, before the click.
class GoodsPictureTest : public GoodsTest {
protected:
    // A picture file of the format in the test folder.
    QString makePicture(const QString& name, const char* format, bool transparent = false) {
        const QString path = dir() + name;
        if (QByteArray(format) == "GIF") {  // Qt reads GIF but does not write it: a 1x1 file
            static const unsigned char gif[] = {'G', 'I',  'F',  '8',  '9', 'a', 1, 0,    1, 0, 0x80, 0,
                                                0,   0xff, 0xff, 0xff, 0,   0,   0, ',',  0, 0, 0,    0,
                                                1,   0,    1,    0,    0,   2,   2, 0x44, 1, 0, ';'};
            QFile f(path);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(reinterpret_cast<const char*>(gif), sizeof gif);
            return path;
        }
        // Only ARGB32 keeps an alpha value. The transparent image is filled with blue at alpha 0,
        // so a conversion that just dropped the alpha would give blue and not white.
        QImage img(32, 24, transparent ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        img.fill(transparent ? QColor(0, 0, 255, 0) : QColor(Qt::green));
        // EXPECT_TRUE is used because the function returns a value, and the ASSERT macros work
        // only in functions returning void.
        EXPECT_TRUE(img.save(path, format)) << name.toStdString();
        return path;
    }
    // Saves the add dialog's item as 可乐 in 默认类别 (code 20000001).
    static void saveNewItem(TF_Spxxgl_Add* f) {
        Click(f, QStringLiteral("btnClass"));
        f->DBTreeView->SelectSecondNode();
        Click(f, QStringLiteral("btnClassOK"));
        SetText(f, QStringLiteral("g_name"), QStringLiteral("可乐"));
        SetText(f, QStringLiteral("ComDw"), QStringLiteral("盒"));
        Click(f, QStringLiteral("btnSave"));
    }
    // The format is checked against the file's content, so a PNG that was merely renamed to .jpg
    // would be reported as png.
    static QByteArray formatOf(const QString& path) { return QImageReader(path).format(); }
    QString picture(const QString& name) const { return dir() + QStringLiteral("picture/") + name; }
};

TEST_F(GoodsPictureTest, SavePicStoresJpegFilesFromTheUsualFormats) {
    struct Case {
        const char* file;
        const char* format;
        bool stored;
    };
    // The ending decides, not the content: e.jpeg holds the same kind of data as d.jpg and is
    // still turned down, leaving no file.
    const Case cases[] = {
        {"a.png", "PNG", true}, {"b.bmp", "BMP", true},   {"c.gif", "GIF", true},
        {"d.jpg", "JPG", true}, {"e.jpeg", "JPG", false},
    };
    for (const Case& c : cases) {
        const QString source = makePicture(QString::fromLatin1(c.file), c.format);
        // The target takes the part before the first dot, so a.png becomes a.jpg.
        const QString target =
            QString::fromLatin1(c.file).section(QLatin1Char('.'), 0, 0) + QStringLiteral(".jpg");
        EXPECT_EQ(Form(F_Spxxgl_Pic)->savePic(source, target), c.stored) << c.file;
        EXPECT_EQ(QFile::exists(picture(target)), c.stored) << c.file;
        if (c.stored) {
            EXPECT_EQ(formatOf(picture(target)), QByteArray("jpeg")) << c.file;
        }
    }
    // No working file under this name may be left beside the pictures.
    EXPECT_FALSE(QFile::exists(picture(QStringLiteral("jxc.bmp"))));
    // Transparent parts come out white, not black.
    ASSERT_TRUE(SavePicture(makePicture(QStringLiteral("t.png"), "PNG", true), QStringLiteral("t.jpg")));
    // The limit of 240 leaves room for the small losses of JPEG. Black would give 0 and plain blue
    // 127, so both wrong results fail clearly.
    EXPECT_GT(QColor(QImage(picture(QStringLiteral("t.jpg"))).pixel(5, 5)).lightness(), 240);
    // A file that is no picture stores nothing.
    QFile bad(dir() + QStringLiteral("bad.jpg"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture");
    // The file is closed first so that the buffered text is on disk when the converter reads it.
    // Its ending is acceptable, so only the content can make it fail.
    bad.close();
    EXPECT_FALSE(SavePicture(bad.fileName(), QStringLiteral("bad.jpg")));
    EXPECT_FALSE(QFile::exists(picture(QStringLiteral("bad.jpg"))));
}

TEST_F(GoodsPictureTest, WithoutACameraNothingIsTakenOrWritten) {
    FormParam6 = QStringLiteral("jxc");
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Spxxgl_Pic"), [](QDialog& d) {
        auto* camera = static_cast<TF_Spxxgl_Pic*>(&d);
        EXPECT_FALSE(camera->btnPz->isEnabled());
        EXPECT_EQ(Text(camera, QStringLiteral("lCamera")), QStringLiteral("没有检测到摄像头，不能拍照。"));
        Screenshot(camera, QStringLiteral("goods_camera"));
        // Saving without a photograph simply closes the window; FormParam8 stays empty, so the
        // caller is told of no picture.
        Click(camera, QStringLiteral("btnSave"));
        EXPECT_FALSE(camera->isVisible());
    });
    ShowModalForm(WindowInstance(QStringLiteral("TF_Spxxgl_Pic")));
    EXPECT_EQ(FormParam8, QString());
    // The folder may be missing or present, as long as it holds no file.
    EXPECT_FALSE(QDir(dir() + QStringLiteral("picture")).exists() &&
                 !QDir(dir() + QStringLiteral("picture")).isEmpty(QDir::Files));
}

TEST_F(GoodsPictureTest, ALeftOverPhotographIsOfferedToTheNextNewItemAndStoredWithIt) {
    QDir().mkpath(dir() + QStringLiteral("picture"));
    // Stands for a photograph taken earlier whose item was never saved.
    makePicture(QStringLiteral("picture/jxc.jpg"), "JPG");
    TF_Spxxgl* list = OpenWindow(F_Spxxgl);
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Spxxgl_Add"), [&ui](QDialog& d) {
        auto* f = static_cast<TF_Spxxgl_Add*>(&d);
        ui.Drive(QStringLiteral("TF_Spxxgl_Pic"), [](QDialog& camera) {
            EXPECT_EQ(FormParam6, QStringLiteral("jxc"));
            // No new photograph is taken. Save alone accepts the file already there, and the add
            // dialog then treats it as pending.
            Click(&camera, QStringLiteral("btnSave"));
        });
        Click(f, QStringLiteral("btnRPz"));
        EXPECT_TRUE(f->picField->PhotoPending());
        EXPECT_TRUE(f->picField->HasPicture());
        EXPECT_EQ(FormParam6, QString());
        saveNewItem(f);
        EXPECT_FALSE(f->picField->PhotoPending());
    });
    Click(list, QStringLiteral("btnSpAdd"));
    EXPECT_TRUE(QFile::exists(picture(QStringLiteral("20000001.jpg"))));
    // The old name must be gone, otherwise the same photograph would be offered again to the next
    // new item.
    EXPECT_FALSE(QFile::exists(picture(QStringLiteral("jxc.jpg"))));
}

TEST_F(GoodsPictureTest, AChosenPictureOutlivesTheProgram) {
    const QString png = makePicture(QStringLiteral("cola.png"), "PNG");
    {
        TF_Spxxgl* list = OpenWindow(F_Spxxgl);
        ScriptedUi ui;
        ui.ChooseFile(png);
        ui.Drive(QStringLiteral("TF_Spxxgl_Add"), [](QDialog& d) {
            auto* f = static_cast<TF_Spxxgl_Add*>(&d);
            Click(f, QStringLiteral("btnRLl"));
            // The path is shown with the separators of the platform, so converting it once more
            // changes nothing.
            EXPECT_EQ(Text(f, QStringLiteral("tpic")),
                      QDir::toNativeSeparators(Text(f, QStringLiteral("tpic"))));
            EXPECT_TRUE(f->picField->HasPicture());
            saveNewItem(f);
        });
        Click(list, QStringLiteral("btnSpAdd"));
    }
    ASSERT_EQ(formatOf(picture(QStringLiteral("20000001.jpg"))), QByteArray("jpeg"));

    // The program ends and starts again on the same folder.
    FreeForms();
    // The forms are freed before the data module they work with. The old module is then destroyed
    // before the new one is made; a plain assignment would build the second while the first still
    // existed.
    dm_.reset();
    dm_ = std::make_unique<TF_DataModule>();
    dm_->DataModuleCreate();
    LoadSystemParams();

    // The window is fetched anew, since FreeForms has done away with the earlier one.
    TF_Spxxgl* list = OpenWindow(F_Spxxgl);
    ASSERT_TRUE(list->cxGrid->Locate(QStringLiteral("g_sn"), QStringLiteral("20000001")));
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Spxxgl_Modi"), [](QDialog& d) {
        auto* f = static_cast<TF_Spxxgl_Modi*>(&d);
        EXPECT_TRUE(f->picField->HasPicture());
        // The picture is found by the item's code, while the path box stays empty because no new
        // file has been chosen.
        EXPECT_EQ(Text(f, QStringLiteral("tpic")), QString());
    });
    Click(list, QStringLiteral("btnSpModi"));
    ui.Drive(QStringLiteral("TF_Spxxgl_Pic2"), [](QDialog& d) {
        EXPECT_FALSE(static_cast<TF_Spxxgl_Pic2*>(&d)->Image1->pixmap().isNull());
        Screenshot(&d, QStringLiteral("goods_picture_viewer"));
    });
    Click(list, QStringLiteral("btnRPic"));
    // The viewer found the stored file, so the message about a missing picture must not appear.
    EXPECT_EQ(ui.Texts(), QStringList());
}

TEST_F(GoodsPictureTest, ClearingInTheModifyDialogDeletesTheFileAtOnce) {
    addGoods(QStringLiteral("20000001"), QStringLiteral("可乐"));
    QDir().mkpath(dir() + QStringLiteral("picture"));
    makePicture(QStringLiteral("picture/20000001.jpg"), "JPG");
    TF_Spxxgl* list = OpenWindow(F_Spxxgl);
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Spxxgl_Modi"), [&ui](QDialog& d) {
        auto* f = static_cast<TF_Spxxgl_Modi*>(&d);
        // The question is first answered with no, which must leave the picture alone; only the
        // second round deletes it.
        ui.Answer(QStringLiteral("您确定要删除当前会员的照片吗？"), false);
        Click(f, QStringLiteral("btnRQc"));
        EXPECT_TRUE(f->picField->HasPicture());
        ui.Answer(QStringLiteral("您确定要删除当前会员的照片吗？"), true);
        Click(f, QStringLiteral("btnRQc"));
        EXPECT_FALSE(f->picField->HasPicture());
        // The file is gone although the dialog has not been saved, so leaving the dialog without
        // saving cannot bring it back.
        EXPECT_FALSE(QFile::exists(PicturePath(QStringLiteral("20000001.jpg"))));
        Click(f, QStringLiteral("btnRQc"));  // nothing left: no question
    });
    Click(list, QStringLiteral("btnSpModi"));
}

}  // namespace
