/*
 * Draws one page of a prepared report as an image and puts it in a scrolled label, with a bar for
 * paging, zoom, printing and PDF export. Buttons, keys, the page box and the zoom box end in
 * showPage or setZoom, which change page_ or zoom_ and call refresh. That method alone redraws the
 * page and brings the bar into line with the state. Printing and export work from the prepared
 * report itself, so the zoom on screen does not affect them. The dialog at the end wraps the
 * widget and hands it the report once its size is set.
 */
#include "platform/report/preview_window.h"

#include "platform/report/report.h"
#include "platform/report/ui_hooks.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>

namespace report {

namespace {

// Dots per millimetre at 100 % zoom, about 3.78, so a page 210 mm wide takes 794 pixels.
constexpr double kScreenDotsPerMm = 96 / 25.4;

QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    // Without focus a clicked button does not take the keyboard away from the widget that has it.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

}  // namespace

PreviewWidget::PreviewWidget(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("preview"));
    auto* bar = new QHBoxLayout;
    auto* btnPrint = button(this, "btnPrint", QStringLiteral("打印"));
    auto* btnPdf = button(this, "btnExportPdf", QStringLiteral("导出PDF"));
    // The four paging buttons are members because refresh switches them on and off; the other
    // buttons stay local.
    btnFirst_ = button(this, "btnFirst", QStringLiteral("首页"));
    btnPrior_ = button(this, "btnPrior", QStringLiteral("上页"));
    btnNext_ = button(this, "btnNext", QStringLiteral("下页"));
    btnLast_ = button(this, "btnLast", QStringLiteral("末页"));
    tPage_ = new QSpinBox(this);
    tPage_->setObjectName(QStringLiteral("tPage"));
    tPage_->setMinimum(1);
    lblPages_ = new QLabel(this);
    lblPages_->setObjectName(QStringLiteral("lblPages"));
    lblPages_->setMinimumWidth(40);
    auto* btnZoomOut = button(this, "btnZoomOut", QStringLiteral("缩小"));
    auto* btnZoomIn = button(this, "btnZoomIn", QStringLiteral("放大"));
    comZoom_ = new QComboBox(this);
    comZoom_->setObjectName(QStringLiteral("comZoom"));
    for (int z : {50, 75, 100, 125, 150, 200, 300}) comZoom_->addItem(QStringLiteral("%1%").arg(z), z);
    // The item data is what setZoom receives, so the two fitting modes carry their codes 0 and -1
    // instead of a percentage.
    comZoom_->addItem(QStringLiteral("页宽"), 0);
    comZoom_->addItem(QStringLiteral("整页"), -1);
    // Selected before the signals are connected; otherwise it would run setZoom, and with it
    // refresh, before scroll_ and pageLabel_ exist.
    comZoom_->setCurrentIndex(comZoom_->findData(100));

    bar->addWidget(btnPrint);
    bar->addWidget(btnPdf);
    bar->addSpacing(12);
    bar->addWidget(btnFirst_);
    bar->addWidget(btnPrior_);
    bar->addWidget(tPage_);
    bar->addWidget(lblPages_);
    bar->addWidget(btnNext_);
    bar->addWidget(btnLast_);
    bar->addSpacing(12);
    bar->addWidget(btnZoomOut);
    bar->addWidget(comZoom_);
    bar->addWidget(btnZoomIn);
    bar->addStretch();

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("pageScroll"));
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll_->setBackgroundRole(QPalette::Dark);
    pageLabel_ = new QLabel;
    pageLabel_->setObjectName(QStringLiteral("pageLabel"));
    // The scroll area takes ownership of the label. It does not resize its widget by itself, which
    // is why refresh sets the label's size.
    scroll_->setWidget(pageLabel_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(bar);
    layout->addWidget(scroll_, 1);

    connect(btnPrint, &QPushButton::clicked, this, [this] { btnPrintClick(); });
    connect(btnPdf, &QPushButton::clicked, this, [this] { btnExportPdfClick(); });
    connect(btnFirst_, &QPushButton::clicked, this, [this] { showPage(0); });
    connect(btnPrior_, &QPushButton::clicked, this, [this] { showPage(page_ - 1); });
    connect(btnNext_, &QPushButton::clicked, this, [this] { showPage(page_ + 1); });
    connect(btnLast_, &QPushButton::clicked, this, [this] { showPage(pageCount() - 1); });
    connect(tPage_, &QSpinBox::valueChanged, this, [this](int v) { showPage(v - 1); });
    connect(comZoom_, &QComboBox::currentIndexChanged, this,
            [this](int i) { setZoom(comZoom_->itemData(i).toInt()); });
    // Steps start from the scale in effect, also in a fitting mode: a page fitted at 132 % goes to
    // 157 %. The buttons stay within 25 to 400 %.
    connect(btnZoomIn, &QPushButton::clicked, this, [this] { setZoom(std::min(400, zoomPercent() + 25)); });
    connect(btnZoomOut, &QPushButton::clicked, this, [this] { setZoom(std::max(25, zoomPercent() - 25)); });
}

void PreviewWidget::setReport(PreparedReport prepared) {
    prepared_ = std::move(prepared);
    // A new report keeps the page number where it can: page index 7 becomes 4 in a report of five
    // pages, and 0 in one without pages.
    page_ = std::clamp(page_, 0, std::max(0, pageCount() - 1));
    refresh();
}

void PreviewWidget::showPage(int page) {
    if (pageCount() == 0) return;
    // Callers may pass a page outside the report, such as page_ - 1 on the first page; it ends at
    // the nearest real one.
    page = std::clamp(page, 0, pageCount() - 1);
    // Skips the redraw only if the page, the number in the box and a drawn picture all agree
    // already.
    if (page == page_ && tPage_->value() == page + 1 && !pageLabel_->pixmap().isNull()) return;
    page_ = page;
    refresh();
    scroll_->verticalScrollBar()->setValue(0);
}

