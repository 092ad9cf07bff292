#pragma once

#include <QString>

// Pictures of goods items and members: JPEG files in the program folder's picture/
// ("<goods code>.jpg", "HY<member number>.jpg", "jxc.jpg" for a photograph of a record
// not saved yet). They are not stored in the database.

// The picture folder, ending in "/".
QString PictureDir();
// The picture folder + file name.
QString PicturePath(const QString& fileName);

// savePic: stores a .jpg, .bmp, .gif or .png file as the JPEG picture/<targetName>,
// creating the folder when missing. A .jpg is copied unchanged; the others are converted
// (transparent parts on white). Any other extension, or a file that cannot be read,
// stores nothing and gives false.
bool SavePicture(const QString& sourcePath, const QString& targetName);
