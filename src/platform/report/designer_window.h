/*
 * Declares a dialog for editing a report template, which holds the template by value next to a
 * plain pointer to its report. The public actions and the private helpers have that template, the
 * current selection and a few state flags as their common state. The property editors are separate
 * members grouped by page, band and object. The Qt widget classes are only forward declared, so
 * code that calls into them has to include their headers.
 */
#pragma once

#include "platform/report/design_view.h"
#include "platform/report/report_template.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTableWidget;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace report {

class Report;
class PreviewWidget;

// The template designer: the bands and objects in a tree, the page with its bands to click,
// drag and resize, the selected item's properties, the data sets' fields and variables to
// insert, a live preview over the bound data, and save to the template's file.
class DesignerWindow : public QDialog {
    Q_OBJECT
public:
    explicit DesignerWindow(Report* report, QWidget* parent = nullptr);

    // The reference is mutable and refers to the window's own member, so it is valid only as long
    // as the window. Writing through it does not by itself set modified_.
    Template& definition() { return tpl_; }
    // Returned by value: a selection kept by the caller does not follow later changes to sel_.
    DesignSelection selection() const { return sel_; }
    void select(const DesignSelection& s);
    bool isModified() const { return modified_; }
    bool savedOnce() const { return savedOnce_; }
    DesignView* view() const { return view_; }
    PreviewWidget* preview() const { return preview_; }

    // The buttons' actions.
    void addObject(ObjectKind kind);
    void addBand(BandKind kind);
    void deleteSelected();
    void moveSelected(int delta);
    bool save();
    void showPreview();
    // Inserts a field or variable reference into the selected object's text.
    void insertReference(const QString& reference);

    // QDialog sends Escape here, and by default the closing of a visible dialog too, so one
    // override covers both ways out.
    void reject() override;

private:
    void buildUi();
    QWidget* buildPagePanel();
    QWidget* buildBandPanel();
    QWidget* buildObjectPanel();
    void fillTree();
    void fillFields();
    void loadProperties();
    void storeProperties();
    void changed(bool structure = false);
    void refreshPreview();
    int targetBand() const;

    Report* report_;
    Template tpl_;
    DesignSelection sel_;
    bool modified_ = false;
    bool savedOnce_ = false;
    bool loading_ = false;

    // The widget pointers from here down have no initial value, unlike the flags above, so they
    // must be assigned before anything reads them, view() and preview() included.
    QTreeWidget* treeBands_;
    QTreeWidget* treeFields_;
    QTabWidget* tabs_;
    DesignView* view_;
    PreviewWidget* preview_;
    QStackedWidget* props_;
    QComboBox* comBandKind_;

    // page
    QLineEdit* propTitle_;
    QDoubleSpinBox* propPageWidth_;
    QDoubleSpinBox* propPageHeight_;
    QComboBox* propOrientation_;
    QDoubleSpinBox* propMarginLeft_;
    QDoubleSpinBox* propMarginTop_;
    QDoubleSpinBox* propMarginRight_;
    QDoubleSpinBox* propMarginBottom_;
    QCheckBox* propEndless_;
    QTableWidget* tblVariables_;
    // band
    QLineEdit* propBandName_;
    QDoubleSpinBox* propBandHeight_;
    QComboBox* propDataSet_;
    QLineEdit* propCondition_;
    QCheckBox* propNewPage_;
    QSpinBox* propColumns_;
    QDoubleSpinBox* propColumnGap_;
    QFormLayout* bandForm_;
    // object
    QFormLayout* objectForm_;
    QLineEdit* propName_;
    QPlainTextEdit* propText_;
    QDoubleSpinBox* propLeft_;
    QDoubleSpinBox* propTop_;
    QDoubleSpinBox* propWidth_;
    QDoubleSpinBox* propHeight_;
    QComboBox* propFont_;
    QDoubleSpinBox* propSize_;
    QCheckBox* propBold_;
    QCheckBox* propItalic_;
    QCheckBox* propUnderline_;
    QComboBox* propHAlign_;
    QComboBox* propVAlign_;
    QCheckBox* propWrap_;
    QCheckBox* propStretch_;
    QComboBox* propFormat_;
    QComboBox* propPattern_;
    QCheckBox* propFrameLeft_;
    QCheckBox* propFrameTop_;
    QCheckBox* propFrameRight_;
    QCheckBox* propFrameBottom_;
    QDoubleSpinBox* propFrameWidth_;
    QDoubleSpinBox* propLineWidth_;
    QComboBox* propBarcodeType_;
    QCheckBox* propShowText_;
    QCheckBox* propKeepAspect_;
    QPushButton* btnLoadPicture_;
};

}  // namespace report