void PreviewWidget::setZoom(int percent) {
    zoom_ = percent;
    const int idx = comZoom_->findData(percent);
    if (idx >= 0 && idx != comZoom_->currentIndex()) {
        // The index change would otherwise come back through currentIndexChanged and call setZoom
        // a second time.
        const QSignalBlocker block(comZoom_);
        comZoom_->setCurrentIndex(idx);
    }
    refresh();
}

int PreviewWidget::zoomPercent() const {
    // Adding 0.5 before the cast rounds to the nearest percent: 5 dots per mm is 132.29 and gives
    // 132.
    return static_cast<int>(dotsPerMm() / kScreenDotsPerMm * 100 + 0.5);
}

double PreviewWidget::dotsPerMm() const {
    // Without pages there is no size to fit, so the codes 0 and -1 also land here and count as 10
    // %.
    if (zoom_ > 0 || pageCount() == 0) return kScreenDotsPerMm * std::max(zoom_, 10) / 100.0;
    const QSizeF mm = prepared_.pages[page_].size;
    // Keeps 24 pixels of the view free in each direction. A view of 800×600 leaves 776×576; a page
    // of 210×297 mm then gets 3.70 dots per mm by width, or 1.94 when the whole page must fit.
    const QSize view = scroll_->viewport()->size() - QSize(24, 24);
    double k = view.width() / mm.width();
    if (zoom_ < 0) k = std::min(k, view.height() / mm.height());
    return std::max(k, 0.5);
}

QImage PreviewWidget::pageImage() const {
    if (pageCount() == 0) return {};
    const PreparedPage& page = prepared_.pages[page_];
    const double k = dotsPerMm();
    QImage img(QSize(qRound(page.size.width() * k), qRound(page.size.height() * k)), QImage::Format_RGB32);
    // Fonts in points need the image to know its resolution.
    img.setDotsPerMeterX(qRound(k * 1000));
    img.setDotsPerMeterY(qRound(k * 1000));
    // A new QImage holds undefined pixels, so the paper has to be filled before anything is
    // painted.
    img.fill(Qt::white);
    QPainter p(&img);
    PaintPage(p, page, k);
    return img;
}

void PreviewWidget::refresh() {
    const int n = pageCount();
    {
        // Setting the range or value would emit valueChanged and lead back into showPage while the
        // bar is half updated.
        const QSignalBlocker block(tPage_);
        // The maximum has to be set before the value, or the box would cut a higher page number
        // down to the old maximum. It stays at 1 for an empty report.
        tPage_->setMaximum(std::max(1, n));
        tPage_->setValue(page_ + 1);
    }
    lblPages_->setText(QStringLiteral("/ %1").arg(n));
    btnFirst_->setEnabled(page_ > 0);
    btnPrior_->setEnabled(page_ > 0);
    btnNext_->setEnabled(page_ + 1 < n);
    btnLast_->setEnabled(page_ + 1 < n);
    const QImage img = pageImage();
    pageLabel_->setPixmap(QPixmap::fromImage(img));
    pageLabel_->resize(img.size());
}

void PreviewWidget::btnPrintClick() {
    QPrinter printer(QPrinter::HighResolution);
    if (!AskPrinter(printer, this)) return;
    QString error;
    if (!PrintPrepared(prepared_, printer, printer.copyCount(), &error)) ShowMessage(error);
}

void PreviewWidget::btnExportPdfClick() {
    QString suggested = QStringLiteral("report.pdf");
    // The title is offered as the file name only if the report has a template and the title is not
    // empty.
    if (prepared_.tpl && !prepared_.tpl->title.isEmpty())
        suggested = prepared_.tpl->title + QStringLiteral(".pdf");
    const QString file =
        AskFileName(this, QStringLiteral("导出PDF"), suggested, QStringLiteral("PDF 文件 (*.pdf)"), true);
    // An empty name ends the command without writing or reporting anything.
    if (!file.isEmpty()) exportPdf(file);
}

bool PreviewWidget::exportPdf(const QString& fileName) {
    QString error;
    if (ExportPreparedPdf(prepared_, fileName, &error)) return true;
    ShowMessage(error);
    return false;
}

void PreviewWidget::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_PageDown:
            showPage(page_ + 1);
            return;
        case Qt::Key_PageUp:
            showPage(page_ - 1);
            return;
        case Qt::Key_Home:
            showPage(0);
            return;
        case Qt::Key_End:
            showPage(pageCount() - 1);
            return;
        default:
            // Other keys go to the base class, which ignores them so that they reach the parent;
            // Escape can close the dialog that way.
            QWidget::keyPressEvent(e);
    }
}

void PreviewWidget::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Only the fitting modes depend on the size of the view; a fixed percentage needs no new
    // image.
    if (zoom_ <= 0) refresh();
}

PreviewWindow::PreviewWindow(PreparedReport prepared, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("PreviewWindow"));
    setWindowTitle(QStringLiteral("打印预览"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    preview_ = new PreviewWidget(this);
    auto* btnClose = new QPushButton(QStringLiteral("关闭"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(preview_, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(btnClose);
    layout->addLayout(bottom);
    // At most the screen less a window frame, so that 关闭 stays on a 1024×768 screen.
    QSize size(960, 760);
    if (const QScreen* sc = parent ? parent->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(sc->availableGeometry().size() - QSize(16, 40));
    resize(size);
    preview_->setReport(std::move(prepared));
}

}  // namespace report
