/*
 * Builds picture paths in the program folder and stores pictures there. SavePicture decodes the
 * source before it touches the target, so an unreadable file leaves the old picture in place.
 */
#include "common/picture_files.h"

#include "platform/sys/program_dir.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

QString PictureDir() {
    return sys::ProgramPath(QStringLiteral("picture/"));
}

QString PicturePath(const QString& fileName) {
    return PictureDir() + fileName;
}

bool SavePicture(const QString& sourcePath, const QString& targetName) {
    QDir().mkpath(PictureDir());
    const QString target = PicturePath(targetName);
    const QString ext = QFileInfo(sourcePath).suffix().toLower();
    if (ext == QLatin1String("jpg")) {
        // The source may already be the stored picture; the removal below would then delete the
        // only copy.
        if (QFileInfo(sourcePath).absoluteFilePath() == QFileInfo(target).absoluteFilePath())
            return QFileInfo::exists(target);
        QImage probe;
        if (!probe.load(sourcePath)) return false;
        // QFile::copy does not overwrite, so the old picture has to go first.
        QFile::remove(target);
        return QFile::copy(sourcePath, target);
    }
    // The extension .jpeg is turned away here too.
    if (ext != QLatin1String("bmp") && ext != QLatin1String("gif") && ext != QLatin1String("png"))
        return false;
    QImage source;
    if (!source.load(sourcePath)) return false;
    // JPEG has no transparency: what shows through is white, as on the screen.
    QImage flat(source.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter(&flat).drawImage(0, 0, source);
    QFile::remove(target);
    return flat.save(target, "JPG", 90);
}
