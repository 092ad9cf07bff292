#pragma once

namespace db {

class Database;

// The embedded file keeps no planner statistics: what an outside ANALYZE left goes, since the
// program's plans are made without them and such figures go stale as the shop grows. The
// server keeps its own current; nothing changes there. Whether any were there.
bool ForgetPlannerStatistics(Database& db);

}  // namespace db
