/*
 * Gives the shared date dialog the purchase window's class name.
 */
#include "purchasing/purchase_date_form.h"

TF_ModiDateJh* F_ModiDateJh = nullptr;

TF_ModiDateJh::TF_ModiDateJh() : DocDateDialog(QStringLiteral("TF_ModiDateJh")) {}
