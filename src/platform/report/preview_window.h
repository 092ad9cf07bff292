#pragma once

#include "platform/report/prepared_report.h"

#include <QDialog>
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QSpinBox;

namespace report {

// Pages of a prepared report on screen: zoom, page navigation, print, PDF export.
class PreviewWidget : public QWidget {
    Q_OBJECT
public:
    explicit PreviewWidget(QWidget* parent = nullptr);

    void setReport(PreparedReport prepared);
    const PreparedReport& report() const { return prepared_; }

    int pageCount() const { return static_cast<int>(prepared_.pages.size()); }
    int currentPage() const { return page_; }  // 0-based
    void showPage(int page);
    // Percent of life size; 0 fits the page width, -1 the whole page.
    void setZoom(int percent);
    int zoomPercent() const;
    // The page as shown.
    QImage pageImage() const;

    void btnPrintClick();
    void btnExportPdfClick();
    // Writes the pages to a PDF file; false with a message shown when that fails.
    bool exportPdf(const QString& fileName);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void refresh();
    double dotsPerMm() const;

    PreparedReport prepared_;
    int page_ = 0;
    int zoom_ = 100;  // percent, 0 page width, -1 whole page
    QPushButton* btnFirst_;
    QPushButton* btnPrior_;
    QPushButton* btnNext_;
    QPushButton* btnLast_;
    QSpinBox* tPage_;
    QLabel* lblPages_;
    QComboBox* comZoom_;
    QScrollArea* scroll_;
    QLabel* pageLabel_;
};

// The modal preview window of a report.
class PreviewWindow : public QDialog {
    Q_OBJECT
public:
    explicit PreviewWindow(PreparedReport prepared, QWidget* parent = nullptr);
    PreviewWidget* preview() const { return preview_; }

private:
    PreviewWidget* preview_;
};

}  // namespace report
