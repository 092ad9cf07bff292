#pragma once

#include "platform/report/report_template.h"

// The goods list printout "商品基本信息": the variable goodsclass (the class name in quotes)
// and the data set "Q_Goods" (goods rows with gc_name).
report::Template GoodsListReportTemplate();
