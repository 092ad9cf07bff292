#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

// The program's own pictures, drawn rather than shipped: the brand banner of the splash,
// login and lock windows, and the tiles of the main window's buttons.

// A banner of the given size: a deep gradient with soft rings, the title and a subtitle,
// the title's top at that fraction of the height.
QPixmap BrandBanner(const QSize& size, const QString& title, const QString& subtitle, double top = 0.3);

// A square tile with a rounded border in the colour and the glyph (one or two characters) in white.
QIcon TileIcon(const QString& glyph, const QColor& color, int size = 56);

// The font of the system's headings, with fallbacks for machines without it.
QFont HeadingFont(int pixelSize, bool bold = true);
