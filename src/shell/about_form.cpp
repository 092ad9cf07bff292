/*
 * Draws the about box in code instead of loading an image. Each activation paints a new picture
 * and link from the current brand, version and address texts, so changed values show the next time
 * the form is activated. The picture label fills the frameless window and the form filters its
 * mouse events to close itself, while the link label lies above the picture and takes its own
 * clicks.
 */
#include "shell/about_form.h"

#include "common/login_state.h"
#include "common/schema.h"
#include "shell/help_form.h"

#include <QEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

TF_About* F_About = nullptr;

namespace {

constexpr int kWidth = 420;
constexpr int kHeight = 260;

// The picture of the box: the product's name over a soft gradient.
QPixmap aboutPicture() {
    QPixmap pix(kWidth, kHeight);
    QPainter p(&pix);
    QLinearGradient g(0, 0, 0, kHeight);
    g.setColorAt(0, QColor(0x2e, 0x6d, 0xa4));
    g.setColorAt(1, QColor(0xe8, 0xf1, 0xf8));
    p.fillRect(pix.rect(), g);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPointSize(22);
    f.setBold(true);
    p.setFont(f);
    // An empty BrandName falls back to the built-in name, so the title band is not left blank.
    const QString brand = BrandName.isEmpty() ? QString::fromUtf8(kBrandName) : BrandName;
    p.drawText(QRect(0, 40, kWidth, 50), Qt::AlignCenter, brand);
    f.setPointSize(14);
    f.setBold(false);
    p.setFont(f);
    p.drawText(QRect(0, 95, kWidth, 30), Qt::AlignCenter, QStringLiteral("食品进销存管理系统"));
    p.setPen(QColor(0x33, 0x33, 0x33));
    f.setPointSize(10);
    p.setFont(f);
    if (!VersionLabel.isEmpty()) p.drawText(QRect(0, 140, kWidth, 24), Qt::AlignCenter, VersionLabel);
    return pix;
}

}  // namespace

TF_About::TF_About(QWidget* parent)
    : FormBase(QStringLiteral("TF_About"), QStringLiteral("关于软件"), parent) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(kWidth, kHeight);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, kWidth, kHeight);
    Image1->setScaledContents(true);
    Image1->installEventFilter(this);
    // Created after Image1 and so stacked above it; with kHeight 260 its top is at 210, below the
    // version band that ends at 164.
    homeUrl = new QLabel(this);
    homeUrl->setObjectName(QStringLiteral("homeUrl"));
    homeUrl->setGeometry(20, kHeight - 50, kWidth - 40, 24);
    homeUrl->setAlignment(Qt::AlignCenter);
    homeUrl->setTextFormat(Qt::RichText);
    connect(homeUrl, &QLabel::linkActivated, this, [](const QString& link) { OpenWebAddress(link); });
}

void TF_About::FormActivate() {
    Image1->setPixmap(aboutPicture());
    // The address fills both markers and is escaped first, since a quote or ampersand in it would
    // upset the rich text.
    homeUrl->setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(MakerUrl.toHtmlEscaped()));
}

// The release of any mouse button on the picture closes the form and is consumed here; other
// events go on to the base filter.
bool TF_About::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Image1 && event->type() == QEvent::MouseButtonRelease) {
        close();
        return true;
    }
    return FormBase::eventFilter(watched, event);
}
