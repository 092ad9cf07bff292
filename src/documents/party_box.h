#pragma once

#include "documents/doc_window_kind.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class DataGrid;
class QFrame;
class QLineEdit;
class QPushButton;
class QToolButton;

// The names of a partner box's panel and its buttons, as each side's windows call them.
struct PartyBoxNames {
    QString panel;  // "RzPanel_Ghs1"
    QString grid;   // "cxGrid2Ghs"
    QString ok;     // "btnGhsOK"
    QString exit;   // "btnGhsExit"

    // The names a query or quote window gives its partner field's parts: tKh → tKhPanel, tKhGrid,
    // tKhOK, tKhExit.
    static PartyBoxNames After(const QString& box);
};

// How a partner box differs from the account windows' one; the defaults are theirs.
struct PartyBoxOptions {
    QString buttonSuffix = QStringLiteral("_btn");  // the "…" button is the box's name + this
    // The panel lies under the box in the box's own layout instead of floating over the host.
    bool inlinePanel = false;
    // While the panel is shown, F5 in the box or the panel takes the partner and Esc hides the
    // panel, before the window's own F5 and Esc shortcuts see them: a second shortcut of the
    // same key would leave both silent.
    bool panelKeys = false;
    // The panel lists code, name and short code only, without the count footer.
    bool shortColumns = false;
    bool countFooter = true;
    // The panel reads its own copy of the shared list, so its filter leaves the shared one alone.
    bool ownList = false;
    // A partner taken is also written to the party's hand-over global (CurGhsSn / CurKhSn).
    bool setCurrent = false;
    // 确定(F5) on an empty list takes "no partner" (empties the box) instead of doing nothing.
    bool emptyTakeClears = false;
};

// The bare supplier and customer lists (Q_Ghsxx / Q_Khxx) as partner box descriptors, for the
// windows outside the document family.
DocParty SupplierListParty();
DocParty CustomerListParty();

class PartyBox;
// The query and quote windows' partner field (boxName, boxName + "Btn", boxName + "Panel" …):
// the panel under the box with its own F5 / Esc, the code, name and short code columns; a
// partner taken is also the hand-over global.
PartyBox* NewInlinePartyBox(bool suppliers, const QString& boxName, QWidget* parent);

// The partner box of the account windows: a text box whose typing opens the partner panel
// (the active partners of the side's shared list, filtered by name, short code or code), and
// a button that opens it unfiltered. "确定(F5)" or a double click takes the panel's partner:
// the box shows its name and Code() its code. Editing the text drops the partner taken, so a
// typed text never stands for the partner chosen before.
class PartyBox : public QWidget {
    Q_OBJECT
public:
    // boxName names the text box (tkey21, tkey …); the panel goes over the window `host`.
    PartyBox(const DocParty& party, const PartyBoxNames& names, const QString& boxName, QWidget* host,
             QWidget* parent = nullptr, const PartyBoxOptions& options = {});
    ~PartyBox() override;

    QString Code() const { return code_; }
    // The name of the partner last taken (whatever the box reads now).
    QString PickedName() const { return name_; }
    // The code of the partner taken while the box still reads its name, else "".
    QString ShownCode() const;
    QString Text() const;
    // Shows a text without forgetting the partner taken.
    void SetText(const QString& text);
    // Empty box: true with code ""; a partner taken from the panel: true with its code; a typed
    // text that is not one: false. With typed names resolved, a typed text that is exactly the
    // name of one active partner is taken as that partner.
    bool Resolve(QString& code);
    // The same; for a text that is not one, with typed names resolved the panel opens filtered
    // by it, else the operator is told "请选择" + caption + "！" (when `tell`).
    bool Resolve(QString& code, bool tell);
    void SetResolveTypedName(bool on) { resolveTypedName_ = on; }
    // The box shows this partner as taken.
    void SetParty(const QString& code, const QString& name);
    void Clear();
    // The active partners listed again, the panel's filter off; the box, the partner and the
    // panel cleared.
    void Reset();
    // Locates a partner in the unfiltered list and takes it; false when it is not listed.
    bool TakeCode(const QString& code);

    bool PanelOpen() const;
    void ShowPanel(const QString& filter = {});
    void HidePanel();
    // 确定(F5): takes the panel's current partner; false when it has none.
    bool TakeCurrent();

    const DocParty& Party() const { return party_; }
    void SetEmptyTakeClears(bool on) { options_.emptyTakeClears = on; }
    void SetPanelKeys(bool on) { options_.panelKeys = on; }

    QLineEdit* box;
    QToolButton* button;
    QFrame* panel;
    DataGrid* grid;
    QPushButton* btnOK;
    QPushButton* btnExit;

signals:
    // A partner was taken from the panel.
    void Chosen();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    db::Query& list();
    void reopenList();

    DocParty party_;
    PartyBoxOptions options_;
    std::unique_ptr<db::Query> ownList_;
    QPointer<QFrame> panelGuard_;
    QWidget* host_;
    QString code_;
    QString name_;
    bool resolveTypedName_ = false;
};
