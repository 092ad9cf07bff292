#pragma once

#include <QString>

namespace report {
struct Template;
}

// The waybill form printed for an express company without a template of its own, and the
// start of a company's own design: one page of 230 x 127 mm without margins, one master-data
// band over "frxDBDataset1" (a jxc_kdd row and kg_name), the sender's and the receiver's
// fields at fixed millimetre positions (the receiver kd_sjr at 120/35 mm).
report::Template DefaultWaybillTemplate();

// The waybill template file of an express company: "kd" + its code + ".fr3".
QString WaybillTemplateName(const QString& companyCode);
