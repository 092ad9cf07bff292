#pragma once

#include "common/ui/form_base.h"
#include "masterdata/partner_kind.h"

class CodeCheckTree;
class CodedCombo;
class DataGrid;
class NumberEdit;
class QCheckBox;
class QLabel;
class QLineEdit;
class QWidget;

// The add and modify dialogs of suppliers and customers: one dialog for both kinds and
// both modes. A customer also has its price level (type) and its salesmen.
class PartnerEditForm : public FormBase {
    Q_OBJECT
public:
    PartnerEditForm(const PartnerKind& kind, bool modify);

    const PartnerKind& kind() const { return kind_; }
    bool isModify() const { return modify_; }

    void FormActivate() override;
    void FormClose() override;
    void KeyF5() override;
    void KeyEsc() override;

    // "确定(F5)".
    void btnOKClick();
    // The type button: the supplier types or the customer levels.
    void btnTypeClick();
    // Refills the type list and selects the entry showing the text (the type dialogs' hand-back).
    void RefillTypes(const QString& selectText);

    // The zone panel: shown by the zone button; "确定(F5)" or a double click takes the
    // current zone, "添加(F8)" opens the zone dialog.
    void btnZoneClick();
    void zonePanelOK();
    void zonePanelAdd();
    bool zonePanelShown() const;

    CodeCheckTree* salesmanTree() const { return tree_; }

private:
    void fillLists();
    void filterZones();
    QString callerTag() const;

    const PartnerKind& kind_;
    bool modify_;
    qint64 id_ = 0;
    QString code_;
    QString storedCk_, storedCkName_, storedType_;
    bool openingEditable_ = true;

    QLineEdit* name_;
    QLineEdit* lxr_;
    QLineEdit* tele_;
    QLineEdit* address_;
    QLineEdit* note_;
    NumberEdit* amount_;
    QCheckBox* default_;
    QCheckBox* forbid_;
    CodedCombo* type_;
    QLineEdit* zone_;
    QLabel* ckLabel_;
    CodedCombo* ck_;
    CodeCheckTree* tree_ = nullptr;
    QWidget* zonePanel_;
    DataGrid* zoneGrid_;
};

class TF_Ghsgl_Add : public PartnerEditForm {
    Q_OBJECT
public:
    TF_Ghsgl_Add() : PartnerEditForm(SupplierKind(), false) {}
};
class TF_Ghsgl_Modi : public PartnerEditForm {
    Q_OBJECT
public:
    TF_Ghsgl_Modi() : PartnerEditForm(SupplierKind(), true) {}
};
class TF_Khgl_Add : public PartnerEditForm {
    Q_OBJECT
public:
    TF_Khgl_Add() : PartnerEditForm(CustomerKind(), false) {}
};
class TF_Khgl_Modi : public PartnerEditForm {
    Q_OBJECT
public:
    TF_Khgl_Modi() : PartnerEditForm(CustomerKind(), true) {}
};

extern TF_Ghsgl_Add* F_Ghsgl_Add;
extern TF_Ghsgl_Modi* F_Ghsgl_Modi;
extern TF_Khgl_Add* F_Khgl_Add;
extern TF_Khgl_Modi* F_Khgl_Modi;

// The kept add or modify dialog of a kind, created on first use.
PartnerEditForm* PartnerAddForm(const PartnerKind& kind);
PartnerEditForm* PartnerModiForm(const PartnerKind& kind);
// The one that is made already, or nullptr.
PartnerEditForm* ExistingPartnerForm(const PartnerKind& kind, bool modify);
