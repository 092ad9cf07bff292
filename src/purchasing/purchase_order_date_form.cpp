/*
 * Passes the shared date dialog the window name TF_Cgd_Modi.
 */
#include "purchasing/purchase_order_date_form.h"

TF_Cgd_Modi* F_Cgd_Modi = nullptr;

TF_Cgd_Modi::TF_Cgd_Modi() : DocDateDialog(QStringLiteral("TF_Cgd_Modi")) {}
