/*
 * Ties the picker and line editor windows of splits and bundles to their kinds: each constructor
 * hands SplitKind or BundleKind to its base class and takes the window title from that same kind.
 */
#include "inventory/split_bundle_line_dialogs.h"

#include "documents/doc_window_kind.h"
#include "inventory/conversion_kinds.h"

TF_Cfkb_Add* F_Cfkb_Add = nullptr;
TF_Cfkb_Sele* F_Cfkb_Sele = nullptr;
TF_Cfkb_Add2* F_Cfkb_Add2 = nullptr;
TF_Cfkb_Sele2* F_Cfkb_Sele2 = nullptr;

TF_Cfkb_Add::TF_Cfkb_Add() : GoodsPicker(SplitKind()) {
    setWindowTitle(SplitKind().pickerCaption);
}

TF_Cfkb_Sele::TF_Cfkb_Sele() : LineEditor(SplitKind()) {
    setWindowTitle(SplitKind().editorCaption);
}

TF_Cfkb_Add2::TF_Cfkb_Add2() : GoodsPicker(BundleKind()) {
    setWindowTitle(BundleKind().pickerCaption);
}

TF_Cfkb_Sele2::TF_Cfkb_Sele2() : LineEditor(BundleKind()) {
    setWindowTitle(BundleKind().editorCaption);
}
